#!/bin/sh
# Instructions per physics step, Bullet alone against our layer, counted by
# callgrind over 100 steady steps of each scenario.
#   bench/physics/run_callgrind.sh build/bench/physics/physics_bench
set -eu
bin=${1:-build/bench/physics/physics_bench}
out=$(mktemp -d)
for s in floor-resting ours-resting floor-flying ours-flying; do
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/$s.out" "$bin" --instructions="$s" \
    >"$out/$s.log" 2>&1
  ir=$(awk '/^totals:/ {print $2; exit}' "$out/$s.out")
  steps=$(awk '/^steps/ {print $2}' "$out/$s.log")
  allocs=$(awk '/^steps/ {print $4}' "$out/$s.log")
  echo "$s: $((ir / steps)) instructions per step, $allocs allocations in $steps steps"
done
rm -rf "$out"
