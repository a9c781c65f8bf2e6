#!/usr/bin/env bash
# window_ends.sh -- a window run ended from outside ends in order under Xvfb: the recording is
# saved, a running GIF capture written, the closing screen printed, exit code 0. Cases: SIGHUP,
# SIGTERM and SIGINT; the window destroyed from outside (xdotool windowclose); the display lost
# (its X server ends), also while the program is stopped. And a GIF capture that cannot be written says so when it starts.
#   window_ends.sh VORTANEX [PNG_CHECK]
# Exits 77 (skipped) when Xvfb or xdotool is not installed. export_check is taken from beside
# the program.
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "window_ends.sh VORTANEX [PNG_CHECK]" "$@"
checker=$bin/export_check
require_tools Xvfb xdotool
require_helpers export_check
window_session
xvfb_pid=  # the display of every case but the lost ones, which have one of their own
export SDL_VIDEODRIVER=x11

# Starts the program in directory $1 (made here) with the further arguments, under the script
# "key q, then frames for minutes", so the run lasts until it is ended from outside. An optional
# wrapper command comes first in $wrap. Sets program_pid and window.
wrap=()
start_run() {
  local dir=$1
  shift
  mkdir -p "$dir"
  # The dump after q says the run is under way (a loaded machine can be slow to get there).
  printf 'key q\nframes 2\ndump-text %s\nframes 100000\n' "$dir.started" >"$work/script.txt"
  (cd "$dir" && exec "${wrap[@]}" "$program" --script "$work/script.txt" "$@" \
    >"$dir.out" 2>"$dir.err") &
  program_pid=$!
  run_window "$dir" "$dir.err" || return 1
  for _ in $(seq 300); do
    [ -s "$dir.started" ] && return 0
    sleep 0.1
  done
  fail "$dir: the run did not get under way"
  cat "$dir.err"
  return 1
}

# A line on the run's standard error within 10 s.
wait_for() {
  local file=$1 line=$2
  for _ in $(seq 100); do
    grep -q "$line" "$file" && return 0
    sleep 0.1
  done
  fail "no '$line' from the program"
  cat "$file"
  return 1
}

start_capture() {
  xdotool key ctrl+F7
  wait_for "$1.err" "capturing vortanex-0001.gif"
}

# The run in $1 ended in order: exit code 0, the movie of q saved, the closing screen printed;
# with a second argument, the GIF capture written too.
ended_in_order() {
  local dir=$1 how=$2 capture=${3:-}
  [ "$status" -eq 0 ] || fail "$how: exit code $status"
  local movie
  movie=$(od -An -tx1 "$dir/REC.MOV" 2>/dev/null | tr -d ' \n')
  # Order 12 for the first frame, then q (order 7) with its count, then the end code.
  [[ $movie =~ ^0c0107[0-9a-f]{2}00$ ]] || fail "$how: the recording is '$movie'"
  grep -q "Computed images" "$dir.out" || fail "$how: no closing screen"
  if [ -n "$capture" ]; then
    grep -q "captured vortanex-0001.gif" "$dir.err" || fail "$how: the capture was not finished"
    "$checker" gif "$dir/vortanex-0001.gif" 320 200 >/dev/null || fail "$how: the capture"
  fi
  if [ "$failures" -ne 0 ]; then
    cat "$dir.err"
  fi
}

# Signals: the launching terminal gone (SIGHUP), kill, Ctrl+C.
for signal in HUP TERM INT; do
  start_run "$work/$signal" REC.MOV || continue
  kill -"$signal" "$program_pid"
  wait_end
  ended_in_order "$work/$signal" "SIG$signal"
done

# The window destroyed from outside while a GIF capture runs.
if start_run "$work/destroyed" REC.MOV; then
  start_capture "$work/destroyed"
  sleep 0.5
  xdotool windowclose "$window"
  wait_end
  ended_in_order "$work/destroyed" "window destroyed" capture
fi

# A capture into a directory that cannot be written to is refused when it starts, and a screenshot
# there says why it failed, one line each: a read-only mount (root, in a mount namespace of its
# own), or a directory without write permission.
readonly_dir=$work/readonly
mkdir -p "$readonly_dir"
if [ "$(id -u)" -eq 0 ]; then
  wrap=(unshare -m sh -c 'mount -t tmpfs -o ro,size=64k tmpfs . && cd . && exec "$@"' sh)
else
  chmod a-w "$readonly_dir"
fi
if ( cd "$readonly_dir" && "${wrap[@]}" sh -c ': >probe' ) 2>/dev/null; then
  echo "SKIP: no directory that cannot be written to here; the capture refusal is not tried"
elif start_run "$readonly_dir"; then
  xdotool key ctrl+F7
  wait_for "$readonly_dir.err" "cannot write the capture vortanex-0001.gif: "
  grep -q "capturing" "$readonly_dir.err" && fail "read-only: a capture started"
  xdotool key ctrl+F5
  wait_for "$readonly_dir.err" "cannot write the screenshot vortanex-0001.png: "
  [ "$(grep -c "cannot write" "$readonly_dir.err")" -eq 2 ] || fail "read-only: not one line each"
  kill -TERM "$program_pid"
  wait_end
  [ "$status" -eq 0 ] || fail "read-only: exit code $status"
fi
wrap=()

# The display lost while a GIF capture runs: a display of its own, whose server ends.
mkdir -p "$work/second"
start_xvfb "$work/second"
export DISPLAY=$xvfb_display
if start_run "$work/lost" REC.MOV; then
  start_capture "$work/lost"
  sleep 0.5
  stop_xvfb
  wait_end
  ended_in_order "$work/lost" "display lost" capture
  grep -q "connection to the display was lost" "$work/lost.err" || fail "display lost: no message"
fi

# The display lost while the program is stopped: it meets the dead connection wherever it goes
# on, drawing or presenting a frame included.
if [ -n "$xvfb_pid" ]; then  # the case before did not get to end its server
  stop_xvfb
fi
mkdir -p "$work/third"
start_xvfb "$work/third"
export DISPLAY=$xvfb_display
if start_run "$work/stopped" REC.MOV; then
  kill -STOP "$program_pid"
  stop_xvfb
  kill -CONT "$program_pid"
  wait_end
  ended_in_order "$work/stopped" "display lost while stopped"
fi

[ "$failures" -eq 0 ] && echo "ok: every run ended in order"
exit $((failures != 0))
