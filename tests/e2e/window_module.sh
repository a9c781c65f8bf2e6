#!/usr/bin/env bash
# window_module.sh -- the window's libraries are loaded only by a run that opens a window: a
# headless run, --help, --version and an export map none of SDL, Xlib or the window module (a
# headless run at most 12 shared objects in all); a window run loads the window module by its path
# beside the program, and SDL through it; a program without its window module, or with a cut
# one, says so in one line and exits 1, while its headless runs work as before.
#   window_module.sh VORTANEX [PNG_CHECK]
# Exits 77 (skipped) when Xvfb is not installed.
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "window_module.sh VORTANEX [PNG_CHECK]" "$@"
require_tools Xvfb readelf
window_session
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
window_libraries='/(libSDL2[-.0-9a-z]*|libX11[-a-z]*|libxcb[-a-z]*|window)\.so'
# The paths of the shared objects a run loaded, one a line, as the dynamic loader reports them.
loaded() {  # loaded LOG_PREFIX
  cat "$1".* | sed -n 's/.*calling init: //p' | sort -u
}
cp "$source_dir/data/gallery/FLIGHT.MOV" "$work/"
printf 'frames 20\nkey Esc\n' >"$work/run.txt"

(cd "$work" && LD_DEBUG=files LD_DEBUG_OUTPUT="$work/headless" "$program" --headless \
  --script run.txt >/dev/null 2>&1)
check "a headless run exits 0" test $? -eq 0
loaded "$work/headless" >"$work/headless.files"
check "... and loads shared objects (the log is read)" grep -q '/libc\.so' "$work/headless.files"
check "... none of the window's" sh -c "! grep -E '$window_libraries' '$work/headless.files'"
count=$(wc -l <"$work/headless.files")
check "... $count shared objects in all, at most 12" test "$count" -le 12
[ "$count" -le 12 ] || cat "$work/headless.files"
# (An export's video libraries bring Xlib along, never SDL or the window module.)
for run in --help --version "--export out.gif --export-frames 5 FLIGHT.MOV"; do
  name=$(echo "$run" | cut -c3-8)
  # shellcheck disable=SC2086
  (cd "$work" && LD_DEBUG=files LD_DEBUG_OUTPUT="$work/$name" "$program" $run >/dev/null 2>&1)
  check "$run exits 0" test $? -eq 0
  loaded "$work/$name" >"$work/$name.files"
  check "... and loads neither SDL nor the window module" \
    sh -c "grep -q '/libc\.so' '$work/$name.files' && ! grep -E '/(libSDL2[-.0-9a-z]*|window)\.so' '$work/$name.files'"
done
check "the program itself links neither SDL nor Xlib" \
  sh -c "! readelf -d '$program' | grep -E 'NEEDED.*(SDL|X11)'"

(cd "$work" && SDL_VIDEODRIVER=x11 LD_DEBUG=files LD_DEBUG_OUTPUT="$work/window" timeout 60 \
  "$program" --script run.txt >"$work/window.out" 2>&1)
check "a window run exits 0" test $? -eq 0
loaded "$work/window" >"$work/window.files"
check "... loads the window module by its path beside the program" \
  grep -qx "$bin/lib/vortanex/window\.so" "$work/window.files"
check "... and SDL with it" grep -q '/libSDL2' "$work/window.files"

# The program without its window module: a window run says why in one line and exits 1; a
# headless run goes on as before.
copy_program "$work/alone" export.so
(cd "$work" && SDL_VIDEODRIVER=x11 timeout 60 alone/vortanex --script run.txt \
  >"$work/alone.out" 2>"$work/alone.err")
check "without its window module a window run exits 1" test $? -eq 1
check "... with one line" test "$(wc -l <"$work/alone.err")" -eq 1
check "... saying the window module cannot be loaded" \
  grep -q '^vortanex: the window module cannot be loaded (.*window\.so.*); the window needs it' \
  "$work/alone.err"
check "... and runs nothing" test ! -s "$work/alone.out"
(cd "$work" && alone/vortanex --headless --script run.txt >"$work/alone.out" 2>&1)
check "... while a headless run exits 0" test $? -eq 0
check "... and runs to its end" grep -q "Computed images" "$work/alone.out"

# A cut window module: refused before it is mapped, with the one line, exit 1.
module=$bin/lib/vortanex/window.so
size=$(stat -c %s "$module")
segments_end=0
while read -r type offset _ _ file_size _; do
  [ "$type" = LOAD ] || continue
  end=$((offset + file_size))  # hexadecimal, 0x...
  [ "$end" -gt "$segments_end" ] && segments_end=$end
done < <(readelf -lW "$module")
check "the window module's segments end within it (read from its headers)" \
  sh -c "[ '$segments_end' -gt 0 ] && [ '$segments_end' -le '$size' ]"
copy_program "$work/cut" export.so
for cut in 64 $((size / 2)) $((segments_end - 1)); do
  head -c "$cut" "$module" >"$work/cut/lib/vortanex/window.so"
  (cd "$work" && SDL_VIDEODRIVER=x11 timeout 60 cut/vortanex --script run.txt \
    >"$work/cut.out" 2>&1)
  check "a window module cut at $cut bytes: the window run exits 1" test $? -eq 1
  check "... with one line saying the window module cannot be loaded" sh -c \
    "[ \"\$(wc -l <'$work/cut.out')\" -eq 1 ] && grep -q '^vortanex: the window module cannot be loaded (.*window\.so' '$work/cut.out'"
done

echo "$failures failed"
[ "$failures" -eq 0 ]
