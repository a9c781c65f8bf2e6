#!/usr/bin/env bash
# screensaver_window.sh -- the program as a screensaver draws, under Xvfb: the show into a window
# another client made (--window-id, and --root with XSCREENSAVER_WINDOW), with SDL's software and
# OpenGL renderers. The window's pixels are one of the show's frames: those of the gallery movie
# the show of its seed begins with (the title of the same show in a window of its own names it),
# as the headless run of that movie computes them, laid out by the picture layout's rule. SIGTERM
# and the window's destruction end the run in order (the final text screen, exit code 0); a
# window that is not there is said so.
#   screensaver_window.sh VORTANEX
# Exits 77 (skipped) when Xvfb is not installed. window_probe, foreign_window and frame_match are
# taken from beside the program.
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "screensaver_window.sh VORTANEX" "$@"
require_helpers window_probe foreign_window frame_match
require_tools Xvfb xdotool
test_cleanup() {
  [ -n "${COPROC_PID:-}" ] && kill "$COPROC_PID" 2>/dev/null
}
window_session
export TMPDIR=$work/tmp
mkdir "$TMPDIR"

# start NAME ARGS...: the program in the background (program_pid), its output in NAME.out/.err.
start() {
  local name=$1
  shift
  (cd "$work" && exec timeout 60 "$program" "$@" >"$name.out" 2>"$name.err") &
  program_pid=$!
}

# ended_in_order NAME: the run ended within 10 s with exit code 0, nothing said on standard
# error, and the show's folder of composed movies (in TMPDIR) removed, as only an end in order
# does.
ended_in_order() {
  local name=$1 status
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "$name: the run did not end"
    kill "$program_pid"
  fi
  wait "$program_pid"
  status=$?
  program_pid=
  [ "$status" -eq 0 ] || fail "$name: exit code $status"
  [ -z "$(ls -A "$TMPDIR")" ] || fail "$name: the show's folder is left: $(ls "$TMPDIR")"
  if [ -s "$work/$name.err" ]; then
    fail "$name: said on standard error:"
    cat "$work/$name.err"
  fi
}

# The show of seed 5 begins with a gallery movie: the title of its own window names it.
show=(--attract 5)
start title "${show[@]}" --scale 1
# (the only window with a title on this display; the process is timeout's child)
shown_window=$(timeout 30 xdotool search --sync --onlyvisible --name '^VORTANEX' 2>/dev/null | head -1)
title=
for _ in $(seq 50); do
  title=$(xdotool getwindowname "$shown_window" 2>/dev/null)
  case $title in "VORTANEX - "?*) break ;; esac
  sleep 0.1
done
kill -TERM "$program_pid"
first=${title##*: }  # VORTANEX - show 5: NAME
first=${first%% *}
if [ -z "$first" ] || ! grep -q "^$first " "$bin/gallery/gallery.txt"; then
  echo "FAILED: the show's window names no gallery movie: '$title'"
  exit 1
fi
echo "the show of seed 5 begins with the gallery's $first"
ended_in_order title  # the show in a window of its own ends on SIGTERM too

# The frames of that movie as the headless run computes them: 1 to 40.
movie=(--gallery "$first")
{
  for i in $(seq -w 1 40); do
    echo "frames 1"
    echo "screenshot frame$i.png"
  done
} >"$work/frames.txt"
if ! (cd "$work" && timeout 60 "$program" --headless --script frames.txt "${movie[@]}" \
  >/dev/null 2>"$work/headless.err"); then
  echo "FAILED: the headless run of the frames"
  cat "$work/headless.err"
  exit 1
fi

# window W H: a window of another client's; sets window (its id) and COPROC (its commands).
window() {
  coproc "$bin/foreign_window" "$1" "$2"
  read -r window <&"${COPROC[0]}"
}
close_window() {
  exec {COPROC[1]}>&-
  wait "$COPROC_PID" 2>/dev/null
}

# shows NAME X Y BX BY: within 15 s the window holds one of the headless frames, at (X, Y) in
# blocks of BX x BY.
shows() {
  local name=$1 result=
  shift
  for _ in $(seq 30); do
    sleep 0.5
    "$bin/window_probe" "$window" "$work/$name.png" >/dev/null || continue
    result=$("$bin/frame_match" "$work/$name.png" "$@" "$work"/frame*.png) && break
  done
  echo "$name: $result"
  [ -n "$(ls -A "$TMPDIR")" ] || fail "$name: no folder of the show's in TMPDIR while it runs"
  case $result in
    matches*) cp "$work/$name.png" "${VX_SCREENSHOTS:-$work}/" 2>/dev/null ;;
    *) fail "$name: the window does not show a frame of the run" ;;
  esac
}

# Each renderer, in the two layouts with whole blocks: square pixels of 640 x 400 are 2 x 2
# blocks from (0, 0); 4:3 with whole numbers is 2 x 2 blocks in 640 x 400 too, and after the
# window's owner sizes it to 1000 x 700, 3 x 3 blocks (the nearest to 5:6 that fits) at (20, 50).
# --fps 2 holds each frame for half a second.
for renderer in software opengl; do
  window 640 400
  SDL_RENDER_DRIVER=$renderer start "$renderer-square" --window-id "$window" --aspect square \
    --fps 2 "${show[@]}"
  shows "$renderer-square" 0 0 2 2
  kill -TERM "$program_pid"
  ended_in_order "$renderer-square"
  close_window

  window 640 400
  SDL_RENDER_DRIVER=$renderer start "$renderer-whole" --window-id "$window" --integer-scaling \
    --fps 2 "${show[@]}"
  shows "$renderer-whole" 0 0 2 2
  echo "resize 1000 700" >&"${COPROC[1]}"
  shows "$renderer-resized" 20 50 3 3
  # The window goes away: the run ends in order.
  echo destroy >&"${COPROC[1]}"
  ended_in_order "$renderer-whole"
  close_window
done

# --root draws into the window XSCREENSAVER_WINDOW names, as the screensaver starts its hacks;
# the id in decimal too.
window 640 400
XSCREENSAVER_WINDOW=$window start root-variable --root --aspect square --fps 2 "${show[@]}"
shows root-variable 0 0 2 2
kill -TERM "$program_pid"
ended_in_order root-variable
close_window

# A window that is not there, and a variable that names none.
XSCREENSAVER_WINDOW=0x7fffff0 start missing --root
wait "$program_pid"
[ $? -eq 1 ] || fail "missing: not exit code 1"
grep -q "no window 0x7fffff0 on the display" "$work/missing.err" || fail "missing: $(cat "$work/missing.err")"
XSCREENSAVER_WINDOW=screen start bad-variable --root
wait "$program_pid"
[ $? -eq 1 ] || fail "bad-variable: not exit code 1"
grep -q "XSCREENSAVER_WINDOW names no window: 'screen'" "$work/bad-variable.err" ||
  fail "bad-variable: $(cat "$work/bad-variable.err")"
program_pid=

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "PASSED: the program draws the show into another client's window and ends in order"
