#!/bin/bash
# Summary of frames.sh's per-frame file(s): start-up, the largest frame of
# each tag (with where it was), the busiest 60 frames in a row (of any tag,
# and of play frames only), the total of all frames and the allocations made
# in play frames.
# usage: bench/frames/frames_report.sh FILE...
set -euo pipefail
for f in "$@"; do
  awk -v file="$f" '
    $1 == "startup" { printf "%s\nstart-up: %.1f M\n", file, $6 / 1e6; next }
    $1 != "frame" { next }
    {
      n = $2; tag = $3; lvl = $4; a = $5; ins = $6
      total += ins; frames++
      if (!(tag in max) || ins > max[tag]) { max[tag] = ins; at[tag] = n; atl[tag] = lvl }
      count[tag]++; sum[tag] += ins
      if (tag == "play") { palloc += a; if (a > 0) { pfr++; perlvl[lvl] += a } }
      k = frames % 60
      if (frames > 60) win -= w[k]
      w[k] = ins; win += ins
      if (frames >= 60 && win > best) { best = win; bestEnd = n; bestLvl = lvl }
      # The same over play frames only, each level after the last.
      if (tag == "play") {
        pn++; pk = pn % 60
        if (pn > 60) pwin -= pw[pk]
        pw[pk] = ins; pwin += ins
        if (pn >= 60 && pwin > pbest) { pbest = pwin; pbestEnd = n; pbestLvl = lvl }
      }
    }
    END {
      split("lobby start play end", order, " ")
      for (i = 1; i <= 4; i++) {
        t = order[i]
        if (t in max) printf "%-5s max %7.1f M (frame %d, level %d), %d frames, mean %.2f M\n", t, max[t] / 1e6, at[t], atl[t], count[t], sum[t] / count[t] / 1e6
      }
      printf "busiest 60 frames: %.1f M (frames %d-%d, level %d)\n", best / 1e6, bestEnd - 59, bestEnd, bestLvl
      printf "busiest 60 play frames: %.1f M (ending at frame %d, level %d)\n", pbest / 1e6, pbestEnd, pbestLvl
      printf "all frames: %.2f G over %d frames\n", total / 1e9, frames
      printf "play allocations: %d in %d frames", palloc, pfr
      for (l in perlvl) printf " (level %d: %d)", l, perlvl[l]
      printf "\n"
    }' "$f"
done
