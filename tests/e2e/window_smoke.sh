#!/usr/bin/env bash
# window_smoke.sh -- the program in a real window under Xvfb: after a few frames of the start
# picture, a screenshot of what the window shows must be the 4:3 start picture.
#   window_smoke.sh VORTANEX [PNG_CHECK]
# Exits 77 (skipped) when Xvfb is not installed. Without PNG_CHECK, the checker next to the
# program is used, or built from tests/e2e/png_check.cpp.
set -u
# shellcheck source=lib/xvfb.bash
source "$(dirname "$0")/lib/xvfb.bash"

program=${1:?usage: window_smoke.sh VORTANEX [PNG_CHECK]}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIP: Xvfb is not installed, no window can be opened"
  exit 77
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

checker=${2:-$(dirname "$program")/png_check}
if [ ! -x "$checker" ]; then
  checker=$work/png_check
  # shellcheck disable=SC2046
  if ! c++ -std=c++20 -O1 -o "$checker" "$here/png_check.cpp" $(pkg-config --cflags --libs libpng); then
    echo "FAILED: cannot build the PNG checker"
    exit 1
  fi
fi

start_xvfb "$work"
display=$xvfb_display

cat >"$work/script.txt" <<'EOF'
frames 5
screenshot shot.png
EOF

# The window system's libraries keep some memory until the process ends; the unit tests guard
# the program's own allocations.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
(cd "$work" && DISPLAY=$display SDL_VIDEODRIVER=x11 timeout 60 "$program" --script script.txt \
  >"$work/out.txt" 2>"$work/err.txt")
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAILED: the program ended with status $status"
  cat "$work/out.txt" "$work/err.txt"
  exit 1
fi
if [ ! -f "$work/shot.png" ]; then
  echo "FAILED: no screenshot was written"
  cat "$work/out.txt" "$work/err.txt"
  exit 1
fi
"$checker" "$work/shot.png"
