#!/usr/bin/env bash
# Runs every test: the sanitizer build's suites, then the optimised build's
# suites that need the real binary or a window (under Xvfb when there is no display).
set -euo pipefail
release=$1
asan=$2
jobs=$(nproc)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "== tests (AddressSanitizer + UndefinedBehaviorSanitizer) =="
ctest --test-dir "$asan" --output-on-failure -j "$jobs" -LE window

echo "== tests that need a window or the optimised game binary =="
run() { ctest --test-dir "$release" --output-on-failure -j "$jobs" -L window; }
if [ -n "${DISPLAY:-}" ]; then
  run
else
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$(declare -f run); release=$release jobs=$jobs run"
fi
