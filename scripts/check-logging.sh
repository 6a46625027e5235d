#!/usr/bin/env bash
# Fails when game/, shell/ or content/ log through the static engine::Log
# calls instead of a component's engine::Logger, so every line of the game
# layer says who wrote it (or is untagged on purpose) and where, in one way.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern='(^|[^[:alnum:]_:])(engine::)?Log::(Info|Warning|Error|Write)[[:space:]]*\('
if hits=$(bash scripts/sources.sh | grep -E '^(game|shell|content)/' | xargs grep -nE "$pattern"); then
  printf '%s\n' "$hits" | sed 's/$/: log through the file'"'"'s engine::Logger/'
  echo "logging: $(printf '%s\n' "$hits" | wc -l) static log call(s) in the game layer"
  exit 1
fi
