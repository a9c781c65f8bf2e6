#!/usr/bin/env bash
# window_create_start.sh -- a create start in the window, driven by keys as a user would: the
# start hint shows over the head of the picture and goes at the first key, or by itself after a
# few seconds, and no playback shows it; at the end the closing screen names every file the run
# saved (F10's movie and palette, a screenshot, the recording of a --desktop start), and says that
# nothing was saved only where nothing was.
#   window_create_start.sh VORTANEX [PNG_CHECK]
# Exits 77 (skipped) when Xvfb or xdotool is not installed. window_probe is taken from beside the
# program.
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "window_create_start.sh VORTANEX [PNG_CHECK]" "$@"
probe=$bin/window_probe
require_tools Xvfb xdotool
require_helpers window_probe
window_session
export SDL_VIDEODRIVER=x11

# start_run ARGS...: the program in $work with keys from the user; sets program_pid and window.
start_run() {
  (cd "$work" && exec "$program" "$@" >>"$work/out.txt" 2>>"$work/err.txt") &
  program_pid=$!
  run_window "$*" "$work/err.txt" || return 1
  xdotool windowfocus --sync "$window" 2>/dev/null
}

key() {
  # (the key that closes the window finds no window for its release)
  xdotool key --window "$window" "$@" 2>/dev/null
  sleep 0.3
}

type_text() {
  xdotool type --window "$window" "$1"
  sleep 0.3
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

# The top of what the window shows that is not black (the box window_probe finds). The start
# picture is a small window of colours in the middle of a black screen: the hint, over the head
# of the picture, is all that reaches above it.
top_shown() {
  "$probe" "$window" "$work/shot.png" | awk '/^picture/ {print ($2 == "none") ? 9999 : $3}'
}

# hint_is shown|gone [SECONDS]: within SECONDS (default 3) the hint is shown, or gone.
hint_is() {
  local want=$1 top=
  for _ in $(seq $((${2:-3} * 10))); do
    top=$(top_shown)
    if [ "$want" = shown ] && [ "${top:-9999}" -lt 100 ]; then return 0; fi
    if [ "$want" = gone ] && [ "${top:-0}" -ge 100 ]; then return 0; fi
    sleep 0.1
  done
  return 1
}

# ---- The hint: at the start, gone at the first key ------------------------------------------

if start_run; then
  if hint_is shown; then
    echo "ok: the hint shows at the start"
    cp "$work/shot.png" "${VX_SCREENSHOTS:-$work}/create-start-hint.png" 2>/dev/null
  else
    fail "no hint at the create start"
  fi
  key q
  hint_is gone && echo "ok: the first key takes the hint away" || fail "the hint stays after a key"

  # ---- F10 saves in a run without a movie name: the closing screen names each ------------------

  key F10
  key D  # the movie dialog (F10 in the menu)
  type_text mine
  key Return
  key B  # the palette dialog (F8)
  type_text pal
  key Return
  key Escape  # back to the picture
  key Escape  # the end
  expect_title "VORTANEX - Saved $work/MINE.MOV - Saved $work/PAL.PAL"
  "$probe" "$window" "${VX_SCREENSHOTS:-$work}/create-closing-screen.png" >/dev/null 2>&1
  key Return
  wait_end
  [ "$status" -eq 0 ] || fail "the run ended with $status"
  [ -s "$work/MINE.MOV" ] && [ -s "$work/PAL.PAL" ] || fail "F10 did not save: $(ls "$work")"
fi

# ---- The hint goes by itself; a screenshot is named at the end -------------------------------

if start_run; then
  hint_is shown || fail "no hint at the second start"
  sleep 7
  hint_is gone 4 && echo "ok: the hint goes by itself" || fail "the hint stays without a key"
  key ctrl+F5
  key Escape
  expect_title "VORTANEX - Saved $work/vortanex-0001.png - Saved $work/vortanex-0001-4x3.png"
  key Return
  wait_end
fi

# Nothing saved: said so.
if start_run; then
  key Escape
  expect_title "VORTANEX - Nothing was saved (F10 saves while creating)"
  key Return
  wait_end
fi

# ---- A desktop start: the recording, and a palette saved with F10 -----------------------------

mkdir "$work/home"
if HOME=$work/home start_run --desktop; then
  hint_is shown || fail "no hint at the desktop start"
  key F10
  key B
  type_text mine
  key Return
  key Escape
  key Escape
  expect_title "VORTANEX - Movie saved as $work/home/VORTANEX/VTX0001.MOV - Saved $work/home/VORTANEX/MINE.PAL"
  key Return
  wait_end
fi

# ---- A playback shows no hint -----------------------------------------------------------------

# Increasing Plasma for 2550 frames in the small start window.
for _ in $(seq 10); do printf '\14\377'; done >"$work/LONG.MOV"
printf '\0' >>"$work/LONG.MOV"
if start_run long.mov; then
  expect_title "VORTANEX - LONG.MOV - playing"
  hint_is shown 2 && fail "a playback shows the hint"
  key Escape
  wait_end
fi

if [ "$failures" -ne 0 ]; then
  echo "--- standard error"
  cat "$work/err.txt"
  exit 1
fi
echo "PASSED: the create start's hint, and the closing screen names what the run saved"
