#!/usr/bin/env bash
# same_outputs.sh -- the program built for another processor (WebAssembly under node, aarch64
# under qemu) against the native program: the same scripted runs must give the same dumps, the
# same recorded movie, the same closing text and the same exit code, byte for byte.
#   same_outputs.sh NATIVE_PROGRAM FOREIGN_PROGRAM [EMULATOR ...]
set -u
native=${1:?usage: same_outputs.sh NATIVE FOREIGN [EMULATOR ...]}
foreign=${2:?usage: same_outputs.sh NATIVE FOREIGN [EMULATOR ...]}
shift 2
emulator=("$@")
native=$(cd "$(dirname "$native")" && pwd)/$(basename "$native")
foreign=$(cd "$(dirname "$foreign")" && pwd)/$(basename "$foreign")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A recording through the heaviest effects and every view in both windows, palette orders, the
# program-mode screen and the order list, then its playback.
cat >"$work/record.txt" <<'SCRIPT'
frames 20
key w
frames 12
key PgUp
frames 12
key F8
frames 6
dump-vga star.vga
key F7
frames 6
dump-vga magic.vga
key F4
frames 4
key F9
frames 4
key F2
key s
frames 8
key b
frames 8
key 2
frames 5
key ?
frames 3
key PgDn
key m
frames 10
key F1
dump-text mode.txt
dump-cells mode.cells
key Esc
frames 3
dump-vga record.vga
key Esc
SCRIPT
cat >"$work/play.txt" <<'SCRIPT'
frames 30
dump-vga play30.vga
frames 20000
SCRIPT

failed=0
run() {  # run DIR SCRIPT -- PROGRAM...
  local dir=$1 script=$2
  shift 3
  mkdir -p "$dir"
  (cd "$dir" && "$@" --headless --script "$work/$script" REC.MOV >stdout.txt 2>stderr.txt
   echo $? >exit.txt)
}
for side in native foreign; do
  if [ "$side" = native ]; then cmd=("$native"); else cmd=("${emulator[@]}" "$foreign"); fi
  run "$work/$side" record.txt -- "${cmd[@]}"
  cp "$work/$side/REC.MOV" "$work/$side/recorded.MOV" 2>/dev/null
  run "$work/$side" play.txt -- "${cmd[@]}"
done
for f in star.vga magic.vga mode.txt mode.cells record.vga recorded.MOV play30.vga stdout.txt \
  exit.txt; do
  if [ ! -f "$work/native/$f" ]; then
    echo "FAILED: the native program wrote no $f"
    failed=1
  elif ! cmp -s "$work/native/$f" "$work/foreign/$f"; then
    echo "FAILED: $f differs"
    failed=1
  fi
done
if [ "$(cat "$work/native/exit.txt")" != 0 ]; then
  echo "FAILED: the playback ended with exit code $(cat "$work/native/exit.txt")"
  cat "$work/native/stderr.txt"
  failed=1
fi
[ $failed = 0 ] && echo "same outputs: $(ls "$work/native" | wc -l) files"
exit $failed
