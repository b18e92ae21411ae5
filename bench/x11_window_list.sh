#!/bin/sh
# Runs bench_x11_window_list on a private Xvfb with openbox and N small
# xterm windows (default 50). Stops everything it started, by process id.
#   bench/x11_window_list.sh [build-dir] [N] [extra bench flags...]
set -eu
build=${1:-build}
count=${2:-50}
[ $# -ge 2 ] && shift 2 || shift $#
bench="$build/bench/bench_x11_window_list"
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

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids="$! $pids"
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display"
openbox >/dev/null 2>&1 &
pids="$! $pids"
sleep 0.5

i=0
while [ "$i" -lt "$count" ]; do
  x=$(( (i * 37) % 1600 ))
  y=$(( (i * 23) % 800 ))
  xterm -geometry "30x6+$x+$y" -e sleep 600 >/dev/null 2>&1 &
  pids="$! $pids"
  i=$((i + 1))
done

"$bench" --expect "$count" "$@"
