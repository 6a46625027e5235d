#!/usr/bin/env bash
# Builds the fuzz targets with clang 14 (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and either fuzzes each reader
# for FUZZ_SECONDS, or replays the checked-in corpus and regression inputs.
#   scripts/fuzz.sh run      fuzz every target (make fuzz)
#   scripts/fuzz.sh replay   each input once through its target (make test)
#   scripts/fuzz.sh merge    add what the runs found to the checked-in corpus, minimised
set -euo pipefail
mode=${1:-replay}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}
targets=(stage json script options save)
data=$root/tests/fuzz

if ! command -v clang++-14 > /dev/null; then
  echo "fuzz targets SKIPPED: clang++-14 is not installed (scripts/install-deps.sh installs it)"
  exit 0
fi
if ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a > /dev/null 2>&1; then
  echo "fuzz targets SKIPPED: libFuzzer for clang 14 is missing (scripts/install-deps.sh installs it)"
  exit 0
fi

cmake -S "$root" -B "$build" -DBEAMRUN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=Debug > /dev/null
cmake --build "$build" -j "$jobs" > "$build/build.log" 2>&1 || { cat "$build/build.log"; exit 1; }

export ASAN_OPTIONS=${FUZZ_ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Inputs of a target: its corpus and the inputs that once found a fault.
inputs() {
  local t=$1
  for d in "$data/corpus/$t" "$data/regressions/$t"; do
    [ -d "$d" ] && echo "$d"
  done
}
options() {
  local t=$1 dict=$data/dict/$t.dict
  echo -timeout=10 -rss_limit_mb=1024 -max_len=${FUZZ_MAX_LEN:-16384}
  [ -f "$dict" ] && echo "-dict=$dict"
}

status=0
if [ "$mode" = replay ]; then
  for t in "${targets[@]}"; do
    mapfile -t dirs < <(inputs "$t")
    if [ ${#dirs[@]} -eq 0 ]; then
      echo "fuzz replay $t: no inputs under $data"
      status=1
      continue
    fi
    count=$(find "${dirs[@]}" -type f | wc -l)
    if "$build/fuzz_$t" $(options "$t") -runs=0 "${dirs[@]}" > "$build/replay_$t.log" 2>&1; then
      echo "fuzz replay $t: $count inputs, no fault"
    else
      echo "fuzz replay $t: FAULT (log follows)"
      tail -n 40 "$build/replay_$t.log"
      status=1
    fi
  done
  exit $status
fi

if [ "$mode" = merge ]; then
  # Adds to the checked-in corpus only the inputs that reach new coverage.
  for t in "${targets[@]}"; do
    [ -d "$build/corpus/$t" ] || continue
    mkdir -p "$data/corpus/$t"
    before=$(find "$data/corpus/$t" -type f | wc -l)
    # Edges only, and the fewest inputs that cover them: a corpus that stays small.
    "$build/fuzz_$t" -set_cover_merge=1 -use_counters=0 -max_len=4096 \
      "$data/corpus/$t" "$build/corpus/$t" \
      > "$build/merge_$t.log" 2>&1 || { tail -n 20 "$build/merge_$t.log"; exit 1; }
    echo "fuzz merge $t: $before -> $(find "$data/corpus/$t" -type f | wc -l) inputs"
  done
  exit 0
fi

[ "$mode" = run ] || { echo "usage: $0 run|replay|merge" >&2; exit 2; }
for t in "${targets[@]}"; do
  # New inputs go to a scratch corpus; the checked-in one is only read.
  work=$build/corpus/$t
  mkdir -p "$work" "$build/findings/$t"
  mapfile -t dirs < <(inputs "$t")
  log=$build/fuzz_$t.log
  echo "== fuzz $t for ${seconds}s =="
  if "$build/fuzz_$t" $(options "$t") -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t/" "$work" "${dirs[@]}" > "$log" 2>&1; then
    result="no finding"
  else
    result="FINDING in $build/findings/$t/"
    status=1
  fi
  # A finding while the corpus loads leaves some of these lines out.
  start=$(grep -m1 -E 'INITED cov: [0-9]+' "$log" | sed -E 's/.*INITED cov: ([0-9]+).*/\1/' || true)
  end=$(grep -E '^#[0-9]+.*cov: [0-9]+' "$log" | tail -n1 | sed -E 's/.*cov: ([0-9]+).*/\1/' || true)
  execs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}' || true)
  speed=$(grep -m1 'stat::average_exec_per_sec' "$log" | awk '{print $2}' || true)
  echo "fuzz $t: ${execs:-?} runs, ${speed:-?} exec/s, coverage ${start:-?} -> ${end:-?}" \
    "(+$(( ${end:-0} - ${start:-0} ))), $result"
  [ "$result" = "no finding" ] || grep -E -m3 'ERROR|broken promise|SUMMARY' "$log" || true
done
exit $status
