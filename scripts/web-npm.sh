#!/usr/bin/env bash
# Installs web/'s npm packages exactly as web/package-lock.json pins them
# (SQLite's amalgamation, playwright-core), only when the lockfile changed.
# No install scripts run and no browser is downloaded: the tests use
# Debian's Chromium.
set -euo pipefail
cd "$(dirname "$0")/../web"
stamp=node_modules/.lock-stamp
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund >/dev/null
  cp package-lock.json "$stamp"
fi
