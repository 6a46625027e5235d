#!/usr/bin/env bash
# Runs the web build's game under node with the desktop's command line, on the
# real files: scripts/web-node.sh --headless --frames 600 --events out.jsonl
# (BUILD_WEB picks the build folder; make web builds it).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
js=${BUILD_WEB:-$here/build-web}/beamrun-node.js
if [ ! -f "$js" ]; then
  echo "web-node: $js is missing; run 'make web' first" >&2
  exit 2
fi
# The game's data from this tree unless BEAMRUN_ASSETS names another.
export BEAMRUN_ASSETS=${BEAMRUN_ASSETS:-$here/assets}
# Node 20's fetch would make emscripten's loader fetch the .wasm instead of reading it.
exec node --no-experimental-fetch "$js" "$@"
