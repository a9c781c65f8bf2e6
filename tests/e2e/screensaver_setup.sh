#!/usr/bin/env bash
# screensaver_setup.sh -- `vortanex --screensaver-setup` with Debian's xscreensaver under Xvfb,
# as an unprivileged user: in a fresh home (no ~/.xscreensaver) it writes the file, and in a home
# whose ~/.xscreensaver xscreensaver-settings wrote (fixtures/xscreensaver/) it adds the one line
# while xscreensaver runs, keeping the file as it was beside it; each time it names the number
# under which `xscreensaver-command -select` shows VORTANEX, and that select then runs the program,
# whose picture is on the screen. Run again, it changes nothing.
#   screensaver_setup.sh VORTANEX
# Run as root, it runs everything as the user nobody, with home folders of its own. Exits 77
# (skipped) when Xvfb or xscreensaver is not installed. window_probe is taken from beside the
# program.
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "screensaver_setup.sh VORTANEX" "$@"
probe=$bin/window_probe
fixture=$(cd "$(dirname "$0")" && pwd)/fixtures/xscreensaver/written-by-settings
require_helpers window_probe
require_tools Xvfb xscreensaver xscreensaver-command
saver_pid=
home=
as_user=()
test_cleanup() {
  stop_saver
}
make_work
chmod 755 "$work"

# The program and its gallery where the user can run them, whatever folder the build is in.
mkdir -p "$work/bin" "$work/tmp"
copy_program "$work/bin" window.so
cp -r "$bin/gallery" "$work/bin/gallery"
if [ "$(id -u)" -eq 0 ]; then
  require_tools runuser
  # The program opens its files for reading and writing, the gallery's too.
  chown -R nobody "$work/tmp" "$work/bin/gallery"
  as_user=(runuser -u nobody --)
fi

start_xvfb "$work"
export DISPLAY=$xvfb_display

# as_user_in HOME CMD...: CMD as the user, in that home, the program under test on the PATH.
as_user_in() {
  local in=$1
  shift
  "${as_user[@]}" env HOME="$in" DISPLAY="$DISPLAY" PATH="$work/bin:$PATH" TMPDIR="$work/tmp" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$@"
}

# new_home NAME: a fresh home folder of the user's (sets home).
new_home() {
  home=$work/$1
  mkdir "$home"
  [ "$(id -u)" -eq 0 ] && chown nobody "$home"
}

start_saver() {
  as_user_in "$home" xscreensaver -no-splash -verbose >"$home.log" 2>&1 &
  saver_pid=$!
  # xscreensaver takes commands once it has started.
  for _ in $(seq 50); do
    as_user_in "$home" xscreensaver-command -version >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  fail_now "xscreensaver does not take commands" "$home.log"
}

stop_saver() {
  [ -n "$saver_pid" ] || return 0
  if kill -0 "$saver_pid" 2>/dev/null; then
    as_user_in "$home" xscreensaver-command -exit >/dev/null 2>&1
    for _ in $(seq 50); do
      kill -0 "$saver_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$saver_pid" 2>/dev/null
  fi
  wait "$saver_pid" 2>/dev/null
  saver_pid=
  # The screen fades back and settles before the next xscreensaver starts.
  sleep 2
}

# setup NAME: the set-up as the user; its output in NAME.out, and the number it names in number.
setup() {
  if ! as_user_in "$home" vortanex --screensaver-setup >"$work/$1.out" 2>"$work/$1.err"; then
    fail_now "$1: the set-up failed" "$work/$1.out" "$work/$1.err"
  fi
  cat "$work/$1.out"
  number=$(sed -n 's/^ *xscreensaver-command -select \([0-9][0-9]*\)$/\1/p' "$work/$1.out")
  [ -n "$number" ] || fail_now "$1: the set-up names no number to select" "$work/$1.out"
}

