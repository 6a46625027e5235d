#!/usr/bin/env bash
# Runs every test: the sanitizer build's suites, then the suites that need a
# window, from the optimised build (under Xvfb when there is no display).
set -euo pipefail
release=$1
asan=$2
jobs=${JOBS:-$(nproc)}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
ctest --test-dir "$asan" --output-on-failure -j "$jobs" -LE window --timeout 600

echo "== window tests (optimised build) =="
if [ -n "${DISPLAY:-}" ]; then
  ctest --test-dir "$release" --output-on-failure -j "$jobs" -L window --timeout 600
else
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$release" --output-on-failure -j "$jobs" -L window --timeout 600
fi

echo "== save crash test (optimised build) =="
bash "$(dirname "$0")/crash-test.sh" "$release/beamrun"

echo "== the package, unpacked and played (optimised build) =="
bash "$(dirname "$0")/package-test.sh" "$release"

echo "== fuzz corpus and regression inputs, once each =="
bash "$(dirname "$0")/fuzz.sh" replay
