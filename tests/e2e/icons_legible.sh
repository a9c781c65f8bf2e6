#!/usr/bin/env bash
# icons_legible.sh -- the icons the build made (icons/hicolor/NxN/apps/vortanex.png beside the
# program) are legible at every size, 16 and 48 pixels among them: little of each is near black
# and its shapes stand apart (tools/icon_measure.py, whose measure chose their frame).
#   icons_legible.sh VORTANEX
# Exits 77 (skipped) where the build makes no icons (VX_ICONS off) or python3 is not installed.
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "icons_legible.sh VORTANEX" "$@"
require_tools python3
measure=$(cd "$(dirname "$0")/../.." && pwd)/tools/icon_measure.py
icons=()
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$bin/icons/hicolor/${size}x${size}/apps/vortanex.png
  [ -f "$icon" ] && icons+=("$icon")
done
if [ "${#icons[@]}" -eq 0 ]; then
  echo "SKIP: this build makes no icons"
  exit 77
fi
for size in 16 48; do
  [ -f "$bin/icons/hicolor/${size}x${size}/apps/vortanex.png" ] || fail "no ${size} pixel icon"
done
python3 "$measure" check "${icons[@]}" || fail "an icon is not legible"
[ "$failures" -eq 0 ] || exit 1
echo "PASSED: the icons are legible at every size"
