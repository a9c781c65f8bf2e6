#!/usr/bin/env bash
# validate.sh -- the desktop entry, the AppStream metainfo and the manual page through their
# validators; each must pass without a word (and the manual page be filled in).
#   validate.sh desktop|metainfo|man SOURCE_DIR BUILD_DIR
# Exits 77 (skipped) when the validator is not installed.
set -u
what=${1:?usage: validate.sh desktop|metainfo|man SOURCE_DIR BUILD_DIR}
source_dir=${2:?}
build=${3:?}
case $what in
  desktop) tool=desktop-file-validate; command=(desktop-file-validate "$source_dir/data/org.vortanex.vortanex.desktop") ;;
  metainfo) tool=appstreamcli; command=(appstreamcli validate --no-net --pedantic "$source_dir/data/org.vortanex.vortanex.metainfo.xml") ;;
  man) tool=groff; command=(groff -man -ww -z "$build/man/vortanex.6") ;;
  *) echo "unknown: $what"; exit 2 ;;
esac
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "SKIP: $tool is not installed"
  exit 77
fi
output=$("${command[@]}" 2>&1)
status=$?
echo "${command[*]}: exit $status"
[ -n "$output" ] && echo "$output"
if [ "$what" = metainfo ]; then
  # appstreamcli ends with a line of praise; anything else is a finding.
  [ "$status" -eq 0 ] && ! echo "$output" | grep -qE '^[EWIP]:'
elif [ "$what" = man ]; then
  # Every place holder of the page filled in at configure time: the version, the gallery's and the
  # README's folders.
  unfilled=$(grep -nE '@[A-Z_]+@|^\.TH .*"VORTANEX "|^\.IR? *\.?$' "$build/man/vortanex.6")
  [ -n "$unfilled" ] && echo "not filled in: $unfilled"
  [ "$status" -eq 0 ] && [ -z "$output" ] && [ -z "$unfilled" ]
else
  [ "$status" -eq 0 ] && [ -z "$output" ]
fi
