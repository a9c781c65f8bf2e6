#!/usr/bin/env bash
# window_show.sh -- `vortanex --attract SEED` in a real window under Xvfb: a composed movie first,
# its name in the title and a picture of many colours in the window, then the gallery's movie (a
# gallery of one short movie beside a copy of the program), then the next composed movie; Ctrl+F8
# keeps the composed movie as SHOW0001.MOV with its palette and image, Esc ends the show in order,
# and no closing screen is printed. A show killed leaves its folder in TMPDIR, which the next
# show's start removes; a show that cannot write its next movie (files past 66 KiB refused, and
# the gallery's movie names a bigger image) stops with exit code 1 and the reason on standard
# error, and leaves no folder behind.
#   window_show.sh VORTANEX [PNG_CHECK]
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "window_show.sh VORTANEX [PNG_CHECK]" "$@"
probe=$bin/window_probe
require_tools Xvfb xdotool
require_helpers window_probe
window_session
export SDL_VIDEODRIVER=x11
# Each step needs the one before: the first failure ends the test.
fail() {
  fail_now "$*" "$work/here/out.txt" "$work/here/err.txt"
}

# The program finds its gallery beside itself: a copy with a gallery of one movie of a second.
mkdir -p "$work/bin/gallery" "$work/here"
copy_program "$work/bin" window.so
printf 'quick QUICK.MOV - - three seconds of plasma\n' >"$work/bin/gallery/gallery.txt"
printf '\077\000\012\002\007\322\000' >"$work/bin/gallery/QUICK.MOV"

# The show of seed 920 opens with a composed movie of 34 s, composed 1; the gallery's movie
# follows.
seed=920
# The show's folders go in a TMPDIR of the test's own.
mkdir "$work/tmp"
export TMPDIR=$work/tmp
(cd "$work/here" && exec "$work/bin/vortanex" --attract $seed >out.txt 2>err.txt) &
program_pid=$!
window=$(program_window "$program_pid")
[ -n "$window" ] || fail "no window"

title() { xdotool getwindowname "$window" 2>/dev/null; }
wait_title() {  # wait_title PATTERN SECONDS
  for _ in $(seq $(($2 * 10))); do
    title | grep -q -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
wait_title "show $seed: composed 1 (" 30 || fail "the composed movie is not named in the title: $(title)"
# Nine points of the picture: a composed movie shows more than two colours among them (within 20 s
# of its start: a loaded machine plays its first seconds slowly).
read -r _ _ _ width height < <("$probe" "$window" | grep '^window')
for _ in $(seq 40); do
  sleep 0.5
  colours=$(for fx in 1 2 3; do for fy in 1 2 3; do
    "$probe" "$window" --at $((width * fx / 4)) $((height * fy / 4)) | grep '^colour'
  done; done | sort -u | wc -l)
  [ "$colours" -ge 3 ] && break
done
[ "$colours" -ge 3 ] || fail "the composed movie shows $colours colours at nine points"

xdotool key --window "$window" ctrl+F8
for _ in $(seq 100); do [ -s "$work/here/SHOW0001.RAW" ] && break; sleep 0.1; done
[ "$(stat -c %s "$work/here/SHOW0001.PAL" 2>/dev/null)" = 768 ] || fail "no SHOW0001.PAL kept"
[ "$(stat -c %s "$work/here/SHOW0001.RAW" 2>/dev/null)" = 64000 ] || fail "no SHOW0001.RAW kept"
[ "$(tail -c 1 "$work/here/SHOW0001.MOV" | od -An -tu1 | tr -d ' ')" = 0 ] ||
  fail "SHOW0001.MOV does not end with the end code"
wait_title 'kept: vortanex SHOW0001.MOV SHOW0001.PAL SHOW0001.RAW' 5 ||
  fail "the title does not say what was kept: $(title)"
wait_title "show $seed: quick" 60 || fail "the gallery's movie is not named in the title: $(title)"
wait_title "show $seed: composed 2 (" 30 || fail "no composed movie after the gallery: $(title)"

xdotool key --window "$window" Escape
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "Esc does not end the show"
wait "$program_pid"
status=$?
program_pid=
[ "$status" -eq 0 ] || fail "the show ended with status $status"
[ ! -s "$work/here/out.txt" ] || fail "a closing screen was printed"
grep -q 'kept: vortanex SHOW0001.MOV' "$work/here/err.txt" || fail "the keep is not reported"
[ -z "$(ls -A "$work/tmp")" ] || fail "the show left $(ls -A "$work/tmp") in TMPDIR"

# A show killed leaves its folder (nothing runs at a SIGKILL).
(cd "$work/here" && exec "$work/bin/vortanex" --attract $seed >out.txt 2>err.txt) &
program_pid=$!
[ -n "$(program_window "$program_pid")" ] || fail "no window for the show to be killed"
kill -KILL "$program_pid"
wait "$program_pid" 2>/dev/null
program_pid=
stale=$(ls "$work/tmp")
[ -n "$stale" ] || fail "the killed show left no folder to remove"

# The next show removes it at its start. Its composed movie (a SHOW.RAW of 64000 bytes) is
# written, played as fast as it is computed; the copy of the gallery movie's image of 70000 bytes
# cannot be.
head -c 70000 /dev/zero >"$work/bin/gallery/BIG.RAW"
printf 'quick QUICK.MOV - BIG.RAW a picture too big\n' >"$work/bin/gallery/gallery.txt"
(
  ulimit -f 66
  trap '' XFSZ
  cd "$work/here" && exec "$work/bin/vortanex" --attract $seed --fps 0 >out.txt 2>err.txt
) &
program_pid=$!
for _ in $(seq 1200); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the show goes on without its next movie"
wait "$program_pid"
status=$?
program_pid=
[ "$status" -eq 1 ] || fail "the show stopped on an error with status $status"
grep -Eq "^vortanex: the show ends: cannot copy $work/bin/gallery/BIG.RAW to $work/tmp/vortanex-show-[A-Za-z0-9]{6}: File too large\$" \
  "$work/here/err.txt" || fail "the show's error is not said: $(cat "$work/here/err.txt")"
[ -z "$(ls -A "$work/tmp")" ] || fail "left in TMPDIR: $(ls -A "$work/tmp") (the killed show's: $stale)"
echo "PASSED"
