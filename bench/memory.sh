#!/usr/bin/env bash
# Peak resident memory of the game up to the home screen (120 frames, no
# input), headless and in a window (under Xvfb when there is no display),
# beside the limits it is held to.
set -uo pipefail
bin=${1:-build/beamrun}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

report() {  # name, KiB, limit MiB
    local mib=$(( $2 / 1024 ))
    local pass=0
    [ "$mib" -le "$3" ] && pass=1
    printf '%-28s %6d MiB   limit %4d MiB   ratio %.2f   pass %d\n' "$1" "$mib" "$3" \
        "$(echo "$mib / $3" | bc -l)" "$pass"
}

peak() {  # [wrapper...] -- command... -> KiB of peak RSS of the command alone
    local wrap=()
    while [ "$1" != "--" ]; do wrap+=("$1"); shift; done
    shift
    "${wrap[@]}" /usr/bin/time -f '%M' -o "$dir/rss" "$@" > /dev/null 2>&1
    cat "$dir/rss"
}

report "home screen, headless" "$(peak -- "$bin" --headless --frames 120 --save-dir "$dir/h")" 60
if [ -n "${DISPLAY:-}" ]; then
    report "home screen, window" "$(peak -- "$bin" --frames 120 --save-dir "$dir/w")" 120
elif command -v xvfb-run > /dev/null; then
    report "home screen, window (Xvfb)" \
        "$(peak xvfb-run -a -s "-screen 0 1280x1024x24" -- "$bin" --frames 120 --save-dir "$dir/w")" 120
fi
