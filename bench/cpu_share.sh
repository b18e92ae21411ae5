#!/usr/bin/env bash
# What Mossbit costs the desktop, set side by side with xpenguins -n 1 (one
# penguin, at its own pace of about 16 frames a second) and xpenguins -n 1
# -m 16 (one penguin at 60 frames a second, his own pace) on the same private
# desktop: Xvfb 1600x1000, openbox, xcompmgr and eight idle xterms. Each measuring window runs one program alone and reads,
# from /proc, the CPU time of that program, of the X server and of the
# compositor over it (their sum is the program's total) and the program's
# resident memory at its end. The programs take turns, round after round, so
# that load on the machine hits each of them alike.
#
#   bench/cpu_share.sh [BUILD_DIR [SECONDS [ROUNDS]]]     (build, 15, 3)
#
#   STATES="stand nap"   measures only these of his states (walk stand sit
#                        nap unseen off)
#   ALSO="name=command;..."  measures each command too, every round, as
#                        one more program beside the others (a command is
#                        run by the shell, e.g. "put=build/bench/bench_x11_updates put 70 70")
#
# Mossbit is measured held in one state at a time (MOSSBIT_BENCH_HOLD, see
# src/app/bench_hold.h), each at his 60 frames a second: walking about,
# standing still (only blinks and glances), sitting (legs swinging), napping
# (breathing, sleep marks). A state at rest is measured once he has settled
# in it: its own log line seen ("sit for", "nap for") and then none of his
# lines for the settling time (the windows he finds on starting send him off
# first); a line of his within the window is reported, as it means he did
# something else. Then, while nobody can see him: a screensaver on
# (2 frames a second; needs dbus-daemon and the tests' bus helper,
# BUILD_DIR/mossbit-e2e-bus) and switched off (no frames at all). Beside them,
# "floor" is bench/wake_floor, a program that only wakes 60 times a second:
# what any 60-frames-a-second program costs this machine before it does
# anything. The table gives the median of the rounds; "x xpenguins" and "x
# xp-60" are the ratios of the totals to the two penguins', and paints/s and
# sends/s are what his panels did (from his trace). The goals: walking at
# most 2.5 x the 60-frame penguin, standing, sitting and napping at most 1 x,
# unseen under 0.05 % of his own, and at most 40 MB resident.
#
# xpenguins is the measuring stick only: when it is missing the script asks
# apt for the Debian package (root or sudo), or say XPENGUINS=none to skip it.
# Everything started is stopped again by process id.
set -euo pipefail

build=${1:-build}
seconds=${2:-15}
rounds=${3:-3}
settle=3
app="$build/mossbit"
[ -x "$app" ] || { echo "no $app: build it first" >&2; exit 1; }
case "$seconds$rounds" in *[!0-9]*) echo "SECONDS and ROUNDS are whole numbers" >&2; exit 2 ;; esac

xpenguins=${XPENGUINS:-xpenguins}
if [ "$xpenguins" != none ] && ! command -v "$xpenguins" >/dev/null 2>&1; then
  echo "xpenguins is missing: installing the Debian package for this benchmark" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends xpenguins >/dev/null ||
    { echo "could not install xpenguins; XPENGUINS=none skips it" >&2; exit 1; }
fi

floor="$build/bench/wake_floor"
[ -x "$floor" ] || floor=""
bus_helper="$build/mossbit-e2e-bus"
if [ ! -x "$bus_helper" ] || ! command -v dbus-daemon >/dev/null 2>&1; then bus_helper=""; fi

for tool in Xvfb openbox xcompmgr xterm; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing (scripts/install-deps)" >&2; exit 1; }
done

display=""
for n in $(seq 150 250); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/cpu_share.XXXXXX")
pids=()
stop_pid() {
  kill "$1" 2>/dev/null || true
  for _ in $(seq 1 30); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
}
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do stop_pid "${pids[i]}"; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
xserver=$!
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display" HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
openbox >/dev/null 2>&1 &
pids+=($!)
xcompmgr >/dev/null 2>&1 &
pids+=($!)
compositor=$!
sleep 0.5
# A session bus of its own, where the screensaver can say it is on.
if [ -n "$bus_helper" ]; then
  dbus-daemon --session --nofork --nopidfile --print-address=1 >"$work/bus" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 1 50); do [ -s "$work/bus" ] && break; sleep 0.1; done
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
  export DBUS_SESSION_BUS_ADDRESS