# shows_program NAME: xscreensaver-command -select $number runs the program, whose picture (the
# show) is then on the screen: the 4:3 picture of the 1280 x 1024 screen, within (0, 32) to
# (1280, 992).
shows_program() {
  local name=$1 hack= shown= picture= x y w h
  as_user_in "$home" xscreensaver-command -select "$number" >>"$work/command.log" 2>&1 ||
    fail_now "$name: xscreensaver-command -select $number was refused" "$work/command.log"
  for _ in $(seq 80); do
    sleep 0.5
    if [ -z "$hack" ]; then
      for pid in $(ps -u "$(as_user_in "$home" id -u)" -o pid=); do
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$work/bin/vortanex" ] && hack=$pid
      done
    fi
    [ -n "$hack" ] || continue
    picture=$("$probe" root "$work/$name.png" | awk '/^picture/ {print $2, $3, $4, $5}')
    read -r x y w h <<<"${picture:-0 0 0 0}"
    if [ "${w:-0}" -ge 200 ] && [ "$y" -ge 32 ] && [ $((y + h)) -le 992 ] && [ "$x" -ge 0 ]; then
      shown=1
      break
    fi
  done
  if [ -z "$hack" ]; then
    fail "$name: -select $number did not run the program"
    grep forked "$home.log"
  elif [ -z "$shown" ]; then
    fail "$name: the program's picture is not on the screen (picture ${picture:-none})"
  else
    cp "$work/$name.png" "${VX_SCREENSHOTS:-$work}/screensaver-setup-$name.png" 2>/dev/null
    echo "ok: $name: -select $number runs the program (pid $hack), its picture $picture"
  fi
}

# ---- A fresh home: no ~/.xscreensaver --------------------------------------------------------

new_home fresh
setup fresh
grep -q "^Wrote $home/.xscreensaver with VORTANEX (vortanex --root)" "$work/fresh.out" ||
  fail "fresh: the set-up does not say it wrote the file"
[ "$number" = 1 ] || fail "fresh: VORTANEX is number $number, not 1"
grep -qx $'programs:\tvortanex --root' "$home/.xscreensaver" ||
  fail "fresh: no programs list of VORTANEX in the file: $(cat "$home/.xscreensaver")"
[ -e "$home/.xscreensaver.before-vortanex" ] && fail "fresh: a file was kept where there was none"
start_saver
shows_program fresh
stop_saver
cp "$home/.xscreensaver" "$work/fresh.after"
setup fresh-again
grep -q "lists VORTANEX already; nothing changed" "$work/fresh-again.out" ||
  fail "fresh: the second set-up does not say that nothing changed"
cmp -s "$home/.xscreensaver" "$work/fresh.after" || fail "fresh: the second set-up changed the file"

# ---- A home with xscreensaver-settings' file, set up while xscreensaver runs --------------------

new_home settings
cp "$fixture" "$home/.xscreensaver"
[ "$(id -u)" -eq 0 ] && chown nobody "$home/.xscreensaver"
start_saver
setup settings
grep -q "^Added VORTANEX (vortanex --root) to the screensavers of $home/.xscreensaver;" \
  "$work/settings.out" || fail "settings: the set-up does not say it added the entry"
cmp -s "$home/.xscreensaver.before-vortanex" "$fixture" ||
  fail "settings: the file kept beside is not the file as it was"
# One line more, and nothing else changed.
added=$(diff "$fixture" "$home/.xscreensaver" | grep -c '^>')
removed=$(diff "$fixture" "$home/.xscreensaver" | grep -c '^<')
[ "$added" -eq 1 ] && [ "$removed" -eq 0 ] ||
  fail "settings: the file changed by more than one line: $(diff "$fixture" "$home/.xscreensaver")"
diff "$fixture" "$home/.xscreensaver" | grep -qx '>   vortanex --root \\n\\' ||
  fail "settings: not the entry's line: $(diff "$fixture" "$home/.xscreensaver")"
# The entry comes after every one of the list, those turned off included.
entries=$(awk '/^programs:/ {on = 1; next} on && /\\n\\?$/ {n++} on && !/\\$/ {exit} END {print n}' \
  "$fixture")
[ "$number" -eq $((entries + 1)) ] || fail "settings: number $number for a list of $entries"
shows_program settings
stop_saver

if [ "$failures" -ne 0 ]; then
  echo "--- xscreensaver's output"
  cat "$work"/*.log
  exit 1
fi
echo "PASSED: the set-up puts VORTANEX into xscreensaver's list, and xscreensaver shows it"
