#!/usr/bin/env bash
# window_host.sh -- what the window itself does under Xvfb, driven by keys as a user would: its
# title says what the program does (recording, paused, playing, capturing GIF, the mouse taken,
# a start-up file failure, a text screen) and, at the end, where the movie went while the
# closing screen stays until a key; the key help (Ctrl+F1) shows over the picture and goes again (Ctrl+F1, Esc), while
# nothing of it reaches the program, the movie or a screenshot; a movie file dropped onto the
# window ends the run in order and plays in a new one; a --desktop start without a folder to work
# in says why in a dialog.
#   window_host.sh VORTANEX [PNG_CHECK]
# Exits 77 (skipped) when Xvfb or xdotool is not installed. window_probe and xdnd_drop are taken
# from beside the program.
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "window_host.sh VORTANEX [PNG_CHECK]" "$@"
probe=$bin/window_probe
dropper=$bin/xdnd_drop
require_tools Xvfb xdotool
require_helpers window_probe xdnd_drop
window_session
export SDL_VIDEODRIVER=x11

# Starts the program in $work with the arguments, keys from the user (no script); sets
# program_pid and window, and gives the window the keyboard.
start_run() {
  (cd "$work" && exec "$program" "$@" >>"$work/out.txt" 2>>"$work/err.txt") &
  program_pid=$!
  run_window "$*" "$work/err.txt" || return 1
  xdotool windowfocus --sync "$window" 2>/dev/null
  sleep 0.5
}

# The title within 5 s.
expect_title() {
  local wanted=$1 seen=
  for _ in $(seq 50); do
    seen=$(xdotool getwindowname "$window" 2>/dev/null)
    [ "$seen" = "$wanted" ] && break
    sleep 0.1
  done
  if [ "$seen" = "$wanted" ]; then
    echo "ok: title '$seen'"
  else
    fail "title '$seen', wanted '$wanted'"
  fi
}

# The colour of the window's pixel (x, y), "RRGGBB".
colour_at() {
  "$probe" "$window" --at "$1" "$2" | sed -n 's/^colour //p'
}

# Waits up to 5 s for the pixel (x, y) to be (with "=") or not to be (with "!=") the colour.
colour_is() {
  local x=$1 y=$2 how=$3 colour=$4 seen=
  for _ in $(seq 25); do
    seen=$(colour_at "$x" "$y")
    if [ "$how" = "=" ]; then [ "$seen" = "$colour" ] && return 0; fi
    if [ "$how" = "!=" ]; then [ -n "$seen" ] && [ "$seen" != "$colour" ] && return 0; fi
    sleep 0.2
  done
  return 1
}

key() {
  xdotool key --window "$window" "$@"
  sleep 0.3
}

# ---- Recording: the title, pausing, the key help, screenshots --------------------------------

