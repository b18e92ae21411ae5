#!/usr/bin/env bash
# The soak on a real X server (not in CI): the real binary runs for a while
# on a private Xvfb desktop (openbox, xcompmgr, dunst on a private session
# bus, a tray) beside xterms that are created, moved, resized, raised,
# minimised, restored and destroyed at random by xdotool about five times a
# second, with hostile titles (very long, invalid UTF-8, right-to-left).
# Every 30 s it samples his resident memory, his CPU share and the volume of
# his log; at the end it prints the growth of resident memory over the last
# half of the run, which must stay under 1 MB.
#
#   bench/x11_soak.sh [build-dir] [minutes] [seed]
#
# Stops everything it started, by process id.
set -eu
build=${1:-build}
minutes=${2:-10}
seed=${3:-1}
app="$build/mossbit"
[ -x "$app" ] || { echo "no $app: build it first" >&2; exit 1; }
for tool in Xvfb openbox xcompmgr dunst dbus-daemon xdotool xterm; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps)" >&2; exit 1; }
done
RANDOM=$seed

display=""
for n in $(seq 150 220); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display" >&2; exit 1; }

home=$(mktemp -d)
pids=""
xterms=()
cleanup() {
  for p in "${xterms[@]}" $pids; do kill "$p" 2>/dev/null || true; done
  sleep 0.5
  for p in "${xterms[@]}" $pids; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$home"
}
trap cleanup EXIT INT TERM

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids="$! $pids"
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY="$display" HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home"
dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$home/bus" 2>/dev/null
DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$home/bus")
pids="$(sed -n 2p "$home/bus") $pids"
export DBUS_SESSION_BUS_ADDRESS
openbox >/dev/null 2>&1 &
pids="$! $pids"
xcompmgr >/dev/null 2>&1 &
pids="$! $pids"
dunst >/dev/null 2>&1 &
pids="$! $pids"
sleep 1

"$app" --log-stderr >"$home/log" 2>&1 &
app_pid=$!
pids="$app_pid $pids"
for _ in $(seq 1 100); do grep -q "desktops:" "$home/log" 2>/dev/null && break; sleep 0.1; done

# ---- titles no window manager or client should trip over ----
long=$(head -c 20000 /dev/zero | tr '\0' 'W')
titles=(
  "$long"
  "$(printf 'bad \xff\xfe\xc0\x80 utf-8 \xed\xa0\x80 end')"
  "$(printf '\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd8\xb9\xd8\xa7\xd9\x84\xd9\x85 \xe2\x80\xae reversed \xe2\x80\xac')"
  "$(printf 'tabs\tnew\nlines \x01\x02\x7f')"
  "plain xterm"
)

