#!/usr/bin/env bash
# The gallery's composer script, which reads the order codes from data/order_codes.txt, writes the
# committed gallery byte for byte: every file it writes is in data/gallery and equal to it, and
# every movie of the gallery's index is one of them.
set -euo pipefail
source_dir="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
python3 "$source_dir/tools/compose_gallery.py" --out "$out" >/dev/null
status=0
for f in "$out"/*; do
  if ! cmp "$f" "$source_dir/data/gallery/$(basename "$f")"; then status=1; fi
done
for movie in "$source_dir"/data/gallery/*.MOV; do
  [ -f "$out/$(basename "$movie")" ] || { echo "not written: $(basename "$movie")"; status=1; }
done
exit "$status"
