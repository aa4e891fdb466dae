#!/bin/bash
# How hard the levels are for the bot: plays levels 1-30 from a fresh install
# on seeds 1..N (in parallel), then prints each seed's first-attempt wins, the
# first-attempt losses and retries of every level, and the seeds that gave up.
# A level's difficulty only shows over many seeds: a change early changes the
# state every later level starts from.
#   tools/levels/sweep.sh [N=28] [average|perfect] [path/to/shooter]
# JOBS=K limits the runs in parallel (default: one per core).
# TRACE=DIR keeps each seed's log and event trace there (DIR/SEED.log,
# DIR/SEED.jsonl), for tools/levels/behaviour.py.
set -euo pipefail
N=${1:-28}
SKILL=${2:-average}
BIN=$(realpath "${3:-build/app/shooter}")
if [ -n "${TRACE:-}" ]; then
  mkdir -p "$TRACE"
  OUT=$(realpath "$TRACE")
else
  OUT=$(mktemp -d)
  trap 'rm -rf "$OUT"' EXIT
fi
export BIN SKILL OUT
export KEEP_TRACE=${TRACE:+1}
run() {
  local d trace=()
  d=$(mktemp -d)
  [ -n "$KEEP_TRACE" ] && trace=(--trace "$OUT/$1.jsonl")
  set +e
  "$BIN" --headless --autoplay --levels 1-30 --seed "$1" --bot-skill "$SKILL" --data-dir "$d" "${trace[@]}" >"$OUT/$1.log" 2>&1
  echo $? >"$OUT/$1.rc"
  rm -rf "$d"
}
export -f run
seq 1 "$N" | xargs -P "${JOBS:-$(nproc)}" -I{} bash -c 'run {}'
python3 - "$OUT" "$N" "$SKILL" <<'PY'
import collections, re, sys
out, n, skill = sys.argv[1], int(sys.argv[2]), sys.argv[3]
firsts, losses, retries, worst, gave_up = [], collections.Counter(), collections.Counter(), {}, []
for s in range(1, n + 1):
    text = open(f'{out}/{s}.log').read()
    m = re.search(r'first_attempt=(\d+)', text)
    firsts.append(int(m.group(1)) if m else -1)
    tries = collections.Counter()
    for level, result in re.findall(r'^level (\d+): (Win|Lose)', text, re.M):
        level = int(level)
        tries[level] += 1
        if tries[level] == 1:
            losses[level] += result == 'Lose'
        else:
            retries[level] += 1
    for level, t in tries.items():
        worst[level] = max(worst.get(level, 0), t)
    if open(f'{out}/{s}.rc').read().strip() != '0':
        last = max(tries) if tries else '?'
        gave_up.append(f'{s} (level {last})')
ok = [f for f in firsts if f >= 0]
print(f'{skill} bot, {n} seeds')
print('first-attempt wins by seed:', ' '.join(str(f) for f in firsts))
print(f'mean {sum(ok) / max(1, len(ok)):.2f}  min {min(ok, default=0)}  max {max(ok, default=0)}  '
      f'seeds that gave up: {", ".join(gave_up) or "none"}')
print('first-attempt losses by level:', ', '.join(f'{k}:{v}' for k, v in sorted(losses.items()) if v) or 'none')
early, late = sum(losses[k] for k in range(1, 11)), sum(losses[k] for k in range(21, 31))
print(f'first-attempt losses on levels 1-5: {sum(losses[k] for k in range(1, 6))}, 1-10: {early}, '
      f'11-20: {sum(losses[k] for k in range(11, 21))}, 21-30: {late}')
print('| level | ' + ' | '.join(str(k) for k in range(1, 31)) + ' |')
print('|---' * 31 + '|')
print('| first-attempt losses | ' + ' | '.join(str(losses[k]) for k in range(1, 31)) + ' |')
print('| retries | ' + ' | '.join(str(retries[k]) for k in range(1, 31)) + ' |')
print('| most attempts on a seed | ' + ' | '.join(str(worst.get(k, 0)) for k in range(1, 31)) + ' |')
PY
