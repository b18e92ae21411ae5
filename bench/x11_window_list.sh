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

. "$(dirname "$0")/private_desktop.sh"
start_private_desktop 1920x1080

i=0
while [ "$i" -lt "$count" ]; do
  x=$(( (i * 37) % 1600 ))
  y=$(( (i * 23) % 800 ))
  xterm -geometry "30x6+$x+$y" -e sleep 600 >/dev/null 2>&1 &
  pids="$! $pids"
  i=$((i + 1))
done

"$bench" --expect "$count" "$@"
