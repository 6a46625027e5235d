#!/usr/bin/env bash
# Formats our C++ sources with the repository's .clang-format.
# --check changes nothing and fails, naming each file and line, when one differs.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--check" ]; then
  if ! bash scripts/sources.sh | xargs -P "${JOBS:-$(nproc)}" -n 40 clang-format --dry-run --Werror; then
    echo "format: the files above are not clang-format clean; 'make format' fixes them" >&2
    exit 1
  fi
else
  bash scripts/sources.sh | xargs -P "${JOBS:-$(nproc)}" -n 40 clang-format -i
fi
