#!/usr/bin/env bash
# The balance lab: plays SESSIONS fresh-save autoplay sessions of HOURS of
# play at each skill in SKILLS, headless and in parallel (JOBS at a time),
# then writes the rows, the figures and the plots into BALANCE_OUT
# (default: <build>/balance).
#   runs.csv      every run of every session (the progress report's columns)
#   summary.csv   skill,figure,value: the figures docs/BALANCE.md compares
#   winrate.csv, album.csv, ads.csv, stretches.csv   the plots' tables
#                 (ads.csv: one row per format, one column per skill)
# REPLOT=1 redraws the figures and plots from an existing runs.csv.
#   *.png         stage over play time, win rate per stage, gold and upgrade
#                 levels over time, time to each album picture, ads per hour
set -euo pipefail
build=$(cd "$1" && pwd)
sessions=${SESSIONS:-8}
skills=${SKILLS:-0.25 0.5 1}
hours=${HOURS:-8}
jobs=${JOBS:-$(nproc)}
out=${BALANCE_OUT:-$build/balance}
# Headless frames are 1/60 s of play.
frames=$(awk -v h="$hours" 'BEGIN { printf "%d", h * 3600 * 60 }')
if [ "$frames" -lt 1 ]; then
  echo "balance: HOURS must give at least one frame" >&2
  exit 2
fi
# REPLOT=1: only the figures and plots again, from the rows already there.
if [ "${REPLOT:-0}" != 1 ]; then
rm -rf "$out"
mkdir -p "$out/sessions"

jobsfile="$out/sessions/jobs.txt"
for skill in $skills; do
  for seed in $(seq 1 "$sessions"); do echo "$skill $seed"; done
done > "$jobsfile"

echo "balance: $(wc -l < "$jobsfile") sessions of $hours h (skills: $skills), $jobs at a time"
export build out frames
# Exit 1 only says a run got stuck (it is in the rows as such); 2 is a failure.
xargs -P "$jobs" -L 1 bash -c '
  name="$0-$1"
  code=0
  "$build/beamrun" --headless --autoplay --runs 2147483647 --frames "$frames" \
    --bot-skill "$0" --seed "$1" --save-dir "$out/sessions/$name" \
    --progress-report "$out/sessions/$name.csv" \
    > "$out/sessions/$name.json" 2> "$out/sessions/$name.log" || code=$?
  if [ "$code" -gt 1 ]; then echo "balance: session $name failed ($code):" >&2; tail -n 5 "$out/sessions/$name.log" >&2; exit 255; fi
  rm -rf "$out/sessions/$name"
' < "$jobsfile"

first=1
for f in "$out"/sessions/*.csv; do
  if [ "$first" = 1 ]; then head -n 1 "$f"; first=0; fi
  tail -n +2 "$f"
done > "$out/runs.csv"
fi

"$build/balance_summary" "$out/runs.csv" "$out"

gnuplot <<PLOT
set terminal pngcairo size 1200,800 font "DejaVu Sans,11"
set datafile separator ","
set grid
set key top left
skills = "$skills"

set output "$out/stage_time.png"
set title "stage reached against play time"
set xlabel "hours of play"
set ylabel "stage"
plot for [s in skills] "$out/runs.csv" using (\$12/3600):(strcol(10) eq s ? \$2 : 1/0) skip 1 \
  with points pt 7 ps 0.4 title "skill ".s

set output "$out/win_rate.png"
set title "win rate per stage"
set key bottom right
set xlabel "stage"
set ylabel "runs won"
set yrange [0:1.05]
plot for [s in skills] "$out/winrate.csv" using 2:(strcol(1) eq s ? \$5 : 1/0) skip 1 \
  with linespoints pt 7 ps 0.6 title "skill ".s
set autoscale y
set key top left

set output "$out/economy.png"
set multiplot layout 3,1 title "gold and upgrade levels over play time"
unset title
set xlabel "hours of play"
set ylabel "gold"
plot for [s in skills] "$out/runs.csv" using (\$12/3600):(strcol(10) eq s ? \$4 : 1/0) skip 1 \
  with points pt 7 ps 0.3 title "skill ".s
set ylabel "start level"
plot for [s in skills] "$out/runs.csv" using (\$12/3600):(strcol(10) eq s ? \$5 : 1/0) skip 1 \
  with points pt 7 ps 0.3 title "skill ".s
set ylabel "income level"
plot for [s in skills] "$out/runs.csv" using (\$12/3600):(strcol(10) eq s ? \$6 : 1/0) skip 1 \
  with points pt 7 ps 0.3 title "skill ".s
unset multiplot

set output "$out/album.png"
set title "time to each album picture (median over sessions; the last is the whole album)"
set xlabel "pictures unlocked"
set ylabel "hours of play"
plot for [s in skills] "$out/album.csv" using 2:(strcol(1) eq s ? \$3 : 1/0) skip 1 \
  with linespoints pt 7 ps 0.5 title "skill ".s

set output "$out/ads.png"
set title "ads seen per hour of play, by format"
set style data histograms
set style histogram cluster gap 1
set style fill solid 0.8 border -1
set xlabel "format"
set ylabel "ads per hour"
set key top right
plot for [i=2:words(skills)+1] "$out/ads.csv" using i:xtic(1) title columnheader(i)
PLOT

echo "balance: rows in $out/runs.csv, figures in $out/summary.csv, plots in $out/*.png"
