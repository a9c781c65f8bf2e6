#!/usr/bin/env bash
# export_module.sh -- the export libraries are loaded only by a run that exports: a headless run
# maps none of them, an export loads the export module (and through it libavcodec and cgif), and
# a program without its module says so and exits 2, leaving no output.
#   export_module.sh VORTANEX [PNG_CHECK]
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "export_module.sh VORTANEX [PNG_CHECK]" "$@"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
make_work
export_libraries='/(libavcodec|libavformat|libavutil|libswscale|libcgif|libwebp[a-z]*|export)\.so'
# The paths of the shared objects a run loaded, one a line, as the dynamic loader reports them.
loaded() {  # loaded LOG_PREFIX
  cat "$1".* | sed -n 's/.*calling init: //p'
}
cp "$source_dir/data/gallery/FLIGHT.MOV" "$work/"
printf 'frames 50\nkey Esc\n' >"$work/run.txt"

(cd "$work" && LD_DEBUG=files LD_DEBUG_OUTPUT="$work/headless" "$program" --headless \
  --script run.txt >/dev/null 2>&1)
check "a headless run exits 0" test $? -eq 0
loaded "$work/headless" >"$work/headless.files"
check "... and loads shared objects (the log is read)" grep -q '/libc\.so' "$work/headless.files"
check "... none of them an export library" \
  sh -c "! grep -E '$export_libraries' '$work/headless.files'"

(cd "$work" && LD_DEBUG=files LD_DEBUG_OUTPUT="$work/export" "$program" --export out.gif \
  --export-frames 20 FLIGHT.MOV >/dev/null 2>&1)
check "an export exits 0" test $? -eq 0
check "... writes its GIF" sh -c "head -c 6 '$work/out.gif' | grep -q GIF89a"
loaded "$work/export" >"$work/export.files"
for library in export libavcodec libavformat libswscale libcgif; do
  check "... loads $library" grep -q "/$library\.so" "$work/export.files"
done

# The program alone, without the folder that holds its module.
mkdir "$work/alone"
cp "$program" "$work/alone/vortanex"
(cd "$work" && alone/vortanex --export lost.gif --export-frames 20 FLIGHT.MOV \
  >"$work/alone.out" 2>&1)
check "without its module an export exits 2" test $? -eq 2
check "... says the export module cannot be loaded" \
  grep -q '^vortanex: the export module cannot be loaded (.*export\.so' "$work/alone.out"
check "... and writes nothing" test ! -e "$work/lost.gif"
(cd "$work" && alone/vortanex --headless --script run.txt >/dev/null 2>&1)
check "... while a headless run still works" test $? -eq 0

echo "$failures failed"
[ "$failures" -eq 0 ]