# A black picture whose colour 0 is mid grey (every pixel outside the small start window):
# the window's pixel (40, 200) is grey without the help and the help's dark panel with it.
printf '\40\40\40' >"$work/GREY.PAL"
head -c 765 /dev/zero >>"$work/GREY.PAL"
head -c 64000 /dev/zero >"$work/BLACK.RAW"
if start_run new.mov GREY.PAL BLACK.RAW; then
  expect_title "VORTANEX - NEW.MOV - recording"
  grey=828282
  colour_is 40 200 = "$grey" || fail "the picture at (40, 200) is '$(colour_at 40 200)', not grey"
  key Return
  expect_title "VORTANEX - NEW.MOV - paused"
  key ctrl+F1
  colour_is 40 200 != "$grey" && echo "ok: the key help shows" || fail "no key help"
  key ctrl+F5
  key ctrl+F1
  colour_is 40 200 = "$grey" && echo "ok: Ctrl+F1 hides the help" || fail "the help stays"
  key ctrl+F1
  colour_is 40 200 != "$grey" || fail "no key help the second time"
  key Escape  # closes the help, and does not end the run
  colour_is 40 200 = "$grey" && echo "ok: Esc hides the help" || fail "the help stays"
  key ctrl+F5
  expect_title "VORTANEX - NEW.MOV - paused"
  for _ in $(seq 50); do
    grep -q "screenshot vortanex-0002.png" "$work/err.txt" && break
    sleep 0.1
  done
  if cmp -s "$work/vortanex-0001.png" "$work/vortanex-0002.png"; then
    echo "ok: a screenshot with the help shown is the picture alone"
  else
    fail "the screenshots with and without the help differ"
  fi
  key Return  # one frame on, still paused
  key ctrl+F7
  expect_title "VORTANEX - NEW.MOV - paused - capturing GIF"
  key ctrl+F7
  key space  # one frame on, and running
  expect_title "VORTANEX - NEW.MOV - recording"
  key Escape  # ends: the recording is saved, and the closing screen stays to say where
  expect_title "VORTANEX - Movie saved as $work/NEW.MOV"
  kill -0 "$program_pid" 2>/dev/null && echo "ok: the closing screen stays" ||
    fail "the window did not stay to say where the movie went"
  key Return  # any key closes it
  wait_end
  if [ "$status" -ne 0 ]; then
    fail "the recording run ended with $status"
    cat "$work/err.txt"
  fi
  grep -q "^ Computed images: " "$work/out.txt" || fail "no closing screen on standard output"
  # Increasing Plasma for the frames before the pause and the one step, then the end code:
  # nothing of the help's keys went into the movie.
  movie=$(od -An -tx1 "$work/NEW.MOV" 2>/dev/null | tr -d ' \n')
  [[ $movie =~ ^0c[0-9a-f]{2}00$ ]] && echo "ok: the movie is '$movie'" || fail "movie '$movie'"
fi

# ---- Playing, and a file dropped onto the window ----------------------------------------------

# LONG.MOV: Increasing Plasma for 2550 frames; PLAY.MOV: one frame of it, 70 of Plasma1.
for _ in $(seq 10); do printf '\14\377'; done >"$work/LONG.MOV"
printf '\0' >>"$work/LONG.MOV"
printf '\14\1\7\106\0' >"$work/PLAY.MOV"
: >"$work/out.txt"
if start_run long.mov; then
  expect_title "VORTANEX - LONG.MOV - playing"
  key Return
  expect_title "VORTANEX - LONG.MOV - paused"
  key space  # any key but Enter plays on
  expect_title "VORTANEX - LONG.MOV - playing"
  key F1  # the title names the text screen over the movie
  expect_title "VORTANEX - LONG.MOV - program-mode screen"
  key Escape
  expect_title "VORTANEX - LONG.MOV - playing"
  xdotool mousemove --window "$window" 100 100 click 1  # a click into the picture takes the mouse
  expect_title "VORTANEX - LONG.MOV - playing - Ctrl+F10 releases the mouse"
  key ctrl+F10
  expect_title "VORTANEX - LONG.MOV - playing"
  if "$dropper" "$window" "$work/PLAY.MOV"; then
    expect_title "VORTANEX - PLAY.MOV - playing"
  else
    fail "the window took no drop"
  fi
  wait_end  # PLAY.MOV ends by itself
  [ "$status" -eq 0 ] || fail "the dropped movie's run ended with $status"
  runs=$(grep -c "Computed images" "$work/out.txt")
  [ "$runs" -eq 2 ] && echo "ok: two runs, two closing screens" || fail "$runs closing screens"
  grep -q "Computed images: 71" "$work/out.txt" || fail "PLAY.MOV did not play to its end"
fi

# A recording ended by a drop is saved.
: >"$work/out.txt"
if start_run drop.mov; then
  key q
  "$dropper" "$window" "$work/PLAY.MOV" || fail "the window took no drop"
  wait_end
  movie=$(od -An -tx1 "$work/DROP.MOV" 2>/dev/null | tr -d ' \n')
  [[ $movie =~ ^0c[0-9a-f]{2}07[0-9a-f]{2}00$ ]] && echo "ok: DROP.MOV is '$movie'" ||
    fail "the recording ended by a drop is '$movie'"
fi

