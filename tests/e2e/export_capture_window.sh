#!/usr/bin/env bash
# export_capture_window.sh -- the window's capture keys under Xvfb: Ctrl+F5 writes an indexed
# screenshot and a 4:3 one under a new number, Ctrl+F7 twice writes an animated GIF.
#   export_capture_window.sh VORTANEX [PNG_CHECK]
# Exits 77 (skipped) when Xvfb or xdotool is not installed. The checker export_check is taken
# from beside the program.
set -u
# shellcheck source=lib/xvfb.bash
source "$(dirname "$0")/lib/xvfb.bash"

program=${1:?usage: export_capture_window.sh VORTANEX [PNG_CHECK]}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
checker=$(dirname "$program")/export_check

require_tools Xvfb xdotool
if [ ! -x "$checker" ]; then
  echo "FAILED: $checker is missing (build the export_check target)"
  exit 1
fi

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work"
export DISPLAY=$xvfb_display

# The big window of Increasing Plasma for a minute at most; the test ends the run itself.
printf 'key PgUp\nframes 4000\n' >"$work/script.txt"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
(cd "$work" && exec env SDL_VIDEODRIVER=x11 timeout 120 "$program" --script script.txt \
  >"$work/out.txt" 2>"$work/err.txt") &
program_pid=$!

if ! timeout 30 xdotool search --sync --onlyvisible --name VORTANEX >/dev/null 2>&1; then
  echo "FAILED: no window"
  cat "$work/err.txt"
  exit 1
fi
sleep 1
wait_for() {  # a line on the program's standard error
  for _ in $(seq 100); do
    grep -q "$1" "$work/err.txt" && return 0
    sleep 0.1
  done
  echo "FAILED: no '$1' from the program"
  cat "$work/err.txt"
  exit 1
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
