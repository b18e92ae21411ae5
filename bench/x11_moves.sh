#!/bin/sh
# Runs bench_x11_moves on a private Xvfb (1280 x 800) with openbox and one
# terminal. Stops everything it started, by process id.
#   bench/x11_moves.sh [build-dir] [extra bench flags...]
set -eu
build=${1:-build}
[ $# -ge 1 ] && shift
bench="$build/bench/bench_x11_moves"
[ -x "$bench" ] || { echo "no $bench: build it first" >&2; exit 1; }

. "$(dirname "$0")/private_desktop.sh"
start_private_desktop 1280x800
xterm -geometry 50x15+500+300 -e sleep 600 >/dev/null 2>&1 &
pids="$! $pids"
sleep 1

"$bench" "$@"
