# Shell functions of the tests that start the real program's window on an X display and photograph
# it (window_xvfb.sh on Linux, tests/windows/window_wine.sh under Wine). Sourced, not run.

# Waits up to SECONDS for the visible window titled "Vornacle" and prints its id; prints nothing when
# none appeared.
wait_for_window() {
  timeout "$1" xdotool search --sync --onlyvisible --name '^Vornacle$' | head -1 || true
}

# Photographs WINDOW into PNG with screenshot_check.py CHECK (which fails on a blank window); sets w
# and h to the window's size.
photograph_window() {
  local window=$1 check=$2 png=$3 geometry
  geometry=$(xwininfo -id "$window")
  w=$(awk '/Width:/ {print $2}' <<<"$geometry")
  h=$(awk '/Height:/ {print $2}' <<<"$geometry")
  echo "window $window: $w x $h"
  xwd -id "$window" -silent >"$png.xwd"
  python3 "$check" "$png.xwd" "$png" 0 0 "$w" "$h"
  rm -f "$png.xwd"
}

# Presses ctrl-q in WINDOW and waits up to 20 s for the process PID to end; its exit code must be 0.
quit_with_ctrl_q() {
  local window=$1 pid=$2 status=0
  xdotool windowfocus --sync "$window" || true
  xdotool key --clearmodifiers ctrl+q
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "ctrl-q did not quit the program"
    return 1
  fi
  wait "$pid" || status=$?
  echo "exit code $status"
  [ "$status" -eq 0 ]
}
