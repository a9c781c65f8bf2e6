#!/usr/bin/env bash
# deb_package.sh -- `cpack -G DEB` of the build into a temporary folder: the package's control
# fields, its files under /usr, the packaged program finding its export module, its binaries'
# library search paths, and lintian without errors (where lintian is installed).
#   deb_package.sh BUILD_DIR VERSION
# Exits 77 (skipped) when cpack or dpkg-deb is missing.
set -u
# shellcheck source=SCRIPTDIR/../test_support.bash
source "$(dirname "$0")/../test_support.bash"

build=${1:?usage: deb_package.sh BUILD_DIR VERSION}
version=${2:?}
require_tools cpack dpkg-deb dpkg-shlibdeps
make_work

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  fail_now "cpack" "$work/cpack.log"
deb=$(ls "$work"/*.deb 2>/dev/null | head -1)
check "cpack made a .deb" test -n "$deb"
[ -n "$deb" ] || exit 1
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"

field() { dpkg-deb -f "$deb" "$1"; }
check "Package: vortanex" test "$(field Package)" = vortanex
check "Version: $version" test "$(field Version)" = "$version"
check "Architecture: $(dpkg --print-architecture)" test "$(field Architecture)" = "$(dpkg --print-architecture)"
check "Section: graphics" test "$(field Section)" = graphics
check "Maintainer is the project's own" test "$(field Maintainer)" = \
  "VORTANEX maintainers <maintainers@vortanex.invalid>"
depends=$(field Depends)
# The export libraries are the export module's, which the program loads when it exports, SDL2
# the window module's.
for library in libsdl2-2.0-0 libavcodec libavformat libswscale libpng16-16 libcgif0 libc6 \
  libstdc++6; do
  check "Depends names $library (worked out from the binaries)" \
    sh -c "echo '$depends' | grep -q '$library'"
done
check "a description of more than its summary" test "$(field Description | wc -l)" -gt 3

dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/files.txt"
module=$(grep -xE '\./usr/lib/(.*/)?vortanex/export\.so' "$work/files.txt")
check "contains the export module under /usr/lib" test -n "$module"
window_module=$(dirname "$module")/window.so
check "contains the window module beside it" grep -qx "$window_module" "$work/files.txt"
for f in ./usr/bin/vortanex ./usr/share/applications/org.vortanex.vortanex.desktop \
  ./usr/share/metainfo/org.vortanex.vortanex.metainfo.xml ./usr/share/man/man6/vortanex.6.gz \
  ./usr/share/doc/vortanex/copyright ./usr/share/doc/vortanex/changelog.gz \
  ./usr/share/vortanex/gallery/gallery.txt ./usr/libexec/xscreensaver/vortanex \
  ./usr/share/xscreensaver/config/vortanex.xml; do
  check "contains $f" grep -qx "$f" "$work/files.txt"
done
check "nothing outside /usr" sh -c "! grep -v '^\./usr/' '$work/files.txt' | grep -vqx './'"

# The packaged program, unpacked anywhere, finds its module: an export works.
dpkg-deb -x "$deb" "$work/root"
check "each packaged binary searches no folder a run starts in" \
  "$(dirname "$0")/runpaths.sh" "$work/root" usr/bin/vortanex "${module#./}" "${window_module#./}"
(cd "$work" && root/usr/bin/vortanex --export out.gif --export-frames 5 --gallery flight \
  >"$work/export.txt" 2>&1)
check "the packaged program exports a GIF" sh -c "head -c 6 '$work/out.gif' | grep -q GIF89a"
[ -s "$work/out.gif" ] || cat "$work/export.txt"
# ... and its window module: without a display the window's own reason, not the module's.
(cd "$work" && env -u DISPLAY root/usr/bin/vortanex >"$work/window.txt" 2>&1)
check "the packaged program loads its window module (no display: exit 1, the window says so)" \
  sh -c "[ $? -eq 1 ] && grep -q '^vortanex: cannot open a window: no display' '$work/window.txt'"
# xscreensaver's hack is the packaged program.
check "the hack links to /usr/bin/vortanex" \
  test "$(readlink -f "$work/root/usr/libexec/xscreensaver/vortanex")" = "$work/root/usr/bin/vortanex"

if command -v lintian >/dev/null 2>&1; then
  lintian --allow-root --fail-on error "$deb" >"$work/lintian.txt" 2>&1
  status=$?
  cat "$work/lintian.txt"
  check "lintian finds no error" test "$status" -eq 0
else
  echo "lintian is not installed: not run"
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
