#!/usr/bin/env bash
# The browser build's figures (make bench runs them after the desktop's).
set -euo pipefail
cd "$(dirname "$0")/.."
web=${1:-build-web}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs:/usr/lib/nodejs}
cmake --build "$web" -j "${JOBS:-$(nproc)}" --target beamrun_bare > /dev/null
echo "== web =="
node web/tests/bench.js "$web"
