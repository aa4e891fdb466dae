#!/bin/bash
# Plays the game in a window under Xvfb and a window manager, then
# minimises and restores it and takes the focus away and back with xdotool;
# prints the focus and pause hooks the game got and keeps screenshots of the
# window after each step. Needs Xvfb, xdotool, imagemagick and openbox.
#
#   tools/lifecycle/window_check.sh BUILD/app/shooter [OUTDIR]
set -euo pipefail
BIN=${1:?usage: window_check.sh SHOOTER [OUTDIR]}
OUT=${2:-$(mktemp -d)}
mkdir -p "$OUT"
DATA=$(mktemp -d)
DISP=:$((90 + RANDOM % 100))
cleanup() {
  [ -n "${GAME:-}" ] && kill "$GAME" 2>/dev/null || true
  [ -n "${WM:-}" ] && kill "$WM" 2>/dev/null || true
  [ -n "${XVFB:-}" ] && kill "$XVFB" 2>/dev/null || true
  rm -rf "$DATA"
}
trap cleanup EXIT

Xvfb "$DISP" -screen 0 800x1400x24 >/dev/null 2>&1 & XVFB=$!
sleep 1
DISPLAY=$DISP openbox >/dev/null 2>&1 & WM=$!
sleep 1
DISPLAY=$DISP "$BIN" --size 540x960 --data-dir "$DATA" --log-lifecycle > "$OUT/game.log" 2>&1 & GAME=$!

WIN=""
for _ in $(seq 1 50); do
  WIN=$(DISPLAY=$DISP xdotool search --name '^Shooter$' 2>/dev/null | head -1 || true)
  [ -n "$WIN" ] && break
  sleep 0.2
done
[ -n "$WIN" ] || { echo "no game window"; exit 1; }
: > "$OUT/steps.log"
shot() { DISPLAY=$DISP import -window root "$OUT/$1.png"; }
T0=$(date +%s.%N)
step() { echo "$(echo "$(date +%s.%N) - $T0" | bc | xargs printf '%.2f') $1" >> "$OUT/steps.log"; }

# Past the loading cover and the first app-open ad (default settings: up
# from 1.5 s to 6.5 s), and the next ad loaded by 7.5 s.
DISPLAY=$DISP xdotool windowactivate --sync "$WIN" windowfocus --sync "$WIN" || true
sleep 9
shot 1_lobby
step "minimise"
DISPLAY=$DISP xdotool windowminimize --sync "$WIN"
sleep 2
shot 2_minimised
step "restore"
DISPLAY=$DISP xdotool windowactivate --sync "$WIN"
sleep 1.5
shot 3_restored_app_open_ad
sleep 6
shot 4_after_ad
step "focus out (another window takes it)"
# A second client window to give the focus to.
DISPLAY=$DISP xmessage -geometry 200x100+0+0 "other" >/dev/null 2>&1 & MSG=$!
sleep 1
MSGWIN=$(DISPLAY=$DISP xdotool search --name '^xmessage$' 2>/dev/null | head -1 || true)
[ -n "$MSGWIN" ] && DISPLAY=$DISP xdotool windowactivate --sync "$MSGWIN" windowfocus --sync "$MSGWIN" || true
sleep 1
step "focus in"
DISPLAY=$DISP xdotool windowactivate --sync "$WIN" windowfocus --sync "$WIN"
sleep 1
kill $MSG 2>/dev/null || true
shot 5_focus_back
kill -0 "$GAME" && echo "game still running"
echo "log and screenshots in $OUT"
echo "-- steps (seconds since the window appeared):"; cat "$OUT/steps.log"
echo "-- hooks:"; grep '^lifecycle:' "$OUT/game.log"
