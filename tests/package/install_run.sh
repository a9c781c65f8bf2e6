#!/usr/bin/env bash
# install_run.sh -- `cmake --install` into a temporary prefix, then whole runs of the built and
# of the installed program: the version, the gallery's list, a gallery movie played to its end
# and exported, the installed binaries' library search paths, and the desktop entry's command
# working in ~/VORTANEX.
#   install_run.sh BUILD_DIR SOURCE_DIR VERSION
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

build=${1:?usage: install_run.sh BUILD_DIR SOURCE_DIR VERSION}
source_dir=${2:?}
version=${3:?}
make_work

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail_now "cmake --install" "$work/install.log"
app_id=org.vortanex.vortanex
for f in bin/vortanex share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
  share/man/man6/vortanex.6.gz share/doc/vortanex/README.md share/doc/vortanex/copyright \
  share/vortanex/gallery/gallery.txt share/xscreensaver/config/vortanex.xml; do
  check "installs $f" test -f "$prefix/$f"
done

module=$(cd "$prefix" && find . -path '*/vortanex/export.so' | sed 's|^\./||' | head -1)
check "installs the export module (under lib)" sh -c "echo '$module' | grep -q '^lib/'"
window_module=$(dirname "$module")/window.so
check "installs the window module beside it" test -f "$prefix/$window_module"
check "each installed binary searches no folder a run starts in" \
  "$source_dir/tests/package/runpaths.sh" "$prefix" bin/vortanex "$module" "$window_module"

# The screensaver's hack, where xscreensaver runs hacks from, is the installed program; each
# option its description gives the hack's command line is one the program takes (--help after
# them parses them first and refuses a bad one).
hack=$prefix/libexec/xscreensaver/vortanex
check "the hack is the installed program" test "$(readlink -f "$hack")" = "$(readlink -f "$prefix/bin/vortanex")"
check "the hack runs" sh -c "'$hack' --version | grep -qx 'vortanex $version'"
description=$prefix/share/xscreensaver/config/vortanex.xml
check "the description names the hack" grep -q '<screensaver name="vortanex"' "$description"
command_arg=$(sed -n 's/.*<command arg="\([^"]*\)".*/\1/p' "$description")
check "the description starts the hack with --root" test "$command_arg" = "--root"
# Each option as xscreensaver fills it in: a slider with its low, high and default value.
options=$(awk '/<number /,/\/>/' "$description" | tr '\n' ' ' | sed 's|/>|/>\n|g')
while read -r option; do
  [ -n "$option" ] || continue
  arg=$(echo "$option" | sed -n 's/.* arg="\([^"]*\)".*/\1/p')
  for key in low high default; do
    value=$(echo "$option" | sed -n "s/.* $key=\"\([^\"]*\)\".*/\1/p")
    check "the program takes $command_arg ${arg/\%/$value}" \
      sh -c "'$hack' $command_arg ${arg/\%/$value} --help >/dev/null"
  done
done <<<"$options"
# A text option with a value typed in.
for arg in $(sed -n 's/.*<string [^>]* arg="\([^"% ]*\) %".*/\1/p' "$description"); do
  check "the program takes $command_arg $arg 42" sh -c "'$hack' $command_arg $arg 42 --help >/dev/null"
done
# A check box, set, alone and with a seed.
for arg in $(sed -n 's/.*<boolean [^>]* arg-set="\([^"]*\)".*/\1/p' "$description"); do
  check "the program takes $command_arg $arg" sh -c "'$hack' $command_arg $arg --help >/dev/null"
  check "the program takes $command_arg $arg --attract 42" \
    sh -c "'$hack' $command_arg $arg --attract 42 --help >/dev/null"
done
check "the description has the speed option" grep -q 'arg="--fps %"' "$description"
check "the description has the seed option" grep -q 'arg="--attract %"' "$description"
check "the description has the composed movies option" \
  grep -q 'arg-set="--composed-only"' "$description"
if grep -q '^VX_ICONS:BOOL=ON' "$build/CMakeCache.txt"; then
  for size in 16 22 24 32 48 64 128 256 512; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/vortanex.png
    check "icon ${size}x${size} is a ${size} x ${size} PNG" \
      sh -c "file '$icon' | grep -q 'PNG image data, $size x $size'"
  done
