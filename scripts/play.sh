#!/usr/bin/env bash
# Starts the game in a window, or plays headless with a summary when there is no display.
set -euo pipefail
bin=$1
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin"
fi
echo "No display found: playing headless with the autoplay bot."
exec "$bin" --headless --autoplay --runs 3
