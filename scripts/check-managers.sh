#!/usr/bin/env bash
# Fails when game/, shell/, content/ or app/ search the scene for one of the
# game's managers. Each is reached one way, Existing() from its singleton base
# (game/common/Singleton.h), which is the one place that searches and keeps
# the handle; a second search beside it would find a stale or second copy.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern='FindObjects?OfType[[:space:]]*<[[:space:]]*(::)?(game::)?(GameManager|StackManager|UI_Manager)[[:space:]]*>'
if hits=$(bash scripts/sources.sh | grep -E '^(game|shell|content|app)/' | xargs grep -nE "$pattern"); then
  printf '%s\n' "$hits" | sed 's/$/: reach this manager through its Existing()/'
  echo "managers: $(printf '%s\n' "$hits" | wc -l) scene search(es) for a manager"
  exit 1
fi
