#!/usr/bin/env bash
# Plays RUNS autoplay runs on a fresh save, writes one CSV row per run and
# plots stage, gold, start and income level and collected characters per run.
set -euo pipefail
build=$1
runs=${RUNS:-60}
out="$build/progression"
mkdir -p "$out"
rm -rf "$out/save"
"$build/beamrun" --headless --autoplay --runs "$runs" --save-dir "$out/save" \
  --progress-report "$out/progress.csv" > "$out/summary.json"
tail -n 1 "$out/summary.json"
gnuplot <<PLOT
set terminal pngcairo size 1400,1000 font "DejaVu Sans,11"
set output "$build/progression.png"
set datafile separator ","
set key top left
set grid
set xlabel "run"
set multiplot layout 2,2 title "Beamrun progression: $runs autoplay runs from a fresh save"
set title "stage played (crosses: lost runs)"
plot "$out/progress.csv" using 1:2 skip 1 with lines lw 2 title "stage", \
     "" using 1:(strcol(3) eq "won" ? 1/0 : \$2) skip 1 with points pt 2 ps 2 lc rgb "red" title "lost"
set title "gold after the run"
plot "$out/progress.csv" using 1:4 skip 1 with lines lw 2 lc rgb "#c09000" title "gold"
set title "upgrade levels"
plot "$out/progress.csv" using 1:5 skip 1 with lines lw 2 title "start level", \
     "" using 1:6 skip 1 with lines lw 2 title "income level"
set title "characters collected and album pictures unlocked"
plot "$out/progress.csv" using 1:7 skip 1 with lines lw 2 lc rgb "#d04080" title "characters collected", \
     "" using 1:8 skip 1 with lines lw 2 lc rgb "#4080d0" title "pictures unlocked"
unset multiplot
PLOT
echo "progression: $build/progression.png (rows in $out/progress.csv)"
