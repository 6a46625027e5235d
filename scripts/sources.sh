#!/usr/bin/env bash
# Prints our C++ sources, one per line, relative to the repository root.
# The format, layering and lint gates all read this one list.
set -euo pipefail
cd "$(dirname "$0")/.."
dirs=()
for d in engine sdk game shell content app tools tests bench; do
  [ -d "$d" ] && dirs+=("$d")
done
find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \
  -o -name '*.inl' \) | LC_ALL=C sort