# A drop of a file that is not there, or is a folder, is refused and the run goes on; a movie in
# a folder deeper than the program's 255 characters plays under its own name.
: >"$work/err.txt"
: >"$work/out.txt"
mkdir -p "$work/FOLDER.MOV"
deep=$work/$(printf 'D%.0s' $(seq $((273 - ${#work} - 10))))
mkdir -p "$deep"
cp "$work/PLAY.MOV" "$deep/PLAY.MOV"
if start_run refuse.mov; then
  "$dropper" "$window" "$work/GONE.MOV" || fail "the window took no drop of GONE.MOV"
  "$dropper" "$window" "$work/FOLDER.MOV" || fail "the window took no drop of FOLDER.MOV"
  sleep 0.5
  expect_title "VORTANEX - REFUSE.MOV - recording"
  grep -qx "vortanex: $work/GONE.MOV is not there; it is not opened" "$work/err.txt" ||
    fail "no refusal of GONE.MOV: $(cat "$work/err.txt")"
  grep -qx "vortanex: $work/FOLDER.MOV is not a regular file; it is not opened" "$work/err.txt" ||
    fail "no refusal of FOLDER.MOV"
  [ -e "$work/GONE.MOV" ] && fail "a movie was recorded into GONE.MOV"
  [ $((${#deep} + 9)) -eq 273 ] || fail "the deep movie's path is $((${#deep} + 9)) characters"
  "$dropper" "$window" "$deep/PLAY.MOV" || fail "the window took no drop of the deep movie"
  expect_title "VORTANEX - PLAY.MOV - playing"
  wait_end
  grep -q "Computed images: 71" "$work/out.txt" || fail "the deep PLAY.MOV did not play to its end"
  [ -e "$work/REFUSE.MOV" ] || fail "the recording ended by the drop was not saved"
  [ "$(ls "$deep")" = PLAY.MOV ] || fail "the deep folder holds $(ls "$deep")"
fi

# ---- A palette that cannot be read at the start ----------------------------------------------

: >"$work/err.txt"
if start_run - MISSING.PAL; then
  expect_title "VORTANEX - creating - F10 saves - palette file MISSING.PAL not read (Fehler 103)"
  grep -q "vortanex: palette file MISSING.PAL not read (Fehler 103)" "$work/err.txt" ||
    fail "no palette failure on standard error"
  key Escape
  expect_title "VORTANEX - Nothing was saved (F10 saves while creating)"
  xdotool mousemove --window "$window" 100 100 click 1  # a click closes it too
  wait_end
fi

# A control character of a name reaches the title escaped, never raw.
if start_run $'a\033]0;x\007.mov'; then
  expect_title 'VORTANEX - A\x1b]0;X\x07.MOV - recording'
  key Escape
  wait_end
fi

# ---- A desktop start without a folder to work in ---------------------------------------------

# HOME names a file: no folder can be made in it. A user who started the program from the menu
# sees why in a dialog; closing it ends the run, exit code 1, and standard error says the same.
: >"$work/err.txt"
: >"$work/HOMEFILE"
"$probe" --maps >"$work/maps.txt" 2>/dev/null &
maps_pid=$!
for _ in $(seq 50); do grep -q ready "$work/maps.txt" && break; sleep 0.1; done
(cd "$work" && HOME="$work/HOMEFILE" exec "$program" --desktop >>"$work/out.txt" 2>>"$work/err.txt") &
program_pid=$!
dialog=
for _ in $(seq 300); do
  dialog=$(sed -n 2p "$work/maps.txt")
  [ -n "$dialog" ] && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill "$maps_pid" 2>/dev/null
wait "$maps_pid" 2>/dev/null
if [ -n "$dialog" ]; then
  sleep 0.5
  name=$(xdotool getwindowname "$dialog" 2>/dev/null)
  [ "$name" = VORTANEX ] && echo "ok: a dialog says why" || fail "the dialog is named '$name'"
  "$probe" "$dialog" | grep -q "^picture 0 0 " || fail "the dialog shows nothing"
  xdotool key --window "$dialog" Return 2>/dev/null
else
  fail "no dialog for a desktop start without a folder"
fi
wait_end
[ "$status" -eq 1 ] || fail "the desktop start without a folder ended with $status"
grep -qx "vortanex: cannot make the folder $work/HOMEFILE/VORTANEX: Not a directory" \
  "$work/err.txt" || fail "standard error: $(cat "$work/err.txt")"

exit $((failures != 0))
