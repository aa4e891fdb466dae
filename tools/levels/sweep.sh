#!/bin/bash
# How hard the levels are for the bot: plays levels 1-30 from a fresh install
# on seeds 1..N (in parallel), then prints each seed's first-attempt wins and
# the first-attempt losses of every level. A level's difficulty only shows
# over many seeds: a change early changes the state every later level starts from.
#   tools/levels/sweep.sh [N=28] [average|perfect] [path/to/shooter]
# JOBS=K limits the runs in parallel (default: one per core).
set -euo pipefail
N=${1:-28}
SKILL=${2:-average}
BIN=$(realpath "${3:-build/app/shooter}")
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
export BIN SKILL OUT
run() {
  local d
  d=$(mktemp -d)
  set +e
  "$BIN" --headless --autoplay --levels 1-30 --seed "$1" --bot-skill "$SKILL" --data-dir "$d" >"$OUT/$1.log" 2>&1
  echo $? >"$OUT/$1.rc"
  rm -rf "$d"
}
export -f run
seq 1 "$N" | xargs -P "${JOBS:-$(nproc)}" -I{} bash -c 'run {}'
python3 - "$OUT" "$N" <<'PY'
import collections, re, sys
out, n = sys.argv[1], int(sys.argv[2])
firsts, losses, failed = [], collections.Counter(), []
for s in range(1, n + 1):
    text = open(f'{out}/{s}.log').read()
    m = re.search(r'first_attempt=(\d+)', text)
    firsts.append(int(m.group(1)) if m else -1)
    seen = set()
    for level, result in re.findall(r'^level (\d+): (Win|Lose)', text, re.M):
        if level not in seen:
            seen.add(level)
            losses[int(level)] += result == 'Lose'
    if open(f'{out}/{s}.rc').read().strip() != '0':
        failed.append(s)
print('first-attempt wins by seed:', firsts)
print(f'mean {sum(firsts) / n:.2f}  min {min(firsts)}  max {max(firsts)}  seeds that gave up: {failed or "none"}')
print('first-attempt losses by level:', ', '.join(f'{k}:{v}' for k, v in sorted(losses.items()) if v))
PY
