#!/usr/bin/env bash
# runpaths.sh -- every ELF binary under a folder (a build, an install prefix, an unpacked package)
# has a library search path (RUNPATH or RPATH) whose every entry is absolute or anchored at the
# binary's own folder ($ORIGIN): an empty or relative entry searches the folder a run starts in,
# so a library placed there would run inside the program. Each REQUIRED path (relative to the
# folder) must be one of the binaries read, so a folder without them cannot pass.
#   runpaths.sh FOLDER REQUIRED...
set -u
folder=${1:?usage: runpaths.sh FOLDER REQUIRED...}
shift
if ! command -v readelf >/dev/null 2>&1; then
  echo "SKIP: readelf is not installed"
  exit 77
fi
failures=0
read_count=0
declare -A seen
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -c | tr -d ' \n')" = '177ELF' ] || continue
  dynamic=$(readelf -d "$file" 2>/dev/null) || continue
  relative=${file#"$folder"/}
  seen[$relative]=1
  read_count=$((read_count + 1))
  # The lines read "... (RUNPATH)  Library runpath: [a:b]" or "... (RPATH)  Library rpath: [a:b]".
  while IFS= read -r line; do
    list=${line#*: [}
    list=${list%]}
    rest=$list
    while :; do
      entry=${rest%%:*}
      case $entry in
        /* | '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
        *)
          echo "FAILED: $relative: library search path [$list] has the entry '$entry'"
          failures=$((failures + 1))
          ;;
      esac
      [ "$rest" != "${rest#*:}" ] || break  # the last entry
      rest=${rest#*:}
    done
  done < <(printf '%s\n' "$dynamic" | grep -E '\((RUNPATH|RPATH)\)')
done < <(find "$folder" -type f ! -name '*.o' ! -name '*.a' -print0)
for required in "$@"; do
  if [ -z "${seen[$required]:-}" ]; then
    echo "FAILED: $required is not among the binaries read"
    failures=$((failures + 1))
  fi
done
echo "$read_count binaries read, $failures failed"
[ "$failures" -eq 0 ]
