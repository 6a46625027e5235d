#!/usr/bin/env bash
# The browser build's tests (make test runs them after the desktop's): the
# golden run under node and in Chromium, byte for byte the desktop's events;
# the phone-sized smoke test; saves across a reload and a close mid-copy.
set -euo pipefail
cd "$(dirname "$0")/.."
web=${1:-build-web}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs:/usr/lib/nodejs}
export BUILD_WEB=$(cd "$web" && pwd)
echo "== web build: golden runs, phone smoke test, saves =="
node web/tests/node-golden.js .
node web/tests/golden.js "$web" .
node web/tests/save.js "$web" .
node web/tests/smoke.js "$web" "$web/test-shots"
