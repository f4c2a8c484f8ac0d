#!/usr/bin/env bash
# Starts the real vornacle on a virtual X display (Xvfb) in a temporary home, waits for its window,
# takes a screenshot and checks that it is not blank, then quits the program with ctrl-q and expects
# exit code 0.
#
# Usage: window_xvfb.sh VORNACLE SCREENSHOT_CHECK OUTPUT_FOLDER
set -euo pipefail
vornacle=$1
check=$2
out=$3
mkdir -p "$out"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vornacle-window-XXXXXX")
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# A display number of its own: Xvfb picks a free one and writes it to the descriptor given.
exec 5>"$scratch/display"
Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
[ -s "$scratch/display" ] || { echo "Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }
export DISPLAY=":$(head -1 "$scratch/display")"

mkdir -p "$scratch"/{home/code,config,data,tmp,runtime}
chmod 700 "$scratch/runtime"
# A project to find, so that the window shows results.
mkdir -p "$scratch/home/code/app/node_modules/left-pad"
echo '{}' >"$scratch/home/code/app/package.json"
head -c 3000000 /dev/zero >"$scratch/home/code/app/node_modules/left-pad/index.js"
# Idle for three months, so that it is suggested and pre-selected.
find "$scratch/home/code/app" -depth -exec touch -h -d '90 days ago' {} +

env -i HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb VORNACLE_SURFACE=${VORNACLE_SURFACE:-} VORNACLE_UPDATE_URL=http://127.0.0.1:9/none \
  "$vornacle" "$scratch/home/code" >"$out/stdout.txt" 2>"$out/stderr.txt" &
app_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vornacle$' | head -1) || true
if [ -z "$window" ]; then
  echo "no window appeared"
  cat "$out/stderr.txt"
  exit 1
fi
# Give the scan of the folder a moment, then photograph the window.
sleep 2
geometry=$(xwininfo -id "$window")
w=$(awk '/Width:/ {print $2}' <<<"$geometry")
h=$(awk '/Height:/ {print $2}' <<<"$geometry")
echo "window $window: $w x $h"
xwd -id "$window" -silent >"$scratch/shot.xwd"
python3 "$check" "$scratch/shot.xwd" "$out/window.png" 0 0 "$w" "$h"

xdotool windowfocus --sync "$window" || true
xdotool key --clearmodifiers ctrl+q
for _ in $(seq 200); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "ctrl-q did not quit the program"
  exit 1
fi
status=0
wait "$app_pid" || status=$?
app_pid=
echo "exit code $status"
[ "$status" -eq 0 ]
