#!/usr/bin/env bash
# Serves the browser build on this machine only: make serve-web [PORT=8080].
# Plain static files; the page needs no special headers.
set -euo pipefail
dir=${1:-build-web}
port=${PORT:-8080}
[ -f "$dir/index.html" ] || { echo "serve-web: $dir/index.html is missing; run 'make web'" >&2; exit 2; }
echo "Beamrun in a browser: http://127.0.0.1:$port/"
exec python3 -m http.server --bind 127.0.0.1 --directory "$dir" "$port"
