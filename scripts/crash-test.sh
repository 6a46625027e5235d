#!/usr/bin/env bash
# Crash test of the save: stops the real game with SIGKILL at every commit of
# a store creation, of gallery spends, an upgrade purchase, a run and its
# payout, and of the repair of a damaged save, then at random moments, and
# checks what each kill left behind:
# - the database passes SQLite's integrity check;
# - a new store holds nothing or every first-start key, and the game starts on it;
# - no saved value went backwards, except gold spent on an upgrade and held
#   copies spent on album pictures;
# - a purchase (gold and level), a gallery spend (held copies and album
#   progress) and a won run (its characters, gold and stage) are whole or absent;
# - a repair killed at any commit leaves, at the next start, what it recovered;
# - the consent answer is whole or absent.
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

# "gold stage start_level income_level held album held-list album-list" as
# saved (held: copies held in all, album: copies spent on pictures in all),
# or "none" when there is no store.
values() {
  [ -s "$1/save.db" ] || { echo none; return; }
  local check
  check=$(sqlite3 "$1/save.db" "PRAGMA integrity_check" 2>&1) || fail "$1: $check"
  [ "$check" = ok ] || fail "$1 failed its integrity check: $check"
  sqlite3 -separator ' ' "$1/save.db" "SELECT
    (SELECT value FROM entries WHERE key='gold'), (SELECT value FROM entries WHERE key='current_stage'),
    (SELECT value FROM entries WHERE key='start_level'), (SELECT value FROM entries WHERE key='upgrade_income_level'),
    (SELECT coalesce(sum(j.value), 0) FROM entries e, json_each(e.value) j WHERE e.key='ingame_girls_get_count'),
    (SELECT coalesce(sum(j.value), 0) FROM entries e, json_tree(e.value) j
      WHERE e.key='album_progress' AND j.type='integer'),
    (SELECT coalesce((SELECT value FROM entries WHERE key='ingame_girls_get_count'), '[]')),
    (SELECT coalesce((SELECT value FROM entries WHERE key='album_progress'), '[]'))"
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

# 2. Gallery spends, a purchase, a run and its payout on a save with gold and
# held copies, killed at every commit.
play "$work/base" 0 --frames 120 || fail "no baseline save"
sqlite3 "$work/base/save.db" "UPDATE entries SET value=100 WHERE key='gold';
  UPDATE entries SET value='[2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]' WHERE key='ingame_girls_get_count'"
# The bot spends the two copies, buys the one upgrade this gold pays for and plays.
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
bought=0 paid=0 spent=0
for ((i = 1; i < ${#states[@]}; i++)); do
  read -r g0 s0 l0 c0 h0 a0 _ <<< "${states[i - 1]}"
  read -r g1 s1 l1 c1 h1 a1 _ <<< "${states[i]}"
  [ "$s1" -ge "$s0" ] && [ "$l1" -ge "$l0" ] && [ "$c1" -ge "$c0" ] && [ "$a1" -ge "$a0" ] ||
    fail "commit $i took progress back: '${states[i - 1]}' -> '${states[i]}'"
  # Copies brought home come only with the payout of the run that won them.
  if [ $((h1 + a1)) -gt $((h0 + a0)) ] && [ "$s1" = "$s0" ]; then
    fail "commit $i: a run's characters saved without its stage advance: '${states[i - 1]}' -> '${states[i]}'"
  fi
  if [ "$a1" -gt "$a0" ]; then
    [ $((h0 - h1)) = $((a1 - a0)) ] || fail "commit $i: album progress without its spent copies: '${states[i - 1]}' -> '${states[i]}'"
    spent=$((spent + a1 - a0))
  elif [ "$h1" -lt "$h0" ]; then
    fail "commit $i: held copies lost without album progress: '${states[i - 1]}' -> '${states[i]}'"
  fi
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
[ $bought = 1 ] && [ $paid = 1 ] && [ $spent = 2 ] ||
  fail "expected one purchase, one payout and two copies spent, saw $bought, $paid and $spent"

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

# 4. A damaged save (its key index overwritten) repaired at start, killed at
# every commit: the next start holds what the repair recovered.
rm -rf "$work/sound"; cp -r "$work/base" "$work/sound"
recovered=$(values "$work/sound")
cp -r "$work/sound" "$work/damaged"
page=$(sqlite3 "$work/damaged/save.db" "SELECT rootpage FROM sqlite_schema WHERE name='sqlite_autoindex_entries_1'")
size=$(sqlite3 "$work/damaged/save.db" "PRAGMA page_size")
head -c "$size" /dev/zero | tr '\0' 'Z' |
  dd of="$work/damaged/save.db" bs="$size" seek=$((page - 1)) conv=notrunc status=none
[ "$(sqlite3 "$work/damaged/save.db" "PRAGMA integrity_check" 2>&1)" != ok ] || fail "the save was not damaged"
n=1
while :; do
  rm -rf "$work/repair"; cp -r "$work/damaged" "$work/repair"
  if play "$work/repair" $n --frames 120; then break; fi
  play "$work/repair" 0 --frames 120 || fail "the game did not start after the repair was killed at commit $n"
  [ "$(values "$work/repair")" = "$recovered" ] ||
    fail "a repair killed at commit $n left '$(values "$work/repair")' instead of '$recovered'"
  survived=$((survived + 1))
  n=$((n + 1))
  [ $n -lt 100 ] || fail "the repair never finished"
done
[ "$(values "$work/repair")" = "$recovered" ] || fail "the repair left '$(values "$work/repair")' instead of '$recovered'"
repair_commits=$((n - 1))

# 5. The consent form's Accept, killed at every commit: the answer is kept
# whole (asked again, or accepted), never half of it.
printf '%s\n' '{"frame": 340, "click": "ConsentAcceptButton"}' > "$work/accept.jsonl"
consent() { sqlite3 "$1/consent.db" "SELECT group_concat(key || '=' || value, ' ') FROM
  (SELECT key, value FROM entries WHERE key IN ('consent_answered', 'consent_accepted') ORDER BY key)" 2> /dev/null || true; }
n=1
while :; do
  rm -rf "$work/consent"
  if play "$work/consent" $n --frames 360 --consent required --script "$work/accept.jsonl"; then break; fi
  c=$(consent "$work/consent")
  [ -z "$c" ] || [ "$c" = "consent_accepted=1 consent_answered=1" ] ||
    fail "the consent answer killed at commit $n left '$c'"
  survived=$((survived + 1))
  n=$((n + 1))
  [ $n -lt 100 ] || fail "the consent answer never finished"
done
[ "$(consent "$work/consent")" = "consent_accepted=1 consent_answered=1" ] ||
  fail "the consent answer was not saved: '$(consent "$work/consent")'"
consent_commits=$((n - 1))

echo "crash-test: survived $survived kills ($creation_commits commits of a store creation, $run_commits of spends, a purchase, a run and its payout, $repair_commits of a repair, $consent_commits of a consent answer, $kills random)"
