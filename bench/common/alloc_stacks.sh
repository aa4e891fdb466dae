#!/bin/bash
# Where a benchmark's steady-state allocations come from: runs it with
# BENCH_ALLOC_STACKS=1 and prints, for each stretch between two reads of the
# allocation count (stretch 1 starts at the first read), each distinct call
# stack (innermost first, inlined frames included, the allocator's own left
# out) with how often it allocated, most frequent first.
# usage: bench/common/alloc_stacks.sh [-d DEPTH] BENCHMARK [ARGS...]
set -euo pipefail
depth=10
if [ "${1:-}" = "-d" ]; then depth=$2; shift 2; fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
BENCH_ALLOC_STACKS=1 "$@" >"$out/bench.txt" 2>"$out/raw.txt" || true
# Name every distinct module+offset once.
grep '^  .*+0x[0-9a-f]*$' "$out/raw.txt" | sed 's/^  //' | sort -u >"$out/addrs.txt" || true
: >"$out/names.txt"
for mod in $(sed 's/+0x[0-9a-f]*$//' "$out/addrs.txt" | sort -u); do
  grep -F "$mod+" "$out/addrs.txt" | sed 's/.*+//' >"$out/offs.txt"
  # A return address points past its call: name the byte before it.
  while read -r off; do printf '0x%x\n' $((off - 1)); done <"$out/offs.txt" |
    addr2line -a -f -C -i -p -e "$mod" 2>/dev/null |
    sed -e 's/ (discriminator [0-9]*)//' -e 's|/work/wt/[^/]*/build/\.\./||' -e 's|build/\.\./||' |
    awk '/^0x/ { if (n) print s; s = substr($0, index($0, ": ") + 2); n = 1; next }
         { sub(/^ *\(inlined by\) /, ""); s = s "\001" $0 } END { if (n) print s }' |
    paste -d'\t' <(sed "s|^|$mod+|" "$out/offs.txt") - >>"$out/names.txt"
done
# One line per allocation (phase, then frames joined by \x01), tallied, then unfolded.
awk -v depth="$depth" -F'\t' '
  FILENAME == ARGV[1] { name[$1] = $2; next }
  /^count read / { phase = $0; sub(/count read /, "", phase); next }
  /^alloc / { stack = ""; n = 0; next }
  /^  / {
    a = substr($0, 3); k = split((a in name) ? name[a] : a, fs, "\001")
    for (i = 1; i <= k; ++i) {
      if (fs[i] ~ /^operator new|PrintStack|Count\(unsigned long\)|CountAllocation|new_allocator|alloc_traits|^std::(vector|_Vector_base|__cxx11::basic_string)/) continue
      if (n++ < depth) stack = stack "\001    " fs[i]
    }
    next
  }
  /^$/ { if (stack != "") print "stretch " phase " |" stack; stack = "" }
' "$out/names.txt" "$out/raw.txt" | sort | uniq -c | sort -k3,3n -k1,1rn |
  sed 's/^ *\([0-9]*\) stretch \([0-9]*\) |/[stretch \2] \1 allocations/' | tr '\001' '\n'
