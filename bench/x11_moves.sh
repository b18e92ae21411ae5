#!/bin/sh
# Runs bench_x11_moves on a private Xvfb (1280 x 800) with openbox and one
# terminal. Stops everything it started, by process id.
#   bench/x11_moves.sh [build-dir] [extra bench flags...]
set -eu
build=${1:-build}
[ $# -ge 1 ] && shift
bench="$build/bench/bench_x11_moves"
[ -x "$bench" ] || { echo "no $bench: build it first" >&2; exit 1; }

display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display" >&2; exit 1; }

pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  sleep 0.3
  for p in $pids; do kill -9 "$p" 2>/dev/null || true; done
}
trap cleanup EXIT INT TERM

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids="$! $pids"
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display"
openbox --sm-disable >/dev/null 2>&1 &
pids="$! $pids"
sleep 0.5
xterm -geometry 50x15+500+300 -e sleep 600 >/dev/null 2>&1 &
pids="$! $pids"
sleep 1

"$bench" "$@"
