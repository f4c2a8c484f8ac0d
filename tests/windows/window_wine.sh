#!/usr/bin/env bash
# Starts the real vornacle.exe under Wine on an X display of tools/test-windows (DISPLAY, WINEPREFIX
# set; a screen of 1366 x 768) on a fixture folder in drive C: with one idle project, through `start`
# as Explorer or a shortcut starts it: the program gets a console of its own, which it must let go, so
# no console window may stay. Waits for its window and for the scan to fill the list, checks that the
# window fits the screen, takes a screenshot and checks that it is not blank, resizes the window as
# the system may and checks that the picture follows, then quits the program with ctrl-q and expects
# exit code 0.
#
# Usage: window_wine.sh VORNACLE_EXE WINE_RUN SCREENSHOT_CHECK OUTPUT.png
set -euo pipefail
# shellcheck source=../e2e/window_support.sh
source "$(dirname "$0")/../e2e/window_support.sh"
vornacle=$1
wine_run=$2
check=$3
picture=$4
: "${DISPLAY:?needs the display of tools/test-windows}" "${WINEPREFIX:?needs the prefix of tools/test-windows}"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vornacle-window-wine-XXXXXX")
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  rm -rf "$scratch" "$WINEPREFIX/drive_c/window-fixture" "$WINEPREFIX/drive_c/vornacle-window"
}
trap cleanup EXIT

# A project to find, idle for three months so that it is suggested and pre-selected, and a second one
# in use.
code=$WINEPREFIX/drive_c/window-fixture/code
mkdir -p "$code/app/node_modules/left-pad" "$code/service/target/debug"
echo '{}' >"$code/app/package.json"
head -c 3000000 /dev/zero >"$code/app/node_modules/left-pad/index.js"
echo '[package]' >"$code/service/Cargo.toml"
head -c 12000000 /dev/zero >"$code/service/target/debug/service.exe"
find "$code/app" -depth -exec touch -h -d '90 days ago' {} +

# `start` runs a program of drive C: (the prefix has no drive for the Unix tree); /wait hands back its
# exit code. No update server: the check fails at once and quietly.
mkdir -p "$WINEPREFIX/drive_c/vornacle-window"
cp "$vornacle" "$WINEPREFIX/drive_c/vornacle-window/vornacle.exe"
VORNACLE_UPDATE_URL=http://127.0.0.1:9/none "$wine_run" start /wait 'C:\vornacle-window\vornacle.exe' \
  'C:\window-fixture\code' >"$scratch/stdout.txt" 2>"$scratch/stderr.txt" &
app_pid=$!

window=$(wait_for_window 60)
if [ -z "$window" ]; then
  echo "no window appeared"
  cat "$scratch/stderr.txt"
  exit 1
fi
# The scan of two small projects ends at once; the list is drawn on the next tick.
sleep 4
# Wine titles a console window with its program's path.
console=$(xdotool search --onlyvisible --name 'vornacle\.exe' 2>/dev/null | head -1) || true
if [ -n "$console" ]; then
  echo "a console window stays beside the window: $(xdotool getwindowname "$console")"
  exit 1
fi
echo "no console window"
window_fits_screen "$window" || exit 1
photograph_window "$window" "$check" "$picture"
# A size the system imposes (a snap to half the screen, say) is drawn at that size.
timeout 10 xdotool windowsize --sync "$window" 1000 650 || true
sleep 1
photograph_window "$window" "$check" "${picture%.png}-resized.png"
[ "$w" = 1000 ] && [ "$h" = 650 ] || { echo "the window did not take the size it was given"; exit 1; }

quit_with_ctrl_q "$window" "$app_pid" || exit 1
app_pid=
