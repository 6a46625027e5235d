#!/usr/bin/env bash
# Resident memory of the game at the home screen (its 120th frame, no input),
# headless and in a window (under Xvfb when there is no display), beside the
# limits it is held to; the peak on the way there is shown for information.
set -uo pipefail
bin=${1:-build/beamrun}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

report() {  # name, log file, limit MiB
    local line now peak pass=0
    line=$(grep -o 'Resident memory: [0-9]* MiB at the last frame, [0-9]* MiB at peak' "$2")
    if [ -z "$line" ] || [ "$(echo "$line" | awk '{print $3}')" -eq 0 ]; then
        printf '%-28s no figure (the game said: %s)\n' "$1" "$(tail -n 1 "$2")"
        return
    fi
    now=$(echo "$line" | awk '{print $3}')
    peak=$(echo "$line" | awk '{print $9}')
    [ "$now" -le "$3" ] && pass=1
    printf '%-28s %6d MiB   limit %4d MiB   ratio %.2f   pass %d   (peak %d MiB)\n' "$1" "$now" \
        "$3" "$(echo "$now / $3" | bc -l)" "$pass" "$peak"
}

"$bin" --headless --verbose --frames 120 --save-dir "$dir/h" > /dev/null 2> "$dir/headless.log"
report "home screen, headless" "$dir/headless.log" 60
if [ -n "${DISPLAY:-}" ]; then
    "$bin" --verbose --frames 120 --save-dir "$dir/w" > /dev/null 2> "$dir/window.log"
    report "home screen, window" "$dir/window.log" 120
elif command -v xvfb-run > /dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" -- "$bin" --verbose --frames 120 --save-dir "$dir/w" \
        > /dev/null 2> "$dir/window.log"
    report "home screen, window (Xvfb)" "$dir/window.log" 120
fi
