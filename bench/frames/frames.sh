#!/bin/bash
# Instructions of every frame of a seeded bot run (bench_frames under
# callgrind, one stats dump per frame read through a pipe, so nothing large
# lands on disk). Writes one line per frame to OUT:
#   frame N TAG LEVEL ALLOCATIONS INSTRUCTIONS
# (the first line is start-up: "startup 0 - 0 0 INSTRUCTIONS"), then prints
# frames_report.sh's summary. Only the game thread is counted: work handed
# to a worker thread does not count against the frame. The caches are warm
# (a first run, not measured, fills the sound, picture and navmesh caches of
# a data folder that keeps nothing else); COLD=1 measures a first start.
# usage: [COLD=1] bench/frames/frames.sh BENCH_FRAMES FROM TO SEED perfect|average OUT
set -euo pipefail
bench=$1 from=$2 to=$3 seed=$4 skill=$5 out=$6
here=$(dirname "$0")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/data"
if [ "${COLD:-0}" != 1 ]; then
  FRAMES_DATA_DIR="$tmp/data" "$bench" "$from" "$to" "$seed" "$skill" >/dev/null 2>&1 || true
  find "$tmp/data" -mindepth 1 -maxdepth 1 ! -name cache ! -name navcache -exec rm -rf {} +
fi
export FRAMES_DATA_DIR="$tmp/data"
mkfifo "$tmp/cg"
# Hold a writer open so the reader sees one stream across callgrind's
# reopenings of the file, and its end only when this script lets go.
exec 3<>"$tmp/cg"
# A dump is a header naming its trigger ("desc: Trigger: Client Request:
# NAME"), then one part per thread; thread 1 is the game thread.
awk '
  /^desc: Trigger: Client Request: / { sub(/^desc: Trigger: Client Request: /, ""); name = $0; next }
  /^desc: Trigger: Program termination/ { name = ""; next }
  /^thread: / { thread = $2; next }
  /^summary: / || /^totals: / {
    if (name != "" && thread == 1 && !(name in seen)) {
      seen[name] = 1
      if (name == "startup") print "startup 0 - 0 0 " $2; else print name, $2
    }
  }' <"$tmp/cg" >"$out" 3>&- &
reader=$!
valgrind --tool=callgrind --separate-threads=yes --combine-dumps=yes --dump-instr=no --dump-line=no \
  --callgrind-out-file="$tmp/cg" "$bench" "$from" "$to" "$seed" "$skill" 2>"$tmp/log" || {
  echo "bench_frames failed:" >&2
  tail -20 "$tmp/log" >&2
}
exec 3>&-
wait "$reader"
grep -E '^(level|summary)' "$tmp/log" | tail -3 || true
"$here/frames_report.sh" "$out"
