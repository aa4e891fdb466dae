#!/bin/bash
# Instructions of each simulated second of bench_play's level from the break
# on (one callgrind dump per second), then the mean and the peak over the
# full seconds; the second the level is decided in is cut short and shown
# apart.
# usage: bench/play/callgrind_seconds.sh BENCH_PLAY [OUTDIR]
set -euo pipefail
bench=$1
out=${2:-$(mktemp -d)}
mkdir -p "$out"
valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*BusySecond(eng*' \
  --callgrind-out-file="$out/cg.out" "$bench" >"$out/bench.txt" 2>"$out/valgrind.txt"
# Dumps come in order: cg.out.1, cg.out.2, ... (the last, at exit, is empty).
# Each names its kind in its trigger: "second" or "partial second".
for f in $(ls "$out"/cg.out.* | sort -t. -k3 -n); do
  kind=full
  grep -q '^desc: Trigger: Client Request: partial second' "$f" && kind=partial
  echo "$(grep -m1 '^summary:' "$f" | awk '{print $2}') $kind"
done | awk '$1 > 0 && $2 == "full" { n++; s += $1; if ($1 > p) { p = $1; at = n } printf "second %2d: %6.1f M\n", n, $1 / 1e6 }
  $1 > 0 && $2 == "partial" { partial = $1 }
  END {
    if (n) printf "mean %.1f M over %d full s, peak %.1f M (second %d)\n", s / n / 1e6, n, p / 1e6, at
    if (partial) printf "partial last second: %.1f M\n", partial / 1e6
  }'
