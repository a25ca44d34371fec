#!/bin/sh
# Soak: larkcard left on for seven days of virtual time on the simulated
# machine, across seven midnights, then a key.
# Usage: checks/soak.sh [BUILD_DIR] [DAYS]   (default build/release, 7; run
# from the source tree: the card's files come from assets/)
#
# The run starts at 22:13:20 (80,000 s since midnight) with a clock read
# every 1/512 s of virtual time. Trace lines are kept only in a few windows:
# ten minutes early on day 1, twenty seconds around each midnight, ten
# minutes late on the last day and the last seconds with the key and the
# exit fade. From them it reports, on day 1 and on the last day: the clock
# reading's resolution, the water step and period, the text colour step,
# the cycle of one greeting line, the music events per second; then the gaps
# around each midnight, the exit fade, and GNU time's peak RSS after one hour
# and after the whole run. It fails when an animation stops, the fades do
# not complete, the event rate moves, or memory grows.
#
# What the coarser clock does: a reading is the 32-bit float of seconds
# since midnight at the start, counted on past 86,400 (the card never sees
# the clock jump back). Its resolution is one unit in the last place of the
# float: 1/128 s from 65,536 s to 131,072 s (day 1), 1/16 s from 524,288 s
# to 1,048,576 s (days 6 to 12). An interval test "more than D" is met at the
# first reading that is more than D after the last step, so every step is a
# whole number of resolution units: on day 7 the fade and text colour steps
# (more than 0.01 or 0.02 s) come once per 62.5 ms, the water step (more
# than 0.2 s) every 0.25 s, a water period is 0.75 s instead of 0.61 s, the
# hold 3.0625 s and the blank pause 1.0625 s. The music does not change: its
# events run on the music timeline (the queued pauses), not on the readings.
set -e
cd "$(dirname "$0")/.."
build=${1:-build/release}
days=${2:-7}
card=$build/apps/larkcard
[ -x "$card" ] || { echo "$card missing: cmake --preset release && cmake --build --preset release -j" >&2; exit 2; }
start=80000
step=0.001953125
day=86400
end=$((days * day))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in image.pal screenh.dat screenl.dat adlib.s3m effects.s3m; do cp "assets/$f" "$work/"; done

windows="600 1200"
k=0
while [ $k -lt "$days" ]; do
  midnight=$((k * day + day - start))
  windows="$windows $((midnight - 10)) $((midnight + 10))"
  k=$((k + 1))
done
windows="$windows $((end - 1200)) $((end - 600)) $((end - 5)) $((end + 5))"
options=""
set -- $windows
while [ $# -gt 0 ]; do
  options="$options --trace-window $1 $2"
  shift 2
done

cd "$work"
/usr/bin/time -v -o hour.time "$OLDPWD/$card" --sim --sim-start $start --sim-step $step --key-at 3600
/usr/bin/time -v -o run.time "$OLDPWD/$card" --sim --sim-start $start --sim-step $step \
  --key-at $end --trace trace.txt $options
python3 - "$start" "$day" "$days" "$end" <<'EOF'
import statistics, struct, sys

start, day, days, end = (float(a) for a in sys.argv[1:])
step = 1 / 512
lines = [l.split(" ", 1) for l in open("trace.txt").read().splitlines()]
lines = [(float(t) - start, what) for t, what in lines]

def float32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]

# The clock reading a card step acted on: the pass read the clock one step
# before its operations (each read advances virtual time by the step). The
# trace's six decimals are put back on the step's grid first, so that a
# reading halfway between two floats rounds as the card's did.
def reading(t):
    return float32(start + round(t / step) * step - step)

def rss(name):
    for l in open(name):
        if "Maximum resident" in l:
            return int(l.split()[-1])

def ulp(t):
    f = struct.unpack("<f", struct.pack("<f", t))[0]
    return 2.0 ** (int.bit_length(int(f)) - 24)

def window(a, b):
    return [(t, w) for t, w in lines if a <= t < b]

def gaps(times):
    return [b - a for a, b in zip(times, times[1:])]

def measure(a, b):
    w = window(a, b)
    water = [reading(t) for t, x in w if x == "out 3c8 0c"]
    text = gaps([reading(t) for t, x in w if x == "out 3c8 0f"])
    prints = [reading(t) for t, x in w if x.startswith("print") and x.strip('print "') != ""]
    events = [t for t, x in w if x == "event"]
    return {
        "resolution": ulp(start + a),
        "water step": statistics.median(gaps(water)),
        "water period": 3 * statistics.mean(gaps(water)),
        "text colour step": statistics.median(text),
        "line cycle": statistics.median(gaps(prints)),
        "event gap (median)": statistics.median(gaps(events)),
        "events/s": len(events) / (b - a),
    }

first = measure(600, 1200)
last = measure(end - 1200, end - 600)
print(f"{'':22}{'day 1':>14}{'day %d' % days:>14}")
print(f"{'clock time (s)':22}{start + 600:>14.0f}{start + end - 1200:>14.0f}")
for key in first:
    print(f"{key:22}{first[key]:>14.5f}{last[key]:>14.5f}")
failures = []
if abs(first["events/s"] - last["events/s"]) > 0.01 * first["events/s"]:
    failures.append("the music event rate moved")

for k in range(int(days)):
    m = k * day + day - start
    w = window(m - 10, m + 10)
    water = [t for t, x in w if x == "out 3c8 0c"]
    text = [t for t, x in w if x == "out 3c8 0f" or x.startswith("print")]
    events = [t for t, x in w if x == "event"]
    worst = max(gaps([m - 10] + water + [m + 10]))
    print(f"midnight {k + 1}: {len(water)} water steps, {len(text)} text steps, "
          f"{len(events)} events; longest water gap {worst:.3f} s")
    if worst > 1.0 or not text or not events:
        failures.append(f"an animation stopped at midnight {k + 1}")

tail = window(end - 5, end + 5)
key = next(i for i, (_, x) in enumerate(tail) if x == "key")
fade = sum(1 for _, x in tail[key:] if x == "out 3c8 00")
print(f"exit fade steps after the key: {fade}; last operation: {tail[-1][1]}")
if fade != 16 or tail[-1][1] != "mode text":
    failures.append("the exit fade did not complete")

hour, week = rss("hour.time"), rss("run.time")
print(f"peak RSS: {hour} kB after 1 hour, {week} kB after {days:.0f} days")
if week > hour * 1.1 + 1024:
    failures.append("memory grew")
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
EOF
