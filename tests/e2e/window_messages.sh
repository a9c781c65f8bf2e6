#!/usr/bin/env bash
# window_messages.sh -- what a window start or a window key that cannot do its work says, each in
# one line that says what happened with the user's own names, and how the run ends: no display
# named (DISPLAY empty or not set, also for another program's window), a window id that names no
# window on a display that is there (under Xvfb: no advice for a run without a display), and a
# screenshot (Ctrl+F5) and a GIF capture (Ctrl+F7) of a program without its export module (the
# module's file and the loader's reason; the run goes on and ends with exit code 0), and a capture
# that cannot be written when it stops (the system's reason). No run leaves anything in TMPDIR.
#   window_messages.sh VORTANEX [PNG_CHECK]
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "window_messages.sh VORTANEX [PNG_CHECK]" "$@"
require_tools Xvfb xdotool
window_session
mkdir -p "$work/run" "$work/tmp"
export TMPDIR=$work/tmp

# TMPDIR as empty as it was.
tmp_left_empty() {
  local left
  left=$(ls -A "$work/tmp")
  [ -z "$left" ] || fail "$1: left in TMPDIR: $left"
  rm -rf "${work:?}/tmp/"* "${work:?}/tmp/".[!.]* 2>/dev/null
}

# check_start NAME EXIT_CODE STDERR ENV_ARGUMENTS... -- a start that ends at once: `env
# ENV_ARGUMENTS...` (the program and its arguments last) exits with EXIT_CODE, its standard error
# is the one line STDERR and its standard output empty.
check_start() {
  local name=$1 code=$2 expected=$3 before=$failures
  shift 3
  (cd "$work/run" && exec timeout 60 env -u SDL_VIDEODRIVER "$@" >"$work/out.txt" 2>"$work/err.txt")
  local status=$?
  [ "$status" -eq "$code" ] || fail "$name: exit code $status, not $code"
  if [ "$(cat "$work/err.txt")" != "$expected" ]; then
    fail "$name: standard error is not '$expected':"
    cat "$work/err.txt"
  fi
  [ -s "$work/out.txt" ] && fail "$name: standard output: $(cat "$work/out.txt")"
  tmp_left_empty "$name"
  [ "$failures" -eq "$before" ] && echo "ok: $name"
}

no_display="; without a display, use --headless --script FILE or --export OUT MOVIE"
check_start "DISPLAY empty" 1 \
  "vortanex: cannot open a window: no display (DISPLAY is empty)$no_display" \
  DISPLAY= "$program"
check_start "DISPLAY empty, --root" 1 \
  "vortanex: cannot open a window: no display (DISPLAY is empty)$no_display" \
  DISPLAY= "$program" --root --attract 7
check_start "DISPLAY empty, --window-id" 1 \
  "vortanex: cannot open a window: no display (DISPLAY is empty)$no_display" \
  DISPLAY= "$program" --window-id 0x1234 --attract 7
check_start "DISPLAY not set, --root" 1 \
  "vortanex: cannot open a window: no display (DISPLAY is not set)$no_display" \
  -u DISPLAY "$program" --root --attract 7
check_start "DISPLAY not set" 1 \
  "vortanex: cannot open a window: no display (DISPLAY is not set)$no_display" \
  -u DISPLAY "$program"
# The id of a window that does not exist on a display that does.
check_start "no such window" 1 \
  "vortanex: no window 0x7ffffffe on the display $xvfb_display to draw into" \
  "$program" --window-id 0x7ffffffe --attract 7

# ---- A program without its export module: Ctrl+F5 and Ctrl+F7 say why, and the run goes on ----

copy_program "$work/alone" window.so
printf 'key q\nframes 2\ndump-text started.txt\nframes 100000\n' >"$work/run/script.txt"
(cd "$work/run" && exec env SDL_VIDEODRIVER=x11 \
  "$work/alone/vortanex" --script script.txt REC.MOV >"$work/out.txt" 2>"$work/err.txt") &
program_pid=$!
window=$(program_window "$program_pid")
for _ in $(seq 300); do
  [ -s "$work/run/started.txt" ] && break
  sleep 0.1
done
# A line on the run's standard error within 10 s.
wait_for() {
  for _ in $(seq 100); do
    grep -qE "$1" "$work/err.txt" && return 0
    sleep 0.1
  done
  fail "no line '$1' from the program"
  cat "$work/err.txt"
  return 1
}
module_failure='the export module cannot be loaded \(.*export\.so.*: No such file or directory\)$'
if [ -z "$window" ] || [ ! -s "$work/run/started.txt" ]; then
  fail "without the module: the window run did not get under way"
  cat "$work/err.txt"
else
  before=$failures
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key ctrl+F5
  wait_for "^vortanex: cannot write the screenshot: $module_failure"
  xdotool key ctrl+F7
  wait_for "^vortanex: cannot write the capture: $module_failure"
  kill -TERM "$program_pid"
  wait "$program_pid"
  status=$?
  program_pid=
  [ "$status" -eq 0 ] || fail "without the module: exit code $status"
  [ "$(wc -l <"$work/err.txt")" -eq 2 ] || fail "without the module: not one line each:"
  grep -q "Can not access" "$work/err.txt" && fail "without the module: a wrong reason"
  [ "$failures" -eq "$before" ] || cat "$work/err.txt"
  ls "$work/run" | grep -q '^vortanex-' && fail "without the module: a file was written"
  grep -q "Computed images" "$work/out.txt" || fail "without the module: the run did not end in order"
  tmp_left_empty "without the module"
  [ "$failures" -eq "$before" ] && echo "ok: a screenshot and a capture without the export module say why"
fi

# ---- A capture that cannot be written when it stops says why, and the run goes on ----

# A file size limit of 4 kB (with SIGXFSZ ignored, so that a write past it fails with EFBIG): the
# capture's temporary file can be made at Ctrl+F7, but its pictures do not fit at the second.
mkdir -p "$work/limited"
printf 'key q\nframes 2\ndump-text started.txt\nframes 100000\n' >"$work/limited/script.txt"
(cd "$work/limited" && trap '' XFSZ && ulimit -f 4 && exec env SDL_VIDEODRIVER=x11 \
  "$program" --script script.txt >"$work/out.txt" 2>"$work/err.txt") &
program_pid=$!
window=$(program_window "$program_pid")
for _ in $(seq 300); do
  [ -s "$work/limited/started.txt" ] && break
  sleep 0.1
done
if [ -z "$window" ] || [ ! -s "$work/limited/started.txt" ]; then
  fail "a capture too large: the window run did not get under way"
  cat "$work/err.txt"
else
  before=$failures
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key ctrl+F7
  wait_for "^vortanex: capturing vortanex-0001\.gif \(Ctrl\+F7 stops\)$"
  sleep 0.5
  xdotool key ctrl+F7
  wait_for "^vortanex: cannot write vortanex-0001\.gif: File too large$"
  kill -TERM "$program_pid"
  wait "$program_pid"
  status=$?
  program_pid=
  [ "$status" -eq 0 ] || fail "a capture too large: exit code $status"
  [ "$(wc -l <"$work/err.txt")" -eq 2 ] || fail "a capture too large: not one line each:"
  [ "$failures" -eq "$before" ] || cat "$work/err.txt"
  ls -A "$work/limited" | grep -q 'vortanex-\|^\.vx-' && fail "a capture too large: a file was left"
  tmp_left_empty "a capture too large"
  [ "$failures" -eq "$before" ] && echo "ok: a capture that cannot be written says why"
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
