#!/bin/bash
# Records the bot's runs and replays each one headless: the two traces must
# be identical, byte for byte. Prints one line per run and fails on the first
# pair that differs (with the first differing line).
#   tools/replay/check.sh [SEEDS="1 2 3"] [SKILLS="perfect average"] [LEVELS=1-30] [path/to/shooter]
# JOBS=K limits the runs in parallel (default: one per core).
set -euo pipefail
SEEDS=${1:-1 2 3}
SKILLS=${2:-perfect average}
LEVELS=${3:-1-30}
BIN=$(realpath "${4:-build/app/shooter}")
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
export BIN LEVELS OUT
run() {
  local seed=$1 skill=$2 d="$OUT/$1-$2"
  mkdir -p "$d"
  set +e
  HOME="$d" "$BIN" --headless --autoplay --levels "$LEVELS" --seed "$seed" --bot-skill "$skill" \
    --data-dir "$d/data" --record "$d/r.rec" --trace "$d/a.jsonl" >"$d/record.log" 2>&1
  HOME="$d" "$BIN" --headless --replay "$d/r.rec" --trace "$d/b.jsonl" >"$d/replay.log" 2>&1
  echo $? >"$d/replay.rc"
  if cmp -s "$d/a.jsonl" "$d/b.jsonl"; then
    echo "seed $seed $skill: same ($(wc -l <"$d/a.jsonl") events)"
  else
    echo "seed $seed $skill: DIFFERENT (replay exit $(cat "$d/replay.rc"))"
    diff "$d/a.jsonl" "$d/b.jsonl" | head -4
  fi
}
export -f run
for s in $SEEDS; do for k in $SKILLS; do echo "$s $k"; done; done |
  xargs -P "${JOBS:-$(nproc)}" -L1 bash -c 'run "$0" "$1"' | tee "$OUT/summary"
! grep -q DIFFERENT "$OUT/summary"
