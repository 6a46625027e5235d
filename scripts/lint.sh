#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over our sources, in parallel, with
# the flags of the given build's compile_commands.json. Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
root=$(pwd)
if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: $build/compile_commands.json is missing; run 'make build' first" >&2
  exit 2
fi
ours="$root/(engine|sdk|game|shell|content|app|tests|bench)/"
# run-clang-tidy takes regular expressions over the database's files; headers
# are checked where our own files include them.
run-clang-tidy -quiet -p "$build" -j "${JOBS:-$(nproc)}" -header-filter="^$ours" "^$ours" \
  > "$build/lint.log" 2>&1 || status=$?
grep -E '(warning|error):' "$build/lint.log" | sort -u || true
if [ "${status:-0}" -ne 0 ]; then
  echo "lint: clang-tidy found the problems above (full output: $build/lint.log)" >&2
  exit 1
fi
