#!/usr/bin/env bash
# Runs clang-tidy (checks and the reasons for leaving some out: .clang-tidy)
# over our sources, in parallel, with the flags of the given build's
# compile_commands.json. Fails on any finding. A file that passed is not
# checked again until it, a header of ours it includes, its flags or
# .clang-tidy change (the compiler's dependency files name them), so a
# second run costs seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
root=$(pwd)
jobs=${JOBS:-$(nproc)}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: $build/compile_commands.json is missing; run 'make build' first" >&2
  exit 2
fi
ours="^$root/(engine|sdk|game|shell|content|app|tests|bench)/"
cache="$build/lint-cache"
out="$build/lint-out"
mkdir -p "$cache"
rm -rf "$out" && mkdir -p "$out"

# One line per translation unit still to check: "<key> <source>".
todo="$out/todo"
: > "$todo"
config=$(sha1sum < .clang-tidy)
while IFS= read -r dep; do
  # The dependency file lists the object, then the source, then every header.
  # Paths may be relative to the build folder (ccache's CCACHE_BASEDIR writes them so).
  files=$(sed -e 's/\\$//' -e 's/^[^ ]*: *//' "$dep" | tr -s ' \t' '\n\n' |
          (cd "$build" && xargs -r realpath -m --) | grep -E "$ours" || true)
  src=$(head -n 1 <<< "$files")
  [ -n "$src" ] && [ -f "$src" ] || continue
  key=$( { echo "$config"; cat "$(dirname "${dep%%.dir/*}.dir/x")/flags.make";
           xargs -r cat <<< "$files" 2>/dev/null; } | sha1sum | cut -c1-40)
  [ -f "$cache/$key" ] || echo "$key $src" >> "$todo"
done < <(find "$build/CMakeFiles" -name '*.o.d' | LC_ALL=C sort)

count=$(wc -l < "$todo")
echo "lint: $count file(s) to check with clang-tidy (the rest passed before unchanged)"
# GCC-only options in the database are not clang-tidy's business.
xargs -r -P "$jobs" -L 1 bash -c '
  if clang-tidy -p "$0" --quiet -extra-arg=-Wno-unknown-warning-option \
       -header-filter="$1" "$4" > "$2/$3.log" 2>&1; then
    touch "$0/lint-cache/$3"
  else
    echo "$4" >> "$2/failed"
  fi' "$build" "$ours" "$out" < "$todo"

if [ -s "$out/failed" ]; then
  cat "$out"/*.log | sed 's/\x1b\[[0-9;]*m//g' | grep -E '(warning|error):' | sed "s|^$root/||" |
    LC_ALL=C sort -u
  echo "lint: clang-tidy found the problems above in $(wc -l < "$out/failed") file(s)" \
       "(full output: $out/)" >&2
  exit 1
fi
echo "lint: clean"
