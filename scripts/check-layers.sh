#!/usr/bin/env bash
# Fails on an #include that points up the layers:
#   engine <- sdk <- game, shell <- content <- app
# (shell may include game; game never includes shell). tests/ and bench/ may
# include anything; nothing else may include them. An awk pass over the text is
# enough: it needs no build, runs in milliseconds and sees relative includes
# too, which the link step would miss when a header is inline only.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/sources.sh | xargs awk '
BEGIN {
  allowed["engine"]  = " engine "
  allowed["sdk"]     = " engine sdk "
  allowed["game"]    = " engine sdk game "
  allowed["shell"]   = " engine sdk game shell "
  allowed["content"] = " engine sdk game shell content "
  allowed["app"]     = " engine sdk game shell content app "
  ours = " engine sdk game shell content app tests bench "
  bad = 0
}
function top(path,   parts) { split(path, parts, "/"); return parts[1] }
function dirname(path) { if (path !~ /\//) return ""; sub(/\/[^\/]*$/, "", path); return path }
# Folds "a/b/../c" and "./" so that relative includes name their real folder.
function normalise(path,   n, parts, out, i, k) {
  n = split(path, parts, "/"); k = 0
  for (i = 1; i <= n; i++) {
    if (parts[i] == "" || parts[i] == ".") continue
    if (parts[i] == "..") { if (k > 0) k--; else return "" ; continue }
    out[++k] = parts[i]
  }
  path = ""
  for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
  return path
}
function exists(path,   line, r) { r = (getline line < path); if (r >= 0) close(path); return r >= 0 }
/^[ \t]*#[ \t]*include[ \t]*["<]/ {
  from = top(FILENAME)
  if (!(from in allowed)) next
  line = $0
  sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
  quoted = substr(line, 1, 1) == "\""
  target = substr(line, 2); sub(/[">].*$/, "", target)
  resolved = ""
  if (quoted) {
    dir = dirname(FILENAME)
    rel = normalise((dir == "" ? "" : dir "/") target)
    if (rel != "" && exists(rel)) resolved = rel
  }
  if (resolved == "") {
    t = normalise(target)
    if (index(ours, " " top(t) " ") && t ~ /\//) resolved = t
  }
  if (resolved == "") next
  to = top(resolved)
  if (index(allowed[from], " " to " ")) next
  if (from == "game" && to == "shell")
    rule = "game never includes shell (shell sits beside game and uses it)"
  else if (to == "tests" || to == "bench")
    rule = "only tests/ and bench/ include tests/ or bench/"
  else
    rule = from " may include only" allowed[from] "(layers: engine <- sdk <- game, shell <- content <- app)"
  printf "%s:%d: includes %s: %s\n", FILENAME, FNR, resolved, rule
  bad++
}
END {
  if (bad) { printf "layering: %d include(s) against the layers\n", bad; exit 1 }
}' || exit 1
