#!/bin/sh
# CPU cost and step timing of the live card under Xvfb.
# Usage: bench/live_cpu.sh PROGRAM [SECONDS]   (run in a folder with the card files)
# Prints GNU time's CPU figures for SECONDS (default 20) of the running card,
# how long after the key it ended, then how late its fade, water and text
# steps came (from its live trace). The clock's steps, and so the card's
# wakeups, depend on the hour: TZ sets it (TZ=UTC-20 runs it at 20:00 local
# time, when the clock moves in 1/128 s steps). LIVE_SCREEN sets the X
# screen's size (default 1280x1024), LIVE_ARGS the card's options:
# LIVE_SCREEN=1366x768 LIVE_ARGS=--fullscreen measures the picture stretched
# to a laptop screen's height, LIVE_ARGS="--fullscreen --integer-scale" the
# same screen at a whole scale.
set -e
program=${1:?usage: live_cpu.sh PROGRAM [SECONDS]}
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
display=:$((50 + $$ % 50))
Xvfb "$display" -screen 0 "${LIVE_SCREEN:-1280x1024}x24" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$out"' EXIT
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} /usr/bin/time -f "%U %S %e" -o "$out/time" \
  "$program" ${LIVE_ARGS:-} --trace "$out/trace" &
card=$!
sleep "$seconds"
window=$(DISPLAY=$display xdotool search --name "$(basename "$program")" | head -1)
pressing=$(date +%s%N)
DISPLAY=$display xdotool key --window "$window" space
pressed=$(date +%s%N)
wait $card || true
ended=$(date +%s%N)
read -r user system elapsed < "$out/time"
echo "user ${user}s system ${system}s elapsed ${elapsed}s"
awk -v u="$user" -v s="$system" -v e="$elapsed" 'BEGIN { printf "CPU: %.2f %% of one core\n", 100 * (u + s) / e }'
awk -v p="$pressing" -v a="$pressed" -v b="$ended" -v k="$(sed -n 's/ key$//p' "$out/trace" | head -1)" \
  -v f="$(awk '$2 == "out" && $3 == "3c8" && $4 == "00" { t = $1 } END { print t }' "$out/trace")" \
  'BEGIN { printf "exit: %.0f ms after the key was sent, %.0f ms after xdotool began (the exit fade: %.0f ms)\n", (b - a) / 1e6, (b - p) / 1e6, 1000 * (f - k) }'
python3 "$here/step_timing.py" "$out/trace"
