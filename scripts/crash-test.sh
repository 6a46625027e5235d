#!/usr/bin/env bash
# Crash test of the save: stops the real game with SIGKILL at every commit of
# a store creation, of an upgrade purchase and of a payout, then at random
# moments, and checks what each kill left behind:
# - the database passes SQLite's integrity check;
# - a new store holds nothing or every first-start key, and the game starts on it;
# - no saved value went backwards, except gold spent on an upgrade;
# - a purchase (gold and level) and a payout (gold and stage) are whole or absent.
# Usage: scripts/crash-test.sh [BINARY] (KILLS=N random kills, default 50).
set -euo pipefail
bin=${1:-build/beamrun}
kills=${KILLS:-50}
command -v sqlite3 > /dev/null || { echo "crash-test: the sqlite3 command is missing (scripts/install-deps.sh)"; exit 2; }
[ -x "$bin" ] || { echo "crash-test: no game binary at $bin"; exit 2; }
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
survived=0
fail() { echo "crash-test: FAILED: $*"; exit 1; }

# "gold stage start_level income_level" as saved, or "none" when there is no store.
values() {
  [ -s "$1/save.db" ] || { echo none; return; }
  local check
  check=$(sqlite3 "$1/save.db" "PRAGMA integrity_check" 2>&1) || fail "$1: $check"
  [ "$check" = ok ] || fail "$1 failed its integrity check: $check"
  sqlite3 -separator ' ' "$1/save.db" "SELECT
    (SELECT value FROM entries WHERE key='gold'), (SELECT value FROM entries WHERE key='current_stage'),
    (SELECT value FROM entries WHERE key='start_level'), (SELECT value FROM entries WHERE key='upgrade_income_level')"
}
keys() { sqlite3 "$1/save.db" "SELECT count(*) FROM entries"; }

# Runs the game on folder $1 with BEAMRUN_KILL_AT_COMMIT=$2 (0: no kill) and the rest as options.
play() {
  local dir=$1 at=$2
  shift 2
  # In the background: a killed job then ends without the shell's "Killed" line.
  BEAMRUN_KILL_AT_COMMIT=$at "$bin" --headless --save-dir "$dir" "$@" > "$work/out" 2> "$work/err" &
  wait $! 2> /dev/null
}

# 1. A fresh store: creation and first-start values, killed at every commit.
n=1
while :; do
  rm -rf "$work/new"
  if play "$work/new" $n --frames 120; then break; fi
  v=$(values "$work/new")
  if [ "$v" != none ]; then
    k=$(keys "$work/new")
    [ "$k" = 0 ] || [ "$k" = 9 ] || fail "creation killed at commit $n left $k of the 9 first-start keys"
  fi
  play "$work/new" 0 --frames 120 || fail "the game did not start after creation was killed at commit $n"
  [ "$(keys "$work/new")" = 9 ] || fail "the game did not complete a store killed at commit $n"
  survived=$((survived + 1))
  n=$((n + 1))
  [ $n -lt 100 ] || fail "creation never finished"
done
creation_commits=$((n - 1))

# 2. A purchase, a run and its payout on a save with gold, killed at every commit.
play "$work/base" 0 --frames 120 || fail "no baseline save"
sqlite3 "$work/base/save.db" "UPDATE entries SET value=100 WHERE key='gold'"
# The bot buys the one upgrade this gold pays for.
scenario=(--autoplay --runs 1)
states=("$(values "$work/base")")
n=1
while :; do
  rm -rf "$work/run"; cp -r "$work/base" "$work/run"
  if play "$work/run" $n "${scenario[@]}"; then break; fi
  states+=("$(values "$work/run")")
  survived=$((survived + 1))
  n=$((n + 1))
  [ $n -lt 1000 ] || fail "the run never finished"
done
grep -q '"wins":1' "$work/out" || fail "the scenario's run was not won: $(tail -1 "$work/out")"
states+=("$(values "$work/run")")
run_commits=$((n - 1))

# Each step between two kills is one commit: check it is a whole change.
bought=0 paid=0
for ((i = 1; i < ${#states[@]}; i++)); do
  read -r g0 s0 l0 c0 <<< "${states[i - 1]}"
  read -r g1 s1 l1 c1 <<< "${states[i]}"
  [ "$s1" -ge "$s0" ] && [ "$l1" -ge "$l0" ] && [ "$c1" -ge "$c0" ] ||
    fail "commit $i took progress back: '${states[i - 1]}' -> '${states[i]}'"
  if [ "$l1" -gt "$l0" ] || [ "$c1" -gt "$c0" ]; then
    cost=$(( (l1 > l0 ? l0 : c0) * 100 ))
    [ $((g0 - g1)) = "$cost" ] || fail "commit $i: an upgrade without its price: '${states[i - 1]}' -> '${states[i]}'"
    bought=$((bought + 1))
  elif [ "$g1" -lt "$g0" ]; then
    fail "commit $i: gold spent without an upgrade: '${states[i - 1]}' -> '${states[i]}'"
  fi
  if [ "$s1" -gt "$s0" ]; then
    [ $((g1 - g0)) -ge $((s0 * 50)) ] || fail "commit $i: a stage advanced without its payout: '${states[i - 1]}' -> '${states[i]}'"
    paid=$((paid + 1))
  elif [ $((g1 - g0)) -ge $((s0 * 50)) ]; then
    fail "commit $i: a payout without the stage advance: '${states[i - 1]}' -> '${states[i]}'"
  fi
done
[ $bought = 1 ] && [ $paid = 1 ] || fail "expected one purchase and one payout, saw $bought and $paid"

# 3. Random kills: each must leave one of the states above.
start=$(date +%s%N)
rm -rf "$work/run"; cp -r "$work/base" "$work/run"; play "$work/run" 0 "${scenario[@]}"
span_ms=$(( ($(date +%s%N) - start) / 1000000 ))
for ((k = 0; k < kills; k++)); do
  rm -rf "$work/run"; cp -r "$work/base" "$work/run"
  delay=$(( RANDOM * 32768 + RANDOM ))
  delay=$(( delay % (span_ms + 1) ))
  BEAMRUN_KILL_AT_COMMIT=0 "$bin" --headless --save-dir "$work/run" "${scenario[@]}" > /dev/null 2>&1 &
  pid=$!
  sleep "$(printf '0.%03d' $((delay % 1000)))"; sleep $((delay / 1000))
  kill -KILL $pid 2> /dev/null || true
  wait $pid 2> /dev/null || true
  v=$(values "$work/run")
  found=0
  for s in "${states[@]}"; do [ "$s" = "$v" ] && found=1 && break; done
  [ $found = 1 ] || fail "a kill after ${delay} ms left '$v', which no sequence of whole changes gives"
  survived=$((survived + 1))
done

echo "crash-test: survived $survived kills ($creation_commits commits of a store creation, $run_commits of a purchase, run and payout, $kills random)"
