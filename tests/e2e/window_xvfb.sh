#!/usr/bin/env bash
# Starts the real vornacle on a virtual X display (Xvfb) of 1366 x 768, smaller than the window's
# 1200 x 800 with a title bar, in a temporary home on a folder with one idle project, waits for its
# window, checks that it fits the screen, takes a screenshot and checks that it is not blank, clears the
# pre-selected folder with "Clear" and its confirmation, then quits the program with ctrl-q and
# expects exit code 0.
#
# Usage: window_xvfb.sh VORNACLE SCREENSHOT_CHECK OUTPUT_FOLDER
set -euo pipefail
# shellcheck source=window_support.sh
source "$(dirname "$0")/window_support.sh"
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
Xvfb -displayfd 5 -screen 0 1366x768x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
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

# The sanitizer build's leak options (the test's environment) go through to the program.
env -i HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb VORNACLE_SURFACE=${VORNACLE_SURFACE:-} VORNACLE_UPDATE_URL=http://127.0.0.1:9/none \
  LSAN_OPTIONS=${LSAN_OPTIONS:-} \
  "$vornacle" "$scratch/home/code" >"$out/stdout.txt" 2>"$out/stderr.txt" &
app_pid=$!

window=$(wait_for_window 30)
if [ -z "$window" ]; then
  echo "no window appeared"
  cat "$out/stderr.txt"
  exit 1
fi
# Give the scan of the folder a moment, then photograph the window.
sleep 2
window_fits_screen "$window" || exit 1
photograph_window "$window" "$check" "$out/window.png"

# "Clear" sits at the right end of the status bar; the confirmation's first button, "Move to
# Recycle Bin", takes Return.
# The button takes clicks once the scan has ended; the prompt is a window of its own.
prompt=
for _ in $(seq 20); do
  xdotool mousemove --window "$window" $((w - 90)) $((h - 28)) click 1
  sleep 0.5
  prompt=$(xdotool search --onlyvisible --name '^vornacle$' 2>/dev/null | head -1) || true
  [ -n "$prompt" ] && break
done
[ -n "$prompt" ] || { echo "no confirmation appeared"; exit 1; }
xdotool key Return
for _ in $(seq 100); do
  [ -e "$scratch/data/Trash/files/node_modules" ] && [ -e "$scratch/config/Vornacle/totals.json" ] && break
  sleep 0.1
done
if [ ! -e "$scratch/data/Trash/files/node_modules" ] || [ -e "$scratch/home/code/app/node_modules" ]; then
  echo "the pre-selected folder did not go to the Trash"
  exit 1
fi
grep -q '"bytes": 3000000' "$scratch/config/Vornacle/totals.json" || {
  echo "the totals did not grow"
  cat "$scratch/config/Vornacle/totals.json"
  exit 1
}
echo "cleared to the Trash"

quit_with_ctrl_q "$window" "$app_pid" || exit 1
app_pid=
