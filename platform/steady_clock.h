// steady_clock.h - the real machine's clock: seconds since the start on a
// steady clock, carried on from the local time of day at the start, and
// readings kept a little apart so that a polling loop costs little CPU.
#pragma once

#include <chrono>

struct SteadyClock {
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::time_point lastReading;
  double midnightOffset = 0;  // seconds since local midnight at start
};

void steadyStart(SteadyClock& clock);
double steadyElapsed(const SteadyClock& clock);  // seconds since the start
// Seconds since local midnight at the start, plus the time since.
double steadyTimeOfDay(const SteadyClock& clock);
// Waits until the last reading is at least a millisecond old, then takes a
// reading (time of day): every timed step of the card still comes within a
// fraction of a millisecond.
double steadyPacedReading(SteadyClock& clock);
