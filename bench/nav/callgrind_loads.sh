#!/bin/bash
# Instructions of each level start in bench_level_load (one callgrind dump per
# LevelGame::PlayLevel), summed up per level and mode: the untimed first load
# of warm and cold, then the mean of the timed ones.
# usage: bench/nav/callgrind_loads.sh BENCH_LEVEL_LOAD [LEVEL_REGEX] [OUTDIR]
#   LEVEL_REGEX: e.g. '0[12]|2[02]' (default: every level; slow under valgrind)
set -euo pipefail
bench=$1
levels=${2:-..}
out=${3:-$(mktemp -d)}
mkdir -p "$out"
valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*LevelLoad(benchmark*' \
  --dump-before='bench::LevelGame::PlayLevel*' --callgrind-out-file="$out/cg.out" \
  "$bench" --benchmark_filter="level_($levels)/" >"$out/bench.txt" 2>"$out/valgrind.txt"
# Each dump holds one load (the one before it; the last is in the final
# file) beside untimed work (a fresh game's start): only the load is read.
# The benchmarks' order and their loads: warm (1 untimed + 10), cold (1 + 5), fresh (3).
grep -o 'LevelLoad/[a-z]*/level_[0-9]*' "$out/bench.txt" >"$out/names.txt"
for f in $(ls "$out"/cg.out.* | sort -t. -k3 -n | tail -n +2) "$out/cg.out"; do
  callgrind_annotate --inclusive=yes "$f" 2>/dev/null | grep 'LevelGame::PlayLevel' | tr -d , |
    awk '$1 ~ /^[0-9]+$/ && $1 + 0 > m { m = $1 + 0 } END { print m + 0 }'
done | awk -v names="$out/names.txt" '
  BEGIN { at = 0; while ((getline n < names) > 0) order[k++] = n; per["warm"] = 11; per["cold"] = 6; per["fresh"] = 3 }
  { v[i++] = $1 }
  END {
    for (b = 0; b < k; ++b) {
      split(order[b], p, "/"); m = p[2]; first = (m == "fresh") ? 0 : 1
      s = 0; c = 0; f = "";
      for (j = 0; j < per[m]; ++j) {
        if (j < first) f = v[at]; else { s += v[at]; c++ }
        at++
      }
      printf "%-28s mean %7.1f M", order[b], s / c / 1e6
      if (f != "") printf "   first %7.1f M", f / 1e6
      printf "\n"
    }
  }'
