#!/usr/bin/env bash
# Fails on an #include that points up the layers:
#   engine <- sdk <- game, shell <- content <- app
# (shell may include game; game never includes shell). tests/ and bench/ may
# include anything; nothing else may include them. Inside engine/ its folders
# have an order of their own (rank below): a folder includes only folders of
# a lower rank, so core never reaches the facilities built on it. An
# internal/ folder of the engine is for the engine alone. An awk pass over the text is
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
  # The engine folders: the leaves time and json, core (objects, the
  # frame), the facilities on core, then drawing and sound. The platform GL
  # backends (platform/<p>/gl) belong to gl, whose library links them.
  rank["time"] = 0; rank["json"] = 0
  rank["core"] = 1
  rank["input"] = 2; rank["physics"] = 2; rank["routine"] = 2; rank["resources"] = 2
  rank["platform"] = 2
  rank["audio"] = 3; rank["render"] = 3; rank["save"] = 3; rank["tween"] = 3
  rank["ui"] = 4
  rank["gl"] = 5
  order = "time json < core < input physics routine resources platform < audio render save tween < ui < gl"
  bad = 0
}
function top(path,   parts) { split(path, parts, "/"); return parts[1] }
# The engine folder a path under engine/ belongs to.
function unit(path,   parts, n) {
  n = split(path, parts, "/")
  if (n >= 4 && parts[2] == "platform" && (parts[3] == "desktop" || parts[3] == "web") && parts[4] == "gl")
    return "gl"
  return n >= 3 ? parts[2] : ""
}
function below(u,   name, list) {
  list = ""
  for (name in rank) if (rank[name] < rank[u]) list = list " " name
  return list == "" ? " none" : list
}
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
  if (to == "engine" && from != "engine" && resolved ~ /\/internal\//) {
    printf "%s:%d: includes %s: engine internal headers are for engine/ alone (use the public header)\n", FILENAME, FNR, resolved
    bad++
    next
  }
  if (from == "engine" && to == "engine") {
    a = unit(FILENAME); b = unit(resolved)
    if (a == "" || b == "" || a == b) next
    if (!(a in rank) || !(b in rank)) {
      printf "%s:%d: includes %s: engine/%s is not in the engine folder order (scripts/check-layers.sh: %s)\n", FILENAME, FNR, resolved, (a in rank) ? b : a, order
      bad++
      next
    }
    if (rank[b] < rank[a]) next
    printf "%s:%d: includes %s: engine/%s may include only these engine folders:%s (engine order: %s)\n", FILENAME, FNR, resolved, a, below(a), order
    bad++
    next
  }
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
