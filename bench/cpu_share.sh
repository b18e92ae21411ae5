#!/bin/sh
# The whole mossbit process's share of one CPU while he runs at 60 frames a
# second on a private Xvfb desktop (openbox, xcompmgr) with ten xterm
# windows. Stops everything it started, by process id.
#   bench/cpu_share.sh [build-dir] [seconds]
set -eu
build=${1:-build}
seconds=${2:-20}
app="$build/mossbit"
[ -x "$app" ] || { echo "no $app: build it first" >&2; exit 1; }

display=""
for n in $(seq 150 200); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display" >&2; exit 1; }

home=$(mktemp -d)
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  sleep 0.3
  for p in $pids; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$home"
}
trap cleanup EXIT INT TERM

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids="$! $pids"
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display" HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home"
openbox >/dev/null 2>&1 &
pids="$! $pids"
xcompmgr >/dev/null 2>&1 &
pids="$! $pids"
sleep 0.5

i=0
while [ "$i" -lt 10 ]; do
  x=$(( 60 + (i % 5) * 360 ))
  y=$(( 120 + (i / 5) * 420 ))
  xterm -geometry "40x12+$x+$y" -e sleep 3600 >/dev/null 2>&1 &
  pids="$! $pids"
  i=$((i + 1))
done
sleep 1.5

# One log line a second counts the frames, so the rate can be shown too.
MOSSBIT_TRACE_TICKS=1 "$app" --log-stderr >"$home/log" 2>&1 &
app_pid=$!
pids="$app_pid $pids"
sleep 3  # start-up is not the steady state

ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }  # utime + stime
hz=$(getconf CLK_TCK)
t0=$(date +%s.%N)
c0=$(ticks)
sleep "$seconds"
c1=$(ticks)
t1=$(date +%s.%N)
kill -0 "$app_pid" 2>/dev/null || { echo "mossbit ended early:" >&2; tail -20 "$home/log" >&2; exit 1; }
# Only a creature that can be seen runs at the full rate.
if grep -q "nobody can see him" "$home/log" && ! grep -q "seen again" "$home/log"; then
  echo "warning: he was not seen (ticking slowly); the figure is not the full-rate one" >&2
fi

rate=$(grep -o "ticks [0-9]* in the last second" "$home/log" | tail -n 10 | awk '{ s += $2; n++ } END { if (n) printf "%.0f", s / n; else print "?" }')
awk -v rate="$rate" -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN {
  cpu = (c1 - c0) / hz; wall = t1 - t0;
  printf "mossbit CPU share: %.2f%% of one CPU (%.2f s CPU over %.1f s, %s frames a second, 10 windows)\n", 100 * cpu / wall, cpu, wall, rate
}'
