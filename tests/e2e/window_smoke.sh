#!/usr/bin/env bash
# window_smoke.sh -- the program in a real window under Xvfb: after a few frames of the start
# picture, a screenshot of what the window shows must be the 4:3 start picture.
#   window_smoke.sh VORTANEX [PNG_CHECK]
# Exits 77 (skipped) when Xvfb is not installed. Without PNG_CHECK, the checker next to the
# program is used, or built from tests/e2e/png_check.cpp.
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "window_smoke.sh VORTANEX [PNG_CHECK]" "$@"
here=$(cd "$(dirname "$0")" && pwd)
require_tools Xvfb
window_session

checker=${2:-$bin/png_check}
if [ ! -x "$checker" ]; then
  checker=$work/png_check
  # shellcheck disable=SC2046
  c++ -std=c++20 -O1 -o "$checker" "$here/png_check.cpp" $(pkg-config --cflags --libs libpng) ||
    fail_now "cannot build the PNG checker"
fi

cat >"$work/script.txt" <<'EOF'
frames 5
screenshot shot.png
EOF

(cd "$work" && SDL_VIDEODRIVER=x11 timeout 60 "$program" --script script.txt \
  >"$work/out.txt" 2>"$work/err.txt")
status=$?
[ "$status" -eq 0 ] ||
  fail_now "the program ended with status $status" "$work/out.txt" "$work/err.txt"
[ -f "$work/shot.png" ] || fail_now "no screenshot was written" "$work/out.txt" "$work/err.txt"
"$checker" "$work/shot.png"
