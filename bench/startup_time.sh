#!/bin/sh
# bench/startup_time.sh [FOLDER] PROGRAM... - the start-up of each program in
# FOLDER (a card folder; the current one by default): the median wall time
# of 41 runs of `PROGRAM --sim --key-at 0 --screenshot-at 0 shot.png`, from
# the exec to the exit after its first picture: loading the program, reading
# and checking the card files (greeting.txt included), drawing the picture,
# writing the screenshot. The programs run in turn, run by run, so that a
# busy machine weighs on each alike; compare an older build with a newer.
set -e
folder=.
if [ -d "$1" ]; then folder=$1; shift; fi
[ $# -ge 1 ] || { echo "usage: bench/startup_time.sh [FOLDER] PROGRAM..." >&2; exit 2; }
cd "$folder"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for i in $(seq 41); do
  n=0
  for program in "$@"; do
    n=$((n + 1))
    start=$(date +%s%N)
    "$program" --sim --key-at 0 --screenshot-at 0 "$out/shot.png" >/dev/null
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 )) >> "$out/times$n"
  done
done
n=0
for program in "$@"; do
  n=$((n + 1))
  median=$(sort -n "$out/times$n" | sed -n 21p)
  echo "$program: median $(awk -v us="$median" 'BEGIN { printf "%.1f", us / 1000 }') ms"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
