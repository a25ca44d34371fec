#!/bin/sh
# fuzz/run.sh TARGET SECONDS - runs one libFuzzer program (module, picture,
# rows, greeting, folder or photo) for SECONDS, starting from the seeds in
# fuzz/corpus/TARGET and the inputs kept in fuzz/regressions/TARGET. New inputs go to
# build/fuzz/corpus/TARGET, crashes to build/fuzz/artifacts/TARGET/.
# SECONDS 0 only replays the seeds and regressions, refusing any single
# allocation over 256 MB (a small input that claims a huge chunk shows there).
# FUZZ_WORKERS=N runs N processes (libFuzzer's fork mode, default 1).
# Build first: cmake --preset fuzz && cmake --build --preset fuzz -j
set -e
cd "$(dirname "$0")/.."
target=${1:?usage: fuzz/run.sh module|picture|rows|greeting|folder|photo SECONDS}
seconds=${2:?usage: fuzz/run.sh module|picture|rows|greeting|folder|photo SECONDS}
program=build/fuzz/fuzz/fuzz_$target
[ -x "$program" ] || { echo "$program missing: cmake --preset fuzz && cmake --build --preset fuzz -j" >&2; exit 2; }
work=build/fuzz/corpus/$target
artifacts=build/fuzz/artifacts/$target
mkdir -p "$work" "$artifacts" "fuzz/regressions/$target"

# Longest input: two full 640x200 bands and a palette for the picture and
# the folder (with modules and a greeting); a picture file of a few screens.
case $target in
  picture) maxLen=140000 ;;
  folder) maxLen=200000 ;;
  photo) maxLen=65536 ;;
  rows) maxLen=33000 ;;
  greeting) maxLen=8192 ;;
  *) maxLen=16384 ;;
esac
dictionary=
[ -f "fuzz/$target.dict" ] && dictionary=-dict=fuzz/$target.dict

if [ "$seconds" = 0 ]; then
  exec "$program" -runs=0 -malloc_limit_mb=256 -max_len=$maxLen "fuzz/corpus/$target" "fuzz/regressions/$target"
fi
workers=${FUZZ_WORKERS:-1}
fork=
[ "$workers" -gt 1 ] && fork=-fork=$workers
exec "$program" $fork $dictionary -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
  -max_len=$maxLen -print_final_stats=1 -artifact_prefix="$artifacts/" \
  "$work" "fuzz/corpus/$target" "fuzz/regressions/$target"
