#!/usr/bin/env bash
# export_module.sh -- the export libraries are loaded only by a run that exports: a headless run
# maps none of them, an export loads the export module (and through it libavcodec and cgif) by
# its path beside the program, and a program without its module, or with a cut one, says so in
# one line and exits 2, leaving no output and no temporary folder. Libraries of the program's
# and the module's names in the folder a run starts in are never loaded.
#   VX_PLANTED_LIBRARY=libplanted_library.so export_module.sh VORTANEX [PNG_CHECK]
# (the build's planted_library: a shared object whose constructor makes $VX_PLANTED_MARK)
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

use_program "VX_PLANTED_LIBRARY=SO export_module.sh VORTANEX [PNG_CHECK]" "$@"
planted=${VX_PLANTED_LIBRARY:?VX_PLANTED_LIBRARY names the build\'s planted_library}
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
check "... loads the module by its path beside the program" \
  grep -qx "$(dirname "$program")/lib/vortanex/export\.so" "$work/export.files"

# A folder holding a library of each name the program and its module link, and an export.so:
# runs started there load none of them (each would leave the mark).
mkdir "$work/planted"
cp "$work/FLIGHT.MOV" "$work/run.txt" "$work/planted/"
names=$(for f in "$program" "$bin"/lib/vortanex/export.so "$bin"/lib/vortanex/window.so; do
  readelf -d "$f"; done | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u)
check "... the program and its modules link libpng and SDL2 (the names are read)" \
  sh -c "echo '$names' | grep -q libpng && echo '$names' | grep -q libSDL2"
for name in $names export.so window.so; do cp "$planted" "$work/planted/$name"; done
mark=$work/planted-ran
(cd "$work/planted" && VX_PLANTED_MARK=$mark "$program" --version >"$work/version.out" 2>&1)
check "a run from a folder of libraries: --version exits 0" test $? -eq 0
check "... prints only the version" grep -qx 'vortanex [0-9.]*' "$work/version.out"
check "... loads none of them" test ! -e "$mark"
(cd "$work/planted" && VX_PLANTED_MARK=$mark "$program" --export out.gif --export-frames 20 \
  FLIGHT.MOV >/dev/null 2>&1)
check "... an export there exits 0" test $? -eq 0
check "... writes its GIF" sh -c "head -c 6 '$work/planted/out.gif' | grep -q GIF89a"
check "... and loads none of them" test ! -e "$mark"
(cd "$work/planted" && VX_PLANTED_MARK=$mark "$program" --headless --script run.txt \
  >/dev/null 2>&1)
check "... a headless run there exits 0 and loads none of them" \
  sh -c "[ $? -eq 0 ] && [ ! -e '$mark' ]"

# The program alone, without the folder that holds its module.
mkdir "$work/alone"
cp "$program" "$work/alone/vortanex"
(cd "$work" && alone/vortanex --export lost.gif --export-frames 20 FLIGHT.MOV \
  >"$work/alone.out" 2>&1)
check "without its module an export exits 2" test $? -eq 2
check "... says the export module cannot be loaded" \
  grep -q '^vortanex: the export module cannot be loaded (.*export\.so' "$work/alone.out"
check "... and writes nothing" test ! -e "$work/lost.gif"
cp "$planted" "$work/export.so"
(cd "$work" && VX_PLANTED_MARK=$mark alone/vortanex --export lost.gif --export-frames 20 \
  FLIGHT.MOV >"$work/alone.out" 2>&1)
check "... also with an export.so in the folder it runs in" test $? -eq 2
check "... which it does not load" test ! -e "$mark"
rm "$work/export.so"
(cd "$work" && alone/vortanex --headless --script run.txt >/dev/null 2>&1)
check "... while a headless run still works" test $? -eq 0

# A cut module: refused with the one line, exit 2, before anything is written, and a gallery
# movie's temporary folder is removed. The cuts: within the ELF header, after it (the program
# headers missing), in the middle, and one byte short of the end of the last segment.
module=$(dirname "$program")/lib/vortanex/export.so
size=$(stat -c %s "$module")
segments_end=0
while read -r type offset _ _ file_size _; do
  [ "$type" = LOAD ] || continue
  end=$((offset + file_size))  # hexadecimal, 0x...
  [ "$end" -gt "$segments_end" ] && segments_end=$end
done < <(readelf -lW "$module")
check "... the module's segments end within it (read from its headers)" \
  sh -c "[ '$segments_end' -gt 0 ] && [ '$segments_end' -le '$size' ]"
mkdir -p "$work/cut/lib/vortanex" "$work/tmp"
cp "$program" "$work/cut/vortanex"
ln -s "$(dirname "$program")/gallery" "$work/cut/gallery"
for cut in 20 64 $((size / 2)) $((segments_end - 1)); do
  head -c "$cut" "$module" >"$work/cut/lib/vortanex/export.so"
  (cd "$work" && TMPDIR=$work/tmp cut/vortanex --export cut.gif --export-frames 20 \
    --gallery flight >"$work/cut.out" 2>&1)
  check "a module cut at $cut bytes: the export exits 2" test $? -eq 2
  check "... with one line" test "$(wc -l <"$work/cut.out")" -eq 1
  check "... saying the module cannot be loaded" \
    grep -q '^vortanex: the export module cannot be loaded (.*export\.so' "$work/cut.out"
  check "... writes nothing" test ! -e "$work/cut.gif"
  check "... and leaves no temporary folder" test -z "$(ls -A "$work/tmp")"
  [ "$(wc -l <"$work/cut.out")" -eq 1 ] || head -5 "$work/cut.out"
done
check "a module cut in a segment is named cut short" \
  grep -q 'export\.so is cut short: [0-9]* bytes of the [0-9]* it maps); exports' "$work/cut.out"

echo "$failures failed"
[ "$failures" -eq 0 ]
