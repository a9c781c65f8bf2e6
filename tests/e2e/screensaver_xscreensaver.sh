#!/usr/bin/env bash
# screensaver_xscreensaver.sh -- the program as a hack of Debian's xscreensaver under Xvfb: run as
# an unprivileged user (as root xscreensaver launches no hacks) with the program's line in the
# `programs` of its ~/.xscreensaver, `xscreensaver-command -activate` starts the program, whose
# picture (the show) is then on the screen where the picture layout puts it;
# `xscreensaver-command -exit` ends it in order: the show's folder of composed movies (in the
# TMPDIR xscreensaver passes on) is there while it runs and removed at its end, as only an end in
# order does.
#   screensaver_xscreensaver.sh VORTANEX
# Run as root, the test runs xscreensaver as the user nobody, with a home folder of its own. Exits
# 77 (skipped) when Xvfb or xscreensaver is not installed. window_probe is taken from beside the
# program.
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "screensaver_xscreensaver.sh VORTANEX" "$@"
probe=$bin/window_probe
require_helpers window_probe
require_tools Xvfb xscreensaver xscreensaver-command
saver_pid=
as_user=()
test_cleanup() {
  if [ -n "$saver_pid" ] && kill -0 "$saver_pid" 2>/dev/null; then
    "${as_user[@]}" env HOME="$work/home" DISPLAY="$DISPLAY" xscreensaver-command -exit \
      >/dev/null 2>&1
    sleep 1
    kill "$saver_pid" 2>/dev/null
  fi
}
make_work
chmod 755 "$work"

# The program and its gallery where the user can run them, whatever folder the build is in.
mkdir -p "$work/bin" "$work/home" "$work/tmp"
copy_program "$work/bin" window.so
cp -r "$bin/gallery" "$work/bin/gallery"
if [ "$(id -u)" -eq 0 ]; then
  require_tools runuser
  # The program opens its files for reading and writing, the gallery's too.
  chown -R nobody "$work/home" "$work/tmp" "$work/bin/gallery"
  as_user=(runuser -u nobody --)
fi

# The line a user adds to the programs of ~/.xscreensaver (the README's); the program under test
# is the one on the PATH.
cat >"$work/home/.xscreensaver" <<EOF_PREFERENCES
mode:		one
selected:	0
timeout:	0:10:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
programs:	\\
  vortanex --root \\n\\

EOF_PREFERENCES
[ "$(id -u)" -eq 0 ] && chown nobody "$work/home/.xscreensaver"

start_xvfb "$work"
export DISPLAY=$xvfb_display
saver() {
  "${as_user[@]}" env HOME="$work/home" DISPLAY="$DISPLAY" PATH="$work/bin:$PATH" TMPDIR="$work/tmp" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$@"
}
saver xscreensaver -no-splash -verbose >"$work/xscreensaver.log" 2>&1 &
saver_pid=$!

# xscreensaver takes commands once it has started.
activated=
for _ in $(seq 50); do
  if saver xscreensaver-command -activate >>"$work/command.log" 2>&1; then
    activated=1
    break
  fi
  sleep 0.2
done
[ -n "$activated" ] || fail "xscreensaver-command -activate was refused: $(cat "$work/command.log")"

# The hack runs, and its picture shows on the screen: the 4:3 picture of a 1280 x 1024 screen is
# 1280 x 960 at (0, 32), with black above and below it; the movie's start picture lies within.
hack=
shown=
for _ in $(seq 60); do
  sleep 0.5
  if [ -z "$hack" ]; then
    for pid in $(ps -u "$(saver id -u)" -o pid=); do
      [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$work/bin/vortanex" ] && hack=$pid
    done
  fi
  [ -n "$hack" ] || continue
  picture=$("$probe" root "$work/screen.png" | awk '/^picture/ {print $2, $3, $4, $5}')
  read -r x y w h <<<"${picture:-0 0 0 0}"
  # A picture of some size, and nothing outside the 4:3 area; the show's folder is made.
  if [ "${w:-0}" -ge 200 ] && [ "$y" -ge 32 ] && [ $((y + h)) -le 992 ] && [ "$x" -ge 0 ] &&
    [ -n "$(ls -A "$work/tmp")" ]; then
    shown=1
    break
  fi
done
[ -n "$hack" ] || fail "xscreensaver did not start the program"
[ -n "$shown" ] || fail "the program's picture is not on the screen (picture ${picture:-none})"
[ -n "$shown" ] && cp "$work/screen.png" "${VX_SCREENSHOTS:-$work}/xscreensaver.png" 2>/dev/null
echo "xscreensaver ran the program (pid $hack); picture on the screen: $picture"

saver xscreensaver-command -exit >>"$work/command.log" 2>&1 || fail "xscreensaver-command -exit was refused"
for _ in $(seq 100); do
  state=$(ps -o stat= -p "$hack" 2>/dev/null)
  [ -z "$state" ] || [ "${state:0:1}" = Z ] && break
  sleep 0.1
done
state=$(ps -o stat= -p "$hack" 2>/dev/null)
[ -z "$state" ] || [ "${state:0:1}" = Z ] || fail "the program still runs after xscreensaver's exit"
for _ in $(seq 50); do
  kill -0 "$saver_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$saver_pid" 2>/dev/null && fail "xscreensaver did not exit"
[ -z "$(ls -A "$work/tmp")" ] || fail "the program did not end in order: its folder $(ls "$work/tmp") is left"
if grep -qiE "AddressSanitizer|runtime error|Error [0-9]+ saving" "$work/xscreensaver.log"; then
  fail "the program reported a fault"
fi

if [ "$failures" -ne 0 ]; then
  echo "--- xscreensaver's output"
  cat "$work/xscreensaver.log"
  exit 1
fi
echo "PASSED: xscreensaver ran the program and ended it in order"
