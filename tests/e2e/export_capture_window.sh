#!/usr/bin/env bash
# export_capture_window.sh -- the window's capture keys under Xvfb: Ctrl+F5 writes an indexed
# screenshot and a 4:3 one under a new number, Ctrl+F7 twice writes an animated GIF.
#   export_capture_window.sh VORTANEX [PNG_CHECK]
# Exits 77 (skipped) when Xvfb or xdotool is not installed. The checker export_check is taken
# from beside the program.
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "export_capture_window.sh VORTANEX [PNG_CHECK]" "$@"
checker=$bin/export_check
require_tools Xvfb xdotool
require_helpers export_check
window_session

# The big window of Increasing Plasma for a minute at most; the test ends the run itself.
printf 'key PgUp\nframes 4000\n' >"$work/script.txt"
(cd "$work" && exec env SDL_VIDEODRIVER=x11 timeout 120 "$program" --script script.txt \
  >"$work/out.txt" 2>"$work/err.txt") &
program_pid=$!

timeout 30 xdotool search --sync --onlyvisible --name VORTANEX >/dev/null 2>&1 ||
  fail_now "no window" "$work/err.txt"
sleep 1
wait_for() {  # a line on the program's standard error
  for _ in $(seq 100); do
    grep -q "$1" "$work/err.txt" && return 0
    sleep 0.1
  done
  fail_now "no '$1' from the program" "$work/err.txt"
}
xdotool key ctrl+F5
wait_for "screenshot vortanex-0001.png"
xdotool key ctrl+F7
wait_for "capturing vortanex-0002.gif"
sleep 1.5
xdotool key ctrl+F7
wait_for "captured vortanex-0002.gif"
kill "$program_pid"
wait "$program_pid" 2>/dev/null
program_pid=

status=0
"$checker" png "$work/vortanex-0001.png" 320 200 || status=1
"$checker" png "$work/vortanex-0001-4x3.png" 1600 1200 || status=1
"$checker" gif "$work/vortanex-0002.gif" 320 200 || status=1
exit $status
