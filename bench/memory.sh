#!/usr/bin/env bash
# Resident memory of the game at the home screen (its 120th frame, no input),
# headless and in a window (under Xvfb when there is no display), beside the
# limits it is held to; the peak on the way there is shown for information.
# In a window the baseline is a bare window (SDL, a GL 3.3 core context, the
# game's size) that clears and presents as many frames, measured in the same
# run (bench_startup --bare-window 120, beside the game's binary).
set -uo pipefail
bin=${1:-build/beamrun}
bare=$(dirname "$bin")/bench_startup
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

figure() {  # log file, field (3: at the last frame, 9: at peak)
    grep -o 'Resident memory: [0-9]* MiB at the last frame, [0-9]* MiB at peak' "$1" |
        awk -v f="$2" '{print $f}'
}

report() {  # name, log file, limit MiB[, baseline log file]
    local now peak base pass=0 extra=""
    now=$(figure "$2" 3)
    peak=$(figure "$2" 9)
    if [ -z "$now" ] || [ "$now" -eq 0 ]; then
        printf '%-28s no figure (the game said: %s)\n' "$1" "$(tail -n 1 "$2")"
        return
    fi
    [ "$now" -le "$3" ] && pass=1
    if [ -n "${4:-}" ] && base=$(figure "$4" 3) && [ -n "$base" ] && [ "$base" -gt 0 ]; then
        extra=$(printf '   bare window %d MiB, ratio to it %.2f' "$base" "$(echo "$now / $base" | bc -l)")
    fi
    printf '%-28s %6d MiB   limit %4d MiB   ratio %.2f   pass %d   (peak %d MiB)%s\n' "$1" "$now" \
        "$3" "$(echo "$now / $3" | bc -l)" "$pass" "$peak" "$extra"
}

# Both in a window: the game at its home screen and the bare window.
window_runs() {
    "$bin" --verbose --frames 120 --save-dir "$dir/w" > /dev/null 2> "$dir/window.log"
    if [ -x "$bare" ]; then "$bare" --bare-window 120 > "$dir/bare.log" 2> /dev/null; fi
}

"$bin" --headless --verbose --frames 120 --save-dir "$dir/h" > /dev/null 2> "$dir/headless.log"
report "home screen, headless" "$dir/headless.log" 60
if [ -n "${DISPLAY:-}" ]; then
    window_runs
    report "home screen, window" "$dir/window.log" 100 "$dir/bare.log"
elif command -v xvfb-run > /dev/null; then
    # One server for both, each a fresh process in it.
    export bin bare dir
    xvfb-run -a -s "-screen 0 1280x1024x24" -- bash -c "$(declare -f window_runs); window_runs"
    report "home screen, window (Xvfb)" "$dir/window.log" 100 "$dir/bare.log"
fi