new_xterm() {
  local t=${titles[$((RANDOM % ${#titles[@]}))]}
  xterm -T "$t" -geometry "$((20 + RANDOM % 80))x$((4 + RANDOM % 30))+$((RANDOM % 1800))+$((RANDOM % 1000))" \
    -e sleep 100000 >/dev/null 2>&1 &
  xterms+=("$!")
}
# The xterms' windows, read again every few seconds (a window that went
# away since is only a failed xdotool call).
wins=()
refresh_windows() { mapfile -t wins < <(xdotool search --class xterm 2>/dev/null); }
churn_once() {
  local w r=$((RANDOM % 100))
  if [ "${#xterms[@]}" -lt 4 ] || { [ "$r" -lt 15 ] && [ "${#xterms[@]}" -lt 40 ]; }; then
    new_xterm
    return
  fi
  if [ "$r" -lt 27 ]; then  # destroy one
    local i=$((RANDOM % ${#xterms[@]}))
    kill "${xterms[$i]}" 2>/dev/null || true
    unset "xterms[$i]"
    xterms=("${xterms[@]}")
    return
  fi
  [ "${#wins[@]}" -gt 0 ] || return 0
  w=${wins[$((RANDOM % ${#wins[@]}))]}
  # In the background, so that a slow call on a busy machine does not slow
  # the churn down.
  if [ "$r" -lt 50 ]; then xdotool windowmove "$w" $((RANDOM % 2000 - 40)) $((RANDOM % 1100 - 20)) &
  elif [ "$r" -lt 65 ]; then xdotool windowsize "$w" $((1 + RANDOM % 1500)) $((1 + RANDOM % 900)) &
  elif [ "$r" -lt 78 ]; then xdotool windowraise "$w" &
  elif [ "$r" -lt 86 ]; then xdotool windowminimize "$w" &
  elif [ "$r" -lt 94 ]; then xdotool windowmap "$w" windowraise "$w" &
  else xdotool set_window --name "${titles[$((RANDOM % ${#titles[@]}))]}" "$w" &
  fi
} 2>/dev/null

# Waits for the background xdotool calls (not for the xterms or the desktop).
wait_calls() {
  local p
  for p in $(jobs -p); do
    case " ${xterms[*]} $pids " in *" $p "*) ;; *) wait "$p" 2>/dev/null || true ;; esac
  done
}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status"; }
ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }  # utime + stime
hz=$(getconf CLK_TCK)

echo "x11 soak: $minutes minutes, seed $seed, display $display, pid $app_pid"
printf '%6s %10s %8s %10s %8s %8s\n' "time" "RSS KB" "CPU %" "log bytes" "lines/s" "xterms"
start=$(date +%s)
end=$((start + minutes * 60))
next=$((start + 30))
c_prev=$(ticks)
t_prev=$start
log_prev=$(stat -c %s "$home/log")
samples=()
actions=0
# Five actions a second, paced by the clock: a round that took long is
# made up in the next ones (on a machine too busy for five a second, the
# closing line shows the rate reached).
ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
start_ms=$(ms)
while [ "$(date +%s)" -lt "$end" ]; do
  kill -0 "$app_pid" 2>/dev/null || { echo "mossbit ended during the soak:" >&2; tail -n 30 "$home/log" >&2; exit 1; }
  due=$(( ($(ms) - start_ms) / 200 ))
  # At most a second's worth at once, so that the samples keep their time.
  round=0
  while [ "$actions" -lt "$due" ] && [ "$round" -lt 5 ]; do
    round=$((round + 1))
    [ $((actions % 10)) -eq 0 ] && refresh_windows
    churn_once
    actions=$((actions + 1))
    # Calls still running from the last rounds are waited for now and then,
    # so that they cannot pile up.
    [ $((actions % 25)) -eq 0 ] && wait_calls
  done
  sleep 0.05
  now=$(date +%s)
  if [ "$now" -ge "$next" ]; then
    c=$(ticks); size=$(stat -c %s "$home/log"); rss=$(rss_kb)
    lines=$(wc -l <"$home/log")
    cpu=$(awk -v a="$c_prev" -v b="$c" -v w="$((now - t_prev))" -v hz="$hz" 'BEGIN { printf "%.1f", 100 * (b - a) / hz / w }')
    rate=$(awk -v l="$lines" -v w="$((now - start))" 'BEGIN { printf "%.2f", l / w }')
    printf '%5ss %10s %8s %10s %8s %8s\n' "$((now - start))" "$rss" "$cpu" "$((size - log_prev))" "$rate" "${#xterms[@]}"
    samples+=("$((now - start)) $rss")
    c_prev=$c; t_prev=$now; log_prev=$size
    next=$((next + 30))
  fi
done

elapsed=$(( $(date +%s) - start ))
kill -0 "$app_pid" 2>/dev/null || { echo "mossbit ended during the soak" >&2; exit 1; }
# Growth over the last half: the last sample less the one at half time.
half=$((minutes * 30))
at_half=""
for s in "${samples[@]}"; do
  set -- $s
  [ -z "$at_half" ] && [ "$1" -ge "$half" ] && at_half=$2
  last=$2
done
growth=$((last - ${at_half:-$last}))
kill -TERM "$app_pid"
for _ in $(seq 1 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then echo "mossbit did not end on SIGTERM within 10 s" >&2; exit 1; fi
echo "x11 soak: RSS ${at_half:-?} KB at half time, $last KB at the end: growth $growth KB over the last half;" \
  "$(wc -l <"$home/log") log lines, $(stat -c %s "$home/log") bytes in all;" \
  "$actions window actions in $elapsed s ($(awk -v a="$actions" -v s="$elapsed" 'BEGIN { printf "%.1f", a / s }') a second); ended in order on SIGTERM"
[ "$growth" -lt 1024 ] || { echo "x11 soak: resident memory grew by 1 MB or more" >&2; exit 1; }
