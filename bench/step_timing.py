#!/usr/bin/env python3
"""How late the card's timed steps come, from a live trace.

Usage: step_timing.py TRACE
A fade step is due once the clock reading is more than 0.01 s past the last
one, a text colour step 0.02 s (within a fading run), a water step 0.2 s.
The clock is seconds since midnight as a 32-bit float, so its readings move
in steps (1/256 s in the afternoon): a step is due at the first moment the
clock's reading has passed its interval. Prints, per kind, the count and the
median, 95th percentile and worst lateness in milliseconds past that moment.
"""
import statistics
import struct
import sys


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def ulp(x):
    bits = struct.unpack("I", struct.pack("f", x))[0]
    return struct.unpack("f", struct.pack("I", bits + 1))[0] - x


def dueMoment(previous, interval):
    """The first real time whose reading is more than interval past previous."""
    last = f32(previous)
    limit = f32(interval)
    v = last
    while f32(v - last) <= limit:
        v = f32(v + ulp(v))
    return v - ulp(v) / 2


def steps(lines):
    """(kind, time) of each step's first DAC index write."""
    found = []
    blackened = False  # the first whole-palette write is the picture's black, not a fade
    for i, line in enumerate(lines):
        time, _, op = line.partition(" ")
        if not op.startswith("out 3c8 "):
            continue
        index = op[8:]
        before, _, previous = lines[i - 4].partition(" ") if i >= 4 else ("0", "", "")
        sameStep = abs(float(before) - float(time)) < 0.001
        if index == "00":
            if blackened:
                found.append(("fade", float(time)))
            blackened = True
        elif index == "0f":
            found.append(("text", float(time)))
        elif index in ("0c", "0b", "07") and not (
            sameStep and previous in ("out 3c8 0c", "out 3c8 0b", "out 3c8 07")):
            found.append(("water", float(time)))
    return found


def main():
    lines = open(sys.argv[1]).read().splitlines()
    intervals = {"fade": 0.01, "text": 0.02, "water": 0.2}
    last = {}
    late = {k: [] for k in intervals}
    for kind, time in steps(lines):
        if kind in last:
            # A text step after a hold or a blank pause follows another timer;
            # the exit fade's first step follows the fade-in's last.
            if time - last[kind] < intervals[kind] + 0.5:
                late[kind].append((time - dueMoment(last[kind], intervals[kind])) * 1000)
        last[kind] = time
    worst = 0.0
    for kind, values in late.items():
        if values:
            worst = max(worst, max(values))
            p95 = statistics.quantiles(values, n=20)[18] if len(values) > 1 else values[0]
            print("%-5s steps %5d  late ms: median %.3f  95th %.3f  worst %.3f"
                  % (kind, len(values), statistics.median(values), p95, max(values)))
    print("worst %.3f ms" % worst)


main()
