#!/bin/sh
# CPU cost and step timing of the live card under Xvfb.
# Usage: bench/live_cpu.sh PROGRAM [SECONDS]   (run in a folder with the card files)
# Prints GNU time's CPU figures for SECONDS (default 20) of the running card,
# then how late its fade, water and text steps came (from its live trace).
set -e
program=${1:?usage: live_cpu.sh PROGRAM [SECONDS]}
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
display=:$((50 + $$ % 50))
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$out"' EXIT
sleep 1
DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} /usr/bin/time -f "%U %S %e" -o "$out/time" \
  "$program" --trace "$out/trace" &
sleep "$seconds"
DISPLAY=$display xdotool key --window "$(DISPLAY=$display xdotool search --name "$(basename "$program")" | head -1)" space
wait $! || true
read -r user system elapsed < "$out/time"
echo "user ${user}s system ${system}s elapsed ${elapsed}s"
awk -v u="$user" -v s="$system" -v e="$elapsed" 'BEGIN { printf "CPU: %.2f %% of one core\n", 100 * (u + s) / e }'
python3 "$here/step_timing.py" "$out/trace"
