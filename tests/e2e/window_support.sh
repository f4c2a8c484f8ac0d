# Shell functions of the tests that start the real program's window on an X display and photograph
# it (window_xvfb.sh on Linux, tests/windows/window_wine.sh under Wine). Sourced, not run.

# Waits up to SECONDS for the visible window titled "Vornacle" and prints its id; prints nothing when
# none appeared.
wait_for_window() {
  # xdotool gives up on the first X error, and one comes whenever a window it is looking at goes away
  # meanwhile (a closing window of an earlier program, a short-lived one of this one): ask again.
  local deadline=$((SECONDS + $1)) found
  while [ "$SECONDS" -lt "$deadline" ]; do
    found=$(xdotool search --onlyvisible --name '^Vornacle$' 2>/dev/null | head -1) || true
    if [ -n "$found" ]; then
      echo "$found"
      return
    fi
    sleep 0.2
  done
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

# Fails unless WINDOW lies wholly on the screen: a window larger than a small screen must have been
# made to fit, its top-left corner (where the title bar starts) included.
window_fits_screen() {
  local window=$1 geometry screen x y width height screen_width screen_height
  geometry=$(xwininfo -id "$window")
  screen=$(xwininfo -root)
  x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
  y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
  width=$(awk '/Width:/ {print $2}' <<<"$geometry")
  height=$(awk '/Height:/ {print $2}' <<<"$geometry")
  screen_width=$(awk '/Width:/ {print $2}' <<<"$screen")
  screen_height=$(awk '/Height:/ {print $2}' <<<"$screen")
  echo "window at $x,$y, $width x $height, on a screen of $screen_width x $screen_height"
  if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + width)) -gt "$screen_width" ] ||
    [ $((y + height)) -gt "$screen_height" ]; then
    echo "the window does not fit the screen"
    return 1
  fi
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
