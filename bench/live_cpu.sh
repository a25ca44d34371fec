#!/bin/sh
# CPU cost, wakeups and step timing of the live card under Xvfb.
# Usage: bench/live_cpu.sh PROGRAM [SECONDS [HH:MM]]   (run in a folder with the card files)
# Runs the card for SECONDS (default 20) and prints: GNU time's CPU figures
# for the whole run; the CPU share and the context switches per second of
# the whole process (every thread, from /proc) over its steady part, from 3 s
# after the start to the key, and of each thread alive over it; how long
# after the key it ended; then how late its fade, water and text steps came
# (from its live trace). The clock's steps, and so the card's wakeups,
# depend on the hour: HH:MM sets the local time at the start through TZ
# (00:05 is just after midnight, when the reading moves in 1/8192 s steps;
# at 20:00 it moves in 1/128 s steps).
# LIVE_SCREEN sets the X screen's size (default 1280x1024), LIVE_ARGS the
# card's options: LIVE_SCREEN=1366x768 LIVE_ARGS=--fullscreen measures the
# picture stretched to a laptop screen's height, LIVE_ARGS="--fullscreen
# --integer-scale" the same screen at a whole scale.
# PROGRAM may also be build/dev/bench/live_floor (LIVE_ARGS its options),
# the least a window and a sound device cost here; it keeps no trace, so
# only its CPU figures and its exit are printed.
set -e
program=${1:?usage: live_cpu.sh PROGRAM [SECONDS [HH:MM]]}
seconds=${2:-20}
if [ -n "$3" ]; then
  # POSIX TZ offsets count west of UTC: local = UTC - offset.
  want=$(( $(echo "$3" | cut -d: -f1 | sed 's/^0//') * 3600 + $(echo "$3" | cut -d: -f2 | sed 's/^0//') * 60 ))
  behind=$(( ( $(date -u +%s) % 86400 - want + 86400 ) % 86400 ))
  TZ=$(printf 'LRK+%d:%02d:%02d' $((behind / 3600)) $((behind / 60 % 60)) $((behind % 60)))
  export TZ
fi
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
# The server picks a free display number and writes it once it answers;
# -noreset keeps it from dropping a client that connects as another leaves.
Xvfb -displayfd 3 -noreset -screen 0 "${LIVE_SCREEN:-1280x1024}x24" -nolisten tcp 3>"$out/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$out"' EXIT
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
display=:$(cat "$out/display")
trace="--trace $out/trace"
[ "$(basename "$program")" = live_floor ] && trace=
DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} /usr/bin/time -f "%U %S %e" -o "$out/time" \
  "$program" ${LIVE_ARGS:-} $trace &
timer=$!
echo "local time at the start: $(date '+%H:%M:%S')${TZ:+ (TZ=$TZ)}"

# CPU ticks (user + system, every thread) and context switches (voluntary
# and not, summed over the threads alive) of process $1, and the time.
sample() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { v += $2 }
    /^nonvoluntary_ctxt_switches/ { n += $2 } END { print v, n }'
  date +%s%N
}
# The same per thread: its id, name, CPU ticks and context switches.
threads() {
  for task in /proc/"$1"/task/*; do
    echo "$(basename "$task") $(tr ' ' _ < "$task/comm") $(awk '{ print $14 + $15 }' "$task/stat")" \
      "$(awk '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 } END { print v + n }' "$task/status")"
  done 2>/dev/null | sort
}
sleep 3
card=$(pgrep -P $timer | head -1)
sample "$card" > "$out/first"
threads "$card" > "$out/first-threads"
sleep $((seconds - 3))
sample "$card" > "$out/last"
threads "$card" > "$out/last-threads"
window=$(DISPLAY=$display xdotool search --name "$(basename "$program")" | head -1)
pressing=$(date +%s%N)
DISPLAY=$display xdotool key --window "$window" space
pressed=$(date +%s%N)
wait $timer || true
ended=$(date +%s%N)
read -r user system elapsed < "$out/time"
echo "user ${user}s system ${system}s elapsed ${elapsed}s"
awk -v u="$user" -v s="$system" -v e="$elapsed" 'BEGIN { printf "CPU: %.2f %% of one core (whole run)\n", 100 * (u + s) / e }'
echo $(cat "$out/first" "$out/last") | awk -v hz="$(getconf CLK_TCK)" '{
  wall = ($8 - $4) / 1e9
  printf "steady part (%.1f s): CPU %.2f %% of one core, %.1f context switches/s (%.1f voluntary, %.1f involuntary)\n",
    wall, 100 * ($5 - $1) / hz / wall, ($6 + $7 - $2 - $3) / wall, ($6 - $2) / wall, ($7 - $3) / wall }'
join "$out/first-threads" "$out/last-threads" | awk -v hz="$(getconf CLK_TCK)" -v wall="$(echo $(cat "$out/first" "$out/last") | awk '{ print ($8 - $4) / 1e9 }')" \
  '{ printf "  thread %-16s CPU %.2f %%, %.1f context switches/s\n", $2, 100 * ($6 - $3) / hz / wall, ($7 - $4) / wall }'
if [ -z "$trace" ]; then
  awk -v a="$pressed" -v b="$ended" 'BEGIN { printf "exit: %.0f ms after the key was sent\n", (b - a) / 1e6 }'
  exit 0
fi
awk -v p="$pressing" -v a="$pressed" -v b="$ended" -v k="$(sed -n 's/ key$//p' "$out/trace" | head -1)" \
  -v f="$(awk '$2 == "out" && $3 == "3c8" && $4 == "00" { t = $1 } END { print t }' "$out/trace")" \
  'BEGIN { printf "exit: %.0f ms after the key was sent, %.0f ms after xdotool began (the exit fade: %.0f ms)\n", (b - a) / 1e6, (b - p) / 1e6, 1000 * (f - k) }'
python3 "$here/step_timing.py" "$out/trace"
