#!/bin/sh
# Faults of a live larkcard run, under Xvfb (no window manager):
#   hidden   the window is unmapped for 3 s (what a window manager does when
#            it minimises it) and mapped again: the card animates on and the
#            window shows the picture again, not what lay behind it
#   audio    the audio device goes away mid-run (SDL's disk driver writing
#            into a file that hits its size limit): the card says so once
#            and goes on silently, and ends normally on a key
#   signals  SIGINT, then SIGTERM: each ends the card through its normal
#            shutdown (exit fade, synthesiser cleared, text mode, window
#            closed) within a second, with exit status 130
#   soak S   a run of S seconds (default 600) with SDL_AUDIODRIVER=dummy that
#            ends cleanly on a key; CPU, peak RSS and the step gaps
# Usage: checks/live_checks.sh [BUILD_DIR] [hidden|audio|signals|soak [S]|all]
# (default build/release, all without the soak; run from the source tree)
set -e
cd "$(dirname "$0")/.."
build=${1:-build/release}
what=${2:-all}
card=$(pwd)/$build/apps/larkcard
[ -x "$card" ] || { echo "$card missing: cmake --preset release && cmake --build --preset release -j" >&2; exit 2; }
work=$(mktemp -d)
# The server picks a free display number and writes it once it answers;
# -noreset keeps it from dropping a client that connects as another leaves.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
for f in image.pal screenh.dat screenl.dat adlib.s3m effects.s3m; do cp "assets/$f" "$work/"; done
cd "$work"
failed=0

fail() {
  echo "FAIL: $*"
  failed=1
}

