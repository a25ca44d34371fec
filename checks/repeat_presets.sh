#!/bin/sh
# Runs one preset's tests N times in a row, each as CI runs them
# (ctest --preset PRESET -j$(nproc) --output-on-failure), to show they do not
# flake: before each run it prints the run's number, the commit and the load
# average, and after it the load again; it stops at the first failing run and
# keeps that run's log.
# With LOAD_FLOOR=L in the environment it keeps the machine loaded: every
# 10 s, while the one-minute load less its own loops is under L, it runs
# LOAD_LOOPS (default 10) busy shell loops (sh -c 'while :; do :; done'),
# and stops them once the others' load is back at L + 5 or more.
# Usage: checks/repeat_presets.sh PRESET [N] [LOG_DIR]
# (default N 30, LOG_DIR build/repeat-PRESET; run from any folder of the tree,
# with the preset already built). Exit status 0 when all N passed, 1 at the
# first failure (its log named), 2 on a wrong command line.
set -u
usage() { echo "usage: checks/repeat_presets.sh PRESET [N] [LOG_DIR]" >&2; exit 2; }
[ $# -ge 1 ] && [ $# -le 3 ] || usage
preset=$1
count=${2:-30}
case "$count" in '' | *[!0-9]* | 0) usage ;; esac
cd "$(dirname "$0")/.."
logs=${3:-build/repeat-$preset}
mkdir -p "$logs"
jobs=$(nproc)
commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
load() { uptime | sed 's/.*load average: *//'; }

# The load keeper: a subshell that starts and stops its own busy loops.
keeper=""
if [ -n "${LOAD_FLOOR:-}" ]; then
  loops=${LOAD_LOOPS:-10}
  (
    pids=""
    stopLoops() { [ -n "$pids" ] && kill $pids 2>/dev/null; pids=""; }
    trap 'stopLoops; exit 0' TERM INT
    while :; do
      one=$(cut -d' ' -f1 /proc/loadavg)
      mine=0
      [ -n "$pids" ] && mine=$loops
      others=$(echo "$one - $mine" | bc)
      if [ -z "$pids" ] && [ "$(echo "$others < $LOAD_FLOOR" | bc)" -eq 1 ]; then
        for _ in $(seq "$loops"); do
          sh -c 'while :; do :; done' &
          pids="$pids $!"
        done
        echo "  load keeper: others' load $others, $loops busy loops started"
      elif [ -n "$pids" ] && [ "$(echo "$others >= $LOAD_FLOOR + 5" | bc)" -eq 1 ]; then
        stopLoops
        echo "  load keeper: others' load $others, busy loops stopped"
      fi
      sleep 10 &
      wait $!
    done
  ) &
  keeper=$!
  trap 'kill $keeper 2>/dev/null; wait $keeper 2>/dev/null' EXIT
  trap 'exit 130' INT TERM
fi

echo "preset $preset, $count runs, -j$jobs, commit $commit, logs in $logs${keeper:+, load floor $LOAD_FLOOR}"
run=1
while [ "$run" -le "$count" ]; do
  echo "run $run/$count $(date -u +%H:%M:%S) load before: $(load)"
  log="$logs/run-$run.log"
  start=$(date +%s)
  if ctest --preset "$preset" -j"$jobs" --output-on-failure >"$log" 2>&1; then
    echo "  passed in $(($(date +%s) - start)) s, load after: $(load): $(grep -E 'tests passed' "$log")"
    rm -f "$log"
  else
    echo "  FAILED in $(($(date +%s) - start)) s, load after: $(load), log kept: $log"
    grep -E '\*\*\*Failed|\*\*\*Timeout|\*\*\*Exception|Not Run' "$log" | sed 's/^/  /'
    echo "$((run - 1)) passed in a row before the failure (preset $preset, commit $commit)"
    exit 1
  fi
  run=$((run + 1))
done
echo "all $count runs passed in a row (preset $preset, commit $commit, -j$jobs)"
