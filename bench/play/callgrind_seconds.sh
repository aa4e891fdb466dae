#!/bin/bash
# Instructions of each simulated second of bench_play's level from the break
# on (one callgrind dump per second), then the mean and the peak.
# usage: bench/play/callgrind_seconds.sh BENCH_PLAY [OUTDIR]
set -euo pipefail
bench=$1
out=${2:-$(mktemp -d)}
mkdir -p "$out"
valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*BusySecond(eng*' \
  --callgrind-out-file="$out/cg.out" "$bench" >"$out/bench.txt" 2>"$out/valgrind.txt"
# Dumps come in order: cg.out.1, cg.out.2, ... (the last, at exit, is empty).
for f in $(ls "$out"/cg.out.* | sort -t. -k3 -n); do
  grep -m1 '^summary:' "$f" | awk '{print $2}'
done | awk '$1 > 0 { n++; s += $1; if ($1 > p) { p = $1; at = n } printf "second %2d: %6.1f M\n", n, $1 / 1e6 }
  END { if (n) printf "mean %.1f M over %d s, peak %.1f M (second %d)\n", s / n / 1e6, n, p / 1e6, at }'
