#!/bin/bash
# Instructions of one navmesh bake, one bake by Recast alone and one cached
# load per real level in bench_nav, counted by callgrind (wall times on a
# shared machine are noisy).
# usage: bench/nav/callgrind_bakes.sh BENCH_NAV [LEVEL_REGEX] [OUTDIR]
#   LEVEL_REGEX: e.g. '0[12]|2[02]' (default: every level)
set -euo pipefail
bench=$1
levels=${2:-..}
out=${3:-$(mktemp -d)}
mkdir -p "$out"
valgrind --tool=callgrind --collect-atstart=no --toggle-collect='benchmark::RunSpecifiedBenchmarks()' \
  --dump-before='*::Bake(benchmark*' --dump-before='*::RecastFloor(benchmark*' --dump-before='*::CachedLoad(benchmark*' \
  --callgrind-out-file="$out/cg.out" "$bench" --benchmark_filter="level_($levels)/" >"$out/bench.txt" \
  2>"$out/valgrind.txt"
# Each dump holds the benchmark before it (the last is in the final file),
# in the order the output lists them; divided by its iterations.
grep -oE '^[A-Za-z]+/level_[0-9]+/iterations:[0-9]+' "$out/bench.txt" >"$out/names.txt"
for f in $(ls "$out"/cg.out.* | sort -t. -k3 -n | tail -n +2) "$out/cg.out"; do
  grep -m1 '^summary:' "$f" | awk '{print $2}'
done | paste "$out/names.txt" - | awk -F'\t' '{
  split($1, p, "/"); sub("iterations:", "", p[3]); printf "%-22s %9.3f M\n", p[1] "/" p[2], $2 / p[3] / 1e6 }'
