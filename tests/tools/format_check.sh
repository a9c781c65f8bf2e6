#!/usr/bin/env bash
# format_check.sh -- every C++ source of the project (not third_party/) as clang-format writes it
# (.clang-format at the root): the files that differ, with the lines, and exit 1.
#   format_check.sh SOURCE_DIR
set -euo pipefail
cd "${1:?usage: format_check.sh SOURCE_DIR}"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files -- '*.cpp' '*.h' ':!:third_party/*')
else
  files=$(find bench fuzz src tests tools -name '*.cpp' -o -name '*.h' 2>/dev/null | sort)
fi
[ -n "$files" ] || { echo "format_check: no sources found" >&2; exit 1; }
# shellcheck disable=SC2086
clang-format --dry-run -Werror $files