fi
for i in $(seq 0 7); do
  x=$((40 + (i % 4) * 390))
  y=$((80 + (i / 4) * 430))
  xterm -geometry "40x12+$x+$y" -e sleep 100000 >/dev/null 2>&1 &
  pids+=($!)
done
sleep 2

# CPU time of a process, all its threads, in nanoseconds (0 once it is gone).
cpu_ns() {
  local total=0 f v
  for f in /proc/"$1"/task/*/schedstat; do
    read -r v _ <"$f" 2>/dev/null || continue
    total=$((total + v))
  done
  echo "$total"
}
now_ns() { date +%s%N; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

results="$work/results"
: >"$results"

# measure NAME PID [SETTLED]: one window over a running program (after
# $settle seconds, or at once when SETTLED is "settled"); appends
# "NAME own% x% compositor% total% rssMB" to the results.
measure() {
  local name=$1 pid=$2 t0 t1 p0 p1 x0 x1 c0 c1
  [ "${3:-}" = settled ] || sleep "$settle"
  kill -0 "$pid" 2>/dev/null || { echo "$name ended early" >&2; return 1; }
  t0=$(now_ns); p0=$(cpu_ns "$pid"); x0=$(cpu_ns "$xserver"); c0=$(cpu_ns "$compositor")
  sleep "$seconds"
  t1=$(now_ns); p1=$(cpu_ns "$pid"); x1=$(cpu_ns "$xserver"); c1=$(cpu_ns "$compositor")
  kill -0 "$pid" 2>/dev/null || { echo "$name ended early" >&2; return 1; }
  awk -v n="$name" -v w=$((t1 - t0)) -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v c=$((c1 - c0)) -v r="$(rss_kb "$pid")" \
    'BEGIN { printf "%s %.4f %.4f %.4f %.4f %.1f\n", n, 100 * p / w, 100 * x / w, 100 * c / w, 100 * (p + x + c) / w, r / 1024 }' \
    >>"$results"
}

# his_lines FILE: how many of his own log lines ("... | state x= ...") FILE has.
his_lines() { grep -c ' | ' "$1" 2>/dev/null || true; }

# wait_settled FILE STATE: until he is in STATE at rest: the line that starts
# it seen (sit, nap), then none of his lines for $settle seconds; at most 45 s.
wait_settled() {
  local log=$1 state=$2 start="" n last="" since=0
  case $state in sit) start="^sit for" ;; nap) start="^nap for" ;; esac
  for _ in $(seq 1 90); do
    sleep 0.5
    [ -z "$start" ] || grep -q "$start" "$log" || continue
    n=$(his_lines "$log")
    if [ "$n" = "$last" ]; then since=$((since + 1)); else since=0; last=$n; fi
    [ "$since" -lt $((2 * settle)) ] || return 0
  done
  echo "warning: he did not settle in $state within 45 s" >&2
}

# wait_for FILE PATTERN: up to 10 s for a line matching PATTERN in FILE.
wait_for() {
  for _ in $(seq 1 100); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

# run_mossbit STATE: starts him held in STATE ("off": switched off,
# "unseen": the screensaver on), measures, stops him.
run_mossbit() {
  local state=$1 pid log="$work/mossbit-$1.log" saver=""
  rm -rf "$XDG_CONFIG_HOME"
  mkdir -p "$XDG_CONFIG_HOME/mossbit"
  if [ "$state" = off ]; then
    echo '{"enabled": false}' >"$XDG_CONFIG_HOME/mossbit/defaults.json"
    "$app" --log-stderr --seed 3 >"$log" 2>&1 &
  else
    # No wind, and he does not feel the machine's load: on a busy machine he
    # would fan himself and pant, and no state would stand still.
    echo '{"enabled": true, "env_wind": 0, "reactToCPU": false}' >"$XDG_CONFIG_HOME/mossbit/defaults.json"
    if [ "$state" = unseen ]; then
      rm -f "$work/saver.in" && mkfifo "$work/saver.in"
      "$bus_helper" screensaver <"$work/saver.in" >"$work/saver.out" 2>&1 &
      saver=$!
      pids+=("$saver")
      exec 7>"$work/saver.in"
      wait_for "$work/saver.out" "^ready" || { echo "the screensaver stand-in did not start" >&2; exit 1; }
    fi
    if [ "$state" = unseen ]; then
      # Neither held nor traced: both would wake him more often than he does.
      "$app" --log-stderr --seed 3 >"$log" 2>&1 &
    else
      MOSSBIT_BENCH_HOLD=$state MOSSBIT_TRACE_TICKS=1 "$app" --log-stderr --seed 3 >"$log" 2>&1 &
    fi
  fi
  pid=$!
  pids+=("$pid")
  if [ -n "$saver" ]; then
    wait_for "$log" "^settings applied" || { tail -n 20 "$log" >&2; exit 1; }
    echo "active 1" >&7
    wait_for "$log" "^nobody can see him" || { echo "he never heard the screensaver" >&2; tail -n 20 "$log" >&2; exit 1; }
  fi
  local before=""
  case $state in
    stand | sit | nap)
      wait_settled "$log" "$state"
      before=$(his_lines "$log")
      measure "mossbit-$state" "$pid" settled || { tail -n 20 "$log" >&2; exit 1; }
      ;;
    *) measure "mossbit-$state" "$pid" || { tail -n 20 "$log" >&2; exit 1; } ;;
  esac
  stop_pid "$pid"
  if [ -n "$before" ] && [ "$(his_lines "$log")" != "$before" ]; then
    echo "warning: while measured $state he also did:" >&2
    grep ' | ' "$log" | tail -n +$((before + 1)) | head -n 5 | sed 's/^/  /' >&2
  fi
  if [ -n "$saver" ]; then
    echo "quit" >&7
    exec 7>&-
    stop_pid "$saver"
  fi
  if [ "$state" != off ] && [ "$state" != unseen ]; then
    if grep -q "nobody can see him" "$log" && ! grep -q "seen again" "$log"; then
      echo "warning: he was not seen while $state (ticking slowly)" >&2
    fi
    grep -o "ticks [0-9]* in the last second" "$log" | tail -n "$seconds" |
      awk -v s="$state" '{ t += $2; n++ } END { if (n) printf "%s %.0f\n", s, t / n }' >>"$work/rates"
    grep -o "paints [0-9]*, sends [0-9]*" "$log" | tail -n "$seconds" | tr -d , |
      awk -v s="$state" '{ p += $2; q += $4; n++ } END { if (n) printf "%s %.1f %.1f\n", s, p / n, q / n }' >>"$work/panels"
  fi
}

# run_also NAME COMMAND: another program, measured like the others.
run_also() {
  sh -c "exec $2" >/dev/null 2>&1 &
  local pid=$!
  pids+=("$pid")
  measure "$1" "$pid" || exit 1
  stop_pid "$pid"
}

# run_xpenguins NAME [ARGS]: one penguin, at its own pace or as ARGS say.
run_xpenguins() {
  local name=$1 pid
  shift
  "$xpenguins" -n 1 "$@" >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
  measure "$name" "$pid" || exit 1
  stop_pid "$pid"
}

# The desktop alone, for what it costs with nobody on it.
run_nothing() {
  sleep infinity &
  local pid=$!
  pids+=("$pid")
  measure nothing "$pid" || exit 1
  stop_pid "$pid"
}

run_floor() {
  "$floor" &
  local pid=$!
  pids+=("$pid")
  measure floor "$pid" || exit 1
  stop_pid "$pid"
}

states=(walk stand sit nap)
[ -n "$bus_helper" ] && states+=(unseen)
states+=(off)
if [ -n "${STATES:-}" ]; then
  wanted=" $STATES "
  kept=()
  for s in "${states[@]}"; do [[ "$wanted" != *" $s "* ]] || kept+=("$s"); done
  states=("${kept[@]}")
fi
also=()
if [ -n "${ALSO:-}" ]; then IFS=';' read -r -a also <<<"$ALSO"; fi
echo "cpu_share: $rounds rounds of ${seconds}-second windows on $display (1600x1000, openbox, xcompmgr, 8 xterms)" >&2
for r in $(seq 1 "$rounds"); do
  echo "  round $r" >&2
  run_nothing
  [ -z "$floor" ] || run_floor
  [ "$xpenguins" = none ] || run_xpenguins xpenguins
  [ "$xpenguins" = none ] || run_xpenguins xpenguins-60 -m 16
  for a in "${also[@]}"; do run_also "${a%%=*}" "${a#*=}"; done
  for s in "${states[@]}"; do
    run_mossbit "$s"
    [ "$xpenguins" = none ] || [ "$s" != stand ] || run_xpenguins xpenguins
    [ "$xpenguins" = none ] || [ "$s" != sit ] || run_xpenguins xpenguins-60 -m 16
  done
done

# The median of each column over the rounds, then the table. Frames, paints
# and sends per second are the averages over his windows of every round.
touch "$work/rates" "$work/panels"
awk -v rates="$work/rates" -v panels="$work/panels" '
  function median(name, col,   n, i, j, t, a) {
    n = count[name]
    for (i = 1; i <= n; i++) a[i] = v[name, i, col]
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function ratio(n, base) { return (base > 0 && n !~ /^(xpenguins|nothing)/) ? sprintf("%.2f", median(n, 5) / base) : "-" }
  function times(name, base) { return base > 0 ? sprintf("%.2f x", median(name, 5) / base) : "? x" }
  FILENAME == rates { rate[$1] += $2; rates_n[$1]++; next }
  FILENAME == panels { paint[$1] += $2; send[$1] += $3; panels_n[$1]++; next }
  { k = ++count[$1]; for (c = 2; c <= 6; c++) v[$1, k, c] = $c; if (!($1 in seen)) { seen[$1] = 1; order[++names] = $1 } }
  END {
    xp = ("xpenguins" in count) ? median("xpenguins", 5) : 0
    xp60 = ("xpenguins-60" in count) ? median("xpenguins-60", 5) : 0
    rss = 0
    for (i = 1; i <= names; i++) if (order[i] ~ /^mossbit-/ && median(order[i], 6) > rss) rss = median(order[i], 6)
    printf "%-16s %8s %8s %11s %8s %8s %12s %8s %8s %8s %8s\n", "program", "own %", "X %", "compositor %", "total %",
      "RSS MB", "x xpenguins", "x xp-60", "frames/s", "paints/s", "sends/s"
    for (i = 1; i <= names; i++) {
      n = order[i]; s = n; sub(/^mossbit-/, "", s)
      fr = (s in rates_n) ? sprintf("%.0f", rate[s] / rates_n[s]) : "-"
      pa = (s in panels_n) ? sprintf("%.1f", paint[s] / panels_n[s]) : "-"
      se = (s in panels_n) ? sprintf("%.1f", send[s] / panels_n[s]) : "-"
      printf "%-16s %8.3f %8.3f %11.3f %8.3f %8.1f %12s %8s %8s %8s %8s\n", n, median(n, 2), median(n, 3), median(n, 4),
        median(n, 5), median(n, 6), ratio(n, xp), ratio(n, xp60), fr, pa, se
    }
    printf "\ngoals, against the 60-frame penguin: walking %s (at most 2.5), standing %s, sitting %s, napping %s (each at most 1)\n",
      times("mossbit-walk", xp60), times("mossbit-stand", xp60), times("mossbit-sit", xp60), times("mossbit-nap", xp60)
    printf "unseen: %sswitched off %.3f %% own (under 0.05); largest RSS %.1f MB (at most 40)\n",
      ("mossbit-unseen" in count) ? sprintf("screensaver on %.3f %% own, ", median("mossbit-unseen", 2)) : "",
      median("mossbit-off", 2), rss
    if ("floor" in count) printf "a program that only wakes 60 times a second costs %.3f %% here (%.2f x xpenguins, %.2f x the 60-frame one)\n", median("floor", 5), (xp > 0 ? median("floor", 5) / xp : 0), (xp60 > 0 ? median("floor", 5) / xp60 : 0)
  }' "$work/rates" "$work/panels" "$results"
