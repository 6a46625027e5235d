#!/usr/bin/env bash
# The browser build's tests (make test runs them after the desktop's): the
# golden run under node and in Chromium, byte for byte the desktop's events;
# the phone-sized smoke test; saves across a reload and a close mid-copy;
# the store page in a new tab; mouse and keys.
set -euo pipefail
cd "$(dirname "$0")/.."
web=${1:-build-web}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs:/usr/lib/nodejs}
export BUILD_WEB=$(cd "$web" && pwd)
echo "== web build: golden runs, phone smoke test, saves =="
node web/tests/node-golden.js .
# Text pictures: the desktop's sizes within a pixel, the same line heights.
desk=$(mktemp) && trap 'rm -f "$desk"' EXIT
"${BUILD:-build}/text_sizes" > "$desk"
node --no-experimental-fetch "$web/text_sizes.js" | paste -d' ' "$desk" - | awk '
  { n++; d = ($4 > $10 ? $4 - $10 : $10 - $4) + ($5 > $11 ? $5 - $11 : $11 - $5)
    if ($6 != $12 || ($4 - $10) ^ 2 > 1 || ($5 - $11) ^ 2 > 1) { bad++; print "  differs: " $0 }
    if (d == 0) same++ }
  END { printf "web text sizes: %d of %d pictures the desktop'"'"'s size, the rest within a pixel\n", same, n
        exit bad > 0 || n == 0 }'
node web/tests/golden.js "$web" .
node web/tests/save.js "$web" .
node web/tests/store.js "$web"
node web/tests/keys.js "$web"
node web/tests/smoke.js "$web" "$web/test-shots"
