#!/usr/bin/env bash
# Runs every benchmark of the optimised build.
set -euo pipefail
build=$1
for b in "$build"/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b") =="
  if [ "$(basename "$b")" = bench_startup ] && [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
    # Start-up opens windows: under Xvfb when there is no display.
    xvfb-run -a -s "-screen 0 1280x1024x24" "$b"
  else
    "$b" --benchmark_min_time=0.2
  fi
done
echo "== memory =="
bash "$(dirname "$0")/../bench/memory.sh" "$build/beamrun"
