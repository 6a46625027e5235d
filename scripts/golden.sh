#!/usr/bin/env bash
# Refreshes tests/golden/ (the scripted run's event file and its hash) from the
# given build, for a change that is meant to alter play. Commit the result.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
BEAMRUN_GOLDEN_UPDATE=1 ctest --test-dir "$build" -R '^GoldenRun\.' --output-on-failure
git --no-pager diff --stat -- tests/golden/ || true
