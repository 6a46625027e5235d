#!/usr/bin/env bash
# Builds the browser build into build-web/: index.html, beamrun.js, beamrun.wasm
# and beamrun.data (the stage data and the fonts, cut to the characters the
# game shows), plus beamrun-node.js for scripts/web-node.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-web}
jobs=${JOBS:-$(nproc)}
# Debian's emscripten finds its acorn module only through Debian's node path.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs:/usr/lib/nodejs}

# SQLite's source and the test harness, exactly as the lockfile pins them.
bash scripts/web-npm.sh

mkdir -p "$out/pack/fonts"
rm -rf "$out/pack/assets" && cp -r assets "$out/pack/assets"
bash scripts/web-fonts.sh "$out/pack/fonts"
cat "$out/pack/fonts"/*.ttf "$out/pack/assets"/*/* | sha1sum > "$out/pack/stamp.new"
cmp -s "$out/pack/stamp.new" "$out/pack/stamp" 2>/dev/null || mv "$out/pack/stamp.new" "$out/pack/stamp"
rm -f "$out/pack/stamp.new"

if [ ! -f "$out/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DBEAMRUN_WERROR=ON \
    -DCMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-}" \
    -DCMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-}" >/dev/null
else
  cmake "$out" >/dev/null  # new targets and files; the toolchain stays cached
fi
cmake --build "$out" -j "$jobs" --target beamrun beamrun_node text_sizes
cp web/index.html "$out/index.html"
