#!/usr/bin/env bash
# Runs every benchmark of the optimised build.
set -euo pipefail
build=$1
for b in "$build"/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b") =="
  name=$(basename "$b")
  if { [ "$name" = bench_startup ] || [ "$name" = bench_window_frame ]; } &&
     [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
    # These open windows: under Xvfb when there is no display.
    xvfb-run -a -s "-screen 0 1280x1024x24" "$b"
  else
    "$b" --benchmark_min_time=0.2
  fi
done
echo "== headless frames =="
bash "$(dirname "$0")/../bench/headless_frames.sh" "$build/beamrun"
echo "== memory =="
bash "$(dirname "$0")/../bench/memory.sh" "$build/beamrun"