window() {
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    id=$(xdotool search --name '^larkcard$' 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.5
  done
}

# Water steps, text steps and music events of a trace, and the longest gap
# between two water steps (s); prints "water text events gap".
steps() {
  awk '$2 == "out" && $3 == "3c8" && $4 == "0c" { if (last) { g = $1 - last; if (g > gap) gap = g } last = $1; w++ }
       $2 == "out" && $3 == "3c8" && $4 == "0f" { t++ }
       $2 == "event" { e++; lastEvent = $1 }
       END { printf "%d %d %d %.3f %.3f\n", w, t, e, gap, lastEvent }' "$1"
}

# The share of pixels (of 1000 samples) in which two XWD window dumps differ,
# and the share of black pixels in the second.
compare_dumps() {
  python3 - "$1" "$2" <<'EOF'
import struct, sys
def pixels(name):
    data = open(name, "rb").read()
    header = struct.unpack(">25I", data[:100])
    size, width, height, bpp, line, ncolors = header[0], header[4], header[5], header[11], header[12], header[19]
    start = size + 12 * ncolors
    step = bpp // 8
    return [data[start + y * line + x * step:start + y * line + x * step + 3]
            for y in range(0, height, height // 25) for x in range(0, width, width // 40)]
a, b = pixels(sys.argv[1]), pixels(sys.argv[2])
n = min(len(a), len(b))
print(f"{sum(1 for i in range(n) if a[i] != b[i]) / n:.3f} {sum(1 for p in b if p == bytes(3)) / len(b):.3f}")
EOF
}

check_hidden() {
  SDL_AUDIODRIVER=dummy "$card" --trace hidden.trace 2>hidden.err &
  pid=$!
  id=$(window)
  sleep 4
  xwd -id "$id" -silent >before.xwd
  xdotool windowunmap "$id"
  sleep 3
  xdotool windowmap "$id"
  sleep 0.7
  xwd -id "$id" -silent >after.xwd
  xdotool key --window "$id" space
  wait $pid || fail "hidden: exit status $?"
  set -- $(steps hidden.trace)
  set -- "$@" $(compare_dumps before.xwd after.xwd)
  echo "hidden: $1 water steps, $2 text steps, $3 events; longest water gap $4 s;" \
    "after mapping again $6 of the window differs from before, $7 black"
  awk -v g="$4" 'BEGIN { exit !(g < 0.5) }' || fail "hidden: the water stopped for $4 s"
  awk -v d="$6" -v k="$7" 'BEGIN { exit !(d < 0.2 && k < 0.5) }' || fail "hidden: the window was not redrawn"
}

check_audio() {
  # ulimit -f counts blocks of 512 bytes (dash) or 1 kB (bash): the device
  # goes after 5 to 10 s of sound.
  (
    trap '' XFSZ
    ulimit -f 1000
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=audio.raw exec "$card" --trace /dev/stdout 2>audio.err
  ) | cat >audio.trace &
  pid=$!
  id=$(window)
  sleep 20
  xdotool key --window "$id" space
  wait $pid || fail "audio: exit status $?"
  set -- $(steps audio.trace)
  last=$(tail -n 1 audio.trace | cut -d' ' -f2-)
  first=$(head -n 1 audio.trace | cut -d' ' -f1)
  end=$(tail -n 1 audio.trace | cut -d' ' -f1)
  echo "audio: $(cat audio.err | tr '\n' ' ')"
  echo "audio: last event at $(awk -v a="$5" -v s="$first" 'BEGIN { printf "%.1f", a - s }') s," \
    "run ended at $(awk -v a="$end" -v s="$first" 'BEGIN { printf "%.1f", a - s }') s;" \
    "longest water gap $4 s; last operation: $last"
  grep -q "the audio device was removed" audio.err || fail "audio: the removal was not noticed"
  awk -v g="$4" 'BEGIN { exit !(g < 0.5) }' || fail "audio: the water stopped for $4 s"
  [ "$last" = "mode text" ] || fail "audio: the card did not end normally"
}

check_signal() {
  # A command the script puts in the background starts with SIGINT ignored,
  # and the card (SDL) leaves an ignored signal ignored: give it back its
  # default, as a terminal's foreground job has it.
  SDL_AUDIODRIVER=dummy env --default-signal=INT,TERM "$card" --trace "$1.trace" 2>"$1.err" &
  pid=$!
  id=$(window)
  sleep 4
  sent=$(date +%s.%N)
  kill -"$1" $pid
  status=0
  wait $pid || status=$?
  took=$(awk -v a="$sent" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
  after=$(sed -n '/ key$/,$p' "$1.trace")
  fades=$(echo "$after" | grep -c ' out 3c8 00$' || true)
  clears=$(echo "$after" | grep -c ' out 389 00$' || true)
  last=$(tail -n 1 "$1.trace" | cut -d' ' -f2-)
  left=$(xdotool search --name '^larkcard$' 2>/dev/null | wc -l)
  echo "SIG$1: exit status $status after $took s; $fades exit-fade steps, $clears zero writes" \
    "to the synthesiser after the key; last operation: $last; windows left: $left"
  [ "$status" = 130 ] && [ "$fades" = 16 ] && [ "$clears" -ge 245 ] && [ "$last" = "mode text" ] &&
    [ "$left" = 0 ] || fail "SIG$1: not the normal shutdown"
  awk -v t="$took" 'BEGIN { exit !(t < 1.0) }' || fail "SIG$1: took $took s"
}

check_soak() {
  seconds=${1:-600}
  SDL_AUDIODRIVER=dummy /usr/bin/time -v -o soak.time "$card" --trace soak.trace 2>soak.err &
  pid=$!
  id=$(window)
  sleep "$seconds"
  xdotool key --window "$id" space
  wait $pid || fail "soak: exit status $?"
  set -- $(steps soak.trace)
  cpu=$(grep 'Percent of CPU' soak.time | awk '{print $NF}')
  rss=$(grep 'Maximum resident' soak.time | awk '{print $NF}')
  wall=$(grep 'Elapsed (wall' soak.time | awk '{print $NF}')
  last=$(tail -n 1 soak.trace | cut -d' ' -f2-)
  echo "soak: $wall wall, CPU $cpu, peak RSS $rss kB; $1 water steps, $2 text steps," \
    "$3 events ($(awk -v e="$3" -v s="$seconds" 'BEGIN { printf "%.2f", e / s }')/s);" \
    "longest water gap $4 s; last operation: $last"
  awk -v g="$4" 'BEGIN { exit !(g < 0.5) }' || fail "soak: the water stopped for $4 s"
  [ "$last" = "mode text" ] || fail "soak: the card did not end normally"
}

case $what in
  hidden) check_hidden ;;
  audio) check_audio ;;
  signals) check_signal INT && check_signal TERM ;;
  soak) check_soak "$3" ;;
  all) check_hidden; check_audio; check_signal INT; check_signal TERM ;;
  *) echo "unknown check $what" >&2; exit 2 ;;
esac
exit $failed
