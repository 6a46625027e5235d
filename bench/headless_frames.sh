#!/usr/bin/env bash
# The longest headless frame of `--autoplay --runs 20` (the whole game, start-up
# included, on a fresh save and again on the save it left), beside the 5 ms
# limit; the median, the 99th percentile and the slowest frames' CPU time
# (from --verbose) are shown for information: on a busy machine a frame can
# wait for a core far longer than it works.
set -uo pipefail
bin=${1:-build/beamrun}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
limit=5

run() {  # name
    "$bin" --headless --autoplay --runs 20 --verbose --save-dir "$dir/save" > "$dir/out" 2> "$dir/err"
    local summary max p50 p99 pass=0 slow
    summary=$(tail -n 1 "$dir/out")
    max=$(echo "$summary" | grep -o '"frame_max_ms":[0-9.]*' | cut -d: -f2)
    p50=$(echo "$summary" | grep -o '"frame_p50_ms":[0-9.]*' | cut -d: -f2)
    p99=$(echo "$summary" | grep -o '"frame_p99_ms":[0-9.]*' | cut -d: -f2)
    if [ -z "$max" ]; then
        printf '%-34s no figure (the game said: %s)\n' "$1" "$(tail -n 1 "$dir/err")"
        return
    fi
    [ "$(echo "$max <= $limit" | bc -l)" = 1 ] && pass=1
    slow=$(grep -c ' took ' "$dir/err")
    printf '%-34s max %7.3f ms   limit %d ms   ratio %.2f   pass %d   (p50 %s ms, p99 %s ms, %d frames of %d ms or more)\n' \
        "$1" "$max" "$limit" "$(echo "$max / $limit" | bc -l)" "$pass" "$p50" "$p99" "$slow" "$limit"
    grep ' took ' "$dir/err" | head -n 5 | sed 's/^beamrun: /    /'
}

run "headless frame, fresh save"
run "headless frame, existing save"
