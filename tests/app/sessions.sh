#!/bin/sh
# The executable's recorded sessions: a headless run that leaves for the
# background and comes back replays with the same lifecycle hooks at the same
# times and the same trace; a bad recording is refused with exit code 2 and
# one line naming the fault.
#   sessions.sh [EMULATOR...] path/to/shooter
# (all the arguments together are the command that starts the game)
set -u
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

HOME=$d "$@" --headless --level 1 --frames 700 --data-dir "$d/data" --log-lifecycle \
  --app-events background@4,foreground@6,focus-out@8,focus-in@9 --record "$d/r.rec" --trace "$d/a.jsonl" \
  >"$d/a.log" 2>&1 || fail "recording run: exit $?"
HOME=$d "$@" --headless --replay "$d/r.rec" --trace "$d/b.jsonl" --log-lifecycle >"$d/b.log" 2>&1 ||
  fail "replay: exit $?"
grep '^lifecycle:' "$d/a.log" >"$d/a.hooks"
grep '^lifecycle:' "$d/b.log" >"$d/b.hooks"
[ "$(grep -c 'OnApplicationPause(true)' "$d/a.hooks")" -ge 1 ] || fail "the recorded run was never paused"
cmp -s "$d/a.hooks" "$d/b.hooks" || { diff "$d/a.hooks" "$d/b.hooks"; fail "lifecycle hooks differ"; }
cmp -s "$d/a.jsonl" "$d/b.jsonl" || { diff "$d/a.jsonl" "$d/b.jsonl" | head; fail "traces differ"; }

head -c 200 "$d/r.rec" >"$d/cut.rec"
HOME=$d "$@" --headless --replay "$d/cut.rec" >"$d/out" 2>"$d/err"
rc=$?
[ $rc -eq 2 ] || fail "a cut recording: exit $rc, expected 2"
[ "$(wc -l <"$d/err")" -eq 1 ] && grep -q truncated "$d/err" || { cat "$d/err"; fail "a cut recording: not one line naming it"; }
echo "sessions: ok"
