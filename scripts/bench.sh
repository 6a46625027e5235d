#!/usr/bin/env bash
# Runs every benchmark of the optimised build.
set -euo pipefail
build=$1
for b in "$build"/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b") =="
  "$b" --benchmark_min_time=0.2
done
echo "== memory =="
bash "$(dirname "$0")/../bench/memory.sh" "$build/beamrun"
