# Sourced by the benchmark scripts that need an X desktop of their own:
#
#   . "$(dirname "$0")/private_desktop.sh"
#   start_private_desktop 1920x1080
#
# Picks a free display, starts Xvfb on it and openbox, exports DISPLAY, and
# when the script ends stops all it started and every process id the script
# adds to $pids.
pids=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  sleep 0.3
  for p in $pids; do kill -9 "$p" 2>/dev/null || true; done
}

start_private_desktop() {
  display=""
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
  done
  [ -n "$display" ] || { echo "no free display" >&2; exit 1; }
  trap cleanup EXIT INT TERM
  Xvfb "$display" -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
  pids="$! $pids"
  for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  export DISPLAY="$display"
  openbox >/dev/null 2>&1 &
  pids="$! $pids"
  sleep 0.5
}
