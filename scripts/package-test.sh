#!/usr/bin/env bash
# The package as a player gets it: build/beamrun_<version>_<arch>.deb unpacked
# into a temporary root (dpkg -x), the tree `make install DESTDIR=` lays out
# compared with it, both validators over the installed files, and the
# unpacked binary started from another folder: --version, then a headless
# one-run autoplay that must find its data through its own location.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb="$build/beamrun_${version}_${arch}.deb"
[ -f "$deb" ] || { echo "FAIL: $deb is missing (make package)"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

dpkg -x "$deb" "$tmp/root"
make -C "$root" --no-print-directory install BUILD="$build" PREFIX=/usr DESTDIR="$tmp/installed" > /dev/null
( cd "$tmp/root" && find . -type f | sort ) > "$tmp/deb.files"
( cd "$tmp/installed" && find . -type f | sort ) > "$tmp/install.files"
diff -u "$tmp/install.files" "$tmp/deb.files" || fail "make install and the package lay out different trees"

share="$tmp/root/usr/share"
for f in usr/bin/beamrun usr/share/applications/beamrun.desktop \
         usr/share/metainfo/com.beamrun.game.metainfo.xml usr/share/beamrun/StageData/Stage_1.json; do
  [ -f "$tmp/root/$f" ] || fail "$f is not in the package"
done
for size in 32 48 64 128 256 512; do
  icon="$share/icons/hicolor/${size}x${size}/apps/beamrun.png"
  [ -f "$icon" ] || fail "no ${size}px icon"
  file "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
    fail "the ${size}px icon is $(file -b "$icon")"
done
desktop-file-validate "$share/applications/beamrun.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$share/metainfo/com.beamrun.game.metainfo.xml" > "$tmp/as.log" ||
  { cat "$tmp/as.log"; fail "appstreamcli validate"; }
grep -q "<release version=\"$version\"" "$share/metainfo/com.beamrun.game.metainfo.xml" ||
  fail "the metadata's release is not $version"

depends=$(dpkg-deb -f "$deb" Depends)
for d in libsdl2-2.0-0 libfontconfig1 libsqlite3-0 fonts-dejavu-core; do
  [[ ",$depends" == *", $d"* || "$depends" == "$d"* ]] || fail "Depends lacks $d: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"

# From another folder, with no hint where the data is.
mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere"
out=$(env -u BEAMRUN_ASSETS "$tmp/root/usr/bin/beamrun" --version)
[ "$out" = "Beamrun $version" ] || fail "--version printed '$out'"
env -u BEAMRUN_ASSETS "$tmp/root/usr/bin/beamrun" --headless --autoplay --runs 1 \
  --save-dir "$tmp/save" > "$tmp/run.out" 2> "$tmp/run.err" || { cat "$tmp/run.err"; fail "the unpacked game did not play"; }
tail -n 1 "$tmp/run.out" | grep -q '"runs":1,' || { cat "$tmp/run.out"; fail "no one-run summary"; }
grep -q '"saved":true' "$tmp/run.out" || fail "the run was not saved"
echo "package $deb: unpacked, validated and played from another folder"
