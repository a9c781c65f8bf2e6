#!/usr/bin/env bash
# screensaver_root.sh -- `vortanex --root` on the screen's root window, as from a terminal: it
# draws the show over the root window's background, and when it ends (SIGTERM, as the
# screensaver ends its hacks) the root window shows its own background again, pixel for pixel as
# before the run, not the last picture. The same for a window of another program's (--window-id):
# it is cleared to its own background.
#   screensaver_root.sh VORTANEX
# Exits 77 (skipped) when Xvfb is not installed. window_probe and foreign_window are taken from
# beside the program.
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "screensaver_root.sh VORTANEX" "$@"
require_helpers window_probe foreign_window
require_tools Xvfb
test_cleanup() {
  [ -n "${COPROC_PID:-}" ] && kill "$COPROC_PID" 2>/dev/null
}
window_session
export TMPDIR=$work/tmp
mkdir "$TMPDIR"

# shows_until_end NAME WINDOW ARGS...: the run draws into WINDOW (its pixels change from what
# they were), ends on SIGTERM with exit code 0, and WINDOW's pixels are then those from before.
shows_until_end() {
  local name=$1 target=$2 changed=
  shift 2
  "$bin/window_probe" "$target" "$work/$name-before.png" >/dev/null ||
    fail_now "$name: the window cannot be read"
  (cd "$work" && exec timeout 60 "$program" "$@" >"$work/$name.out" 2>"$work/$name.err") &
  program_pid=$!
  for _ in $(seq 60); do
    sleep 0.5
    "$bin/window_probe" "$target" "$work/$name-during.png" >/dev/null || continue
    if ! cmp -s "$work/$name-before.png" "$work/$name-during.png"; then
      changed=1
      break
    fi
  done
  [ -n "$changed" ] || fail "$name: the run drew nothing into the window"
  [ -n "$changed" ] && cp "$work/$name-during.png" "${VX_SCREENSHOTS:-$work}/" 2>/dev/null
  kill -TERM "$program_pid"
  wait_end
  [ "$status" -eq 0 ] || fail "$name: exit code $status: $(cat "$work/$name.err")"
  "$bin/window_probe" "$target" "$work/$name-after.png" >/dev/null ||
    fail_now "$name: the window cannot be read after the run"
  if cmp -s "$work/$name-before.png" "$work/$name-after.png"; then
    echo "ok: $name: the window shows its background again after the run"
  else
    fail "$name: the window keeps a picture of the run after its end"
  fi
}

# window W H: a window of another client's at (0, 0); sets window (its id).
window() {
  coproc "$bin/foreign_window" "$1" "$2"
  read -r window <&"${COPROC[0]}"
}
close_window() {
  exec {COPROC[1]}>&-
  wait "$COPROC_PID" 2>/dev/null
}

# The root window of an X server without a desktop: its background is the server's own pattern.
# Another client stays connected meanwhile, as a desktop's do: the server, left without clients,
# would start afresh and paint its root window anew by itself. Each renderer.
for renderer in software opengl; do
  window 1 1
  SDL_RENDER_DRIVER=$renderer shows_until_end "root-$renderer" root --root --fps 10 --attract 5
  close_window
done

# Another program's window, with a background of its own (foreign_window's).
window 640 400
shows_until_end window-id "$window" --window-id "$window" --fps 10 --attract 5
close_window

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "PASSED: --root and --window-id leave the window as it was before the run"
