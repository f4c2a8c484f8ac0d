#!/usr/bin/env bash
# Starts the real vornacle.exe under Wine on the X display of tools/test-windows (DISPLAY, WINEPREFIX
# set) on a fixture folder in drive C: with one idle project, waits for its window and for the scan to
# fill the list, takes a screenshot and checks that it is not blank, then quits the program with ctrl-q
# and expects exit code 0.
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
  rm -rf "$scratch" "$WINEPREFIX/drive_c/window-fixture"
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

# No update server: the check fails at once and quietly.
VORNACLE_UPDATE_URL=http://127.0.0.1:9/none "$wine_run" "$vornacle" 'C:\window-fixture\code' \
  >"$scratch/stdout.txt" 2>"$scratch/stderr.txt" &
app_pid=$!

window=$(wait_for_window 60)
if [ -z "$window" ]; then
  echo "no window appeared"
  cat "$scratch/stderr.txt"
  exit 1
fi
# The scan of two small projects ends at once; the list is drawn on the next tick.
sleep 4
photograph_window "$window" "$check" "$picture"

quit_with_ctrl_q "$window" "$app_pid" || exit 1
app_pid=
