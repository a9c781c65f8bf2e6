#!/usr/bin/env bash
# desktop_actions.sh -- the desktop entry (data/org.vortanex.vortanex.desktop) reaches the show
# and every movie of the gallery: it has an action for the show and one for each gallery movie of
# the gallery's index, in its order, and each action's command, run as the menu runs it (with
# the program under test for "vortanex", in a home of its own), opens a window that plays what
# the action names (its title says so), which ends in order. The entry's own command opens the
# create start in ~/VORTANEX.
#   desktop_actions.sh VORTANEX
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "desktop_actions.sh VORTANEX" "$@"
require_tools Xvfb xdotool
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
entry=$source_dir/data/org.vortanex.vortanex.desktop
window_session
export SDL_VIDEODRIVER=x11
mkdir "$work/home"

# key GROUP KEY: the value of KEY in the entry's group [GROUP].
key() {
  awk -v group="[$1]" -v key="$2" '
    /^\[/ {in_group = ($0 == group); next}
    in_group && index($0, key "=") == 1 {print substr($0, length(key) + 2); exit}' "$entry"
}

# The gallery's movies, in the index's order: NAME FILE.
gallery=$(awk '!/^#/ && NF {print $1, $2}' "$bin/gallery/gallery.txt")
[ -n "$gallery" ] || fail_now "no gallery beside the program"

wanted="show;$(awk '{printf "%s;", $1}' <<<"$gallery")"
actions=$(key "Desktop Entry" Actions)
[ "$actions" = "$wanted" ] && echo "ok: the actions are the show and the gallery: $actions" ||
  fail "the actions are '$actions', not '$wanted'"

# opens COMMAND TITLE_PATTERN: the command, as the menu runs it, opens a window whose title
# matches; SIGTERM (as a session's end) then ends it with exit code 0.
opens() {
  local command=$1 pattern=$2 title=
  local -a words
  read -r -a words <<<"$command"
  [ "${words[0]}" = vortanex ] || fail_now "the command '$command' runs no vortanex"
  (cd "$work" && HOME="$work/home" exec "$program" "${words[@]:1}" >>"$work/out.txt" \
    2>>"$work/err.txt") &
  program_pid=$!
  run_window "$command" "$work/err.txt" || return
  for _ in $(seq 50); do
    title=$(xdotool getwindowname "$window" 2>/dev/null)
    [[ $title =~ $pattern ]] && break
    sleep 0.1
  done
  if [[ $title =~ $pattern ]]; then
    echo "ok: '$command' shows '$title'"
  else
    fail "'$command' shows '$title', not /$pattern/"
  fi
  kill -TERM "$program_pid"
  wait_end
  [ "$status" -eq 0 ] || fail "'$command' ended with $status"
}

opens "$(key "Desktop Entry" Exec)" '^VORTANEX - VTX0001\.MOV - recording'
[ -d "$work/home/VORTANEX" ] || fail "the entry's start made no ~/VORTANEX"
[ "$(key "Desktop Action show" Name)" = "The show" ] || fail "the show's action is not named"
opens "$(key "Desktop Action show" Exec)" '^VORTANEX - show [0-9]+: [a-z]+'
while read -r name file; do
  [ "$(key "Desktop Action $name" Name)" = "Gallery: $name" ] ||
    fail "the action $name is named '$(key "Desktop Action $name" Name)'"
  opens "$(key "Desktop Action $name" Exec)" "^VORTANEX - ${file//./\\.} - playing"
done <<<"$gallery"

if [ "$failures" -ne 0 ]; then
  cat "$work/err.txt"
  exit 1
fi
echo "PASSED: the desktop entry's actions play the show and each gallery movie"