fi
for movie in $(awk '!/^#/ && NF { print $2; if ($3 != "-") print $3; if ($4 != "-") print $4 }' \
  "$source_dir/data/gallery/gallery.txt"); do
  check "installs the gallery's $movie" cmp -s "$source_dir/data/gallery/$movie" \
    "$prefix/share/vortanex/gallery/$movie"
done

names=$(awk '!/^#/ && NF { print $1 }' "$source_dir/data/gallery/gallery.txt")
shortest=fades
printf 'frames 20000\n' >"$work/play.txt"
for program in "$build/vortanex" "$prefix/bin/vortanex"; do
  kind=built
  [ "$program" = "$prefix/bin/vortanex" ] && kind=installed
  check "$kind: --version prints $version" \
    sh -c "[ \"\$('$program' --version)\" = 'vortanex $version' ]"
  "$program" --gallery >"$work/list.txt" 2>&1
  check "$kind: --gallery exits 0" test $? -eq 0
  for name in $names; do
    check "$kind: --gallery lists $name" grep -q "^  $name  " "$work/list.txt"
  done
  (cd "$work" && "$program" --headless --script play.txt --gallery $shortest >"$work/out.txt" 2>&1)
  check "$kind: --gallery $shortest plays to its end" test $? -eq 0
  frames=$(awk '$1 == "# frame," { next } /^[0-9]/ { n = $1 } END { print n }' \
    "$source_dir/tests/golden/hashes/gallery/$shortest.hashes")
  check "$kind: all $frames frames computed" grep -q "Computed images: $frames\$" "$work/out.txt"
  "$program" --gallery no-such-movie >"$work/err.txt" 2>&1
  check "$kind: an unknown gallery name exits 2" test $? -eq 2
  check "$kind: ... and says how to list them" grep -q -- "--gallery lists them" "$work/err.txt"
done

# A user plays the installed gallery, which is root's and read-only for them (run as root, the
# check runs the program as the user nobody).
if [ "$(id -u)" -eq 0 ] && command -v runuser >/dev/null; then
  mkdir "$work/user"
  cp "$work/play.txt" "$work/user/play.txt"
  chmod 755 "$work" "$work/user"
  (cd "$work/user" && runuser -u nobody -- "$prefix/bin/vortanex" --headless --script play.txt \
    --gallery $shortest >"$work/out.txt" 2>&1)
  check "a user: --gallery $shortest plays to its end" test $? -eq 0
  check "a user: all $frames frames computed" grep -q "Computed images: $frames\$" "$work/out.txt"
fi

"$prefix/bin/vortanex" --export "$work/flight.gif" --export-frames 20 --gallery flight \
  >/dev/null 2>&1
check "installed: --export --gallery writes a GIF" sh -c "file '$work/flight.gif' | grep -q GIF"

# The desktop entry's command, with a script instead of a user (read from where the command was
# given): the movie is saved in ~/VORTANEX, which the first start made.
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/$app_id.desktop")
read -r -a command <<<"$exec_line"
check "the menu entry runs vortanex" test "${command[0]}" = vortanex
check "the menu entry claims no file type" \
  sh -c "! grep -q '^MimeType' '$prefix/share/applications/$app_id.desktop'"
mkdir "$work/home"
printf 'frames 5\nkey q\nframes 5\nkey Esc\n' >"$work/record.txt"
(cd "$work" && HOME=$work/home PATH=$prefix/bin:$PATH "${command[@]}" --headless \
  --script record.txt NEW.MOV >/dev/null 2>&1)
check "the menu entry's command exits 0" test $? -eq 0
check "... made ~/VORTANEX and saved the movie there" test -f "$work/home/VORTANEX/NEW.MOV"
(HOME=$work/home/VORTANEX/NEW.MOV "$prefix/bin/vortanex" --desktop --headless \
  --script "$work/record.txt" >"$work/err.txt" 2>&1)
check "a home folder that cannot hold VORTANEX exits 1" test $? -eq 1

echo "$failures failed"
[ "$failures" -eq 0 ]
