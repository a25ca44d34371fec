/*
 * Gives a time of day that runs on from one reading of local time; steadyStart must come first,
 * since it sets the fields the other functions read.
 */
#include "platform/steady_clock.h"

#include <ctime>
#include <thread>

namespace {

constexpr auto minimumReadingGap = std::chrono::microseconds(1000);

double secondsSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

}  // namespace

void steadyStart(SteadyClock& clock) {
  clock.start = clock.lastReading = std::chrono::steady_clock::now();
  clock.midnightOffset = secondsSinceMidnight();
}

double steadyElapsed(const SteadyClock& clock) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - clock.start).count();
}

// Does not wrap at midnight: started at 86399, it reads 86401 two seconds later.
double steadyTimeOfDay(const SteadyClock& clock) {
  return clock.midnightOffset + steadyElapsed(clock);
}

double steadyPacedReading(SteadyClock& clock) {
  const auto due = clock.lastReading + minimumReadingGap;
  if (std::chrono::steady_clock::now() < due) std::this_thread::sleep_until(due);
  // Read again, as a sleep may overrun; the next gap counts from here.
  clock.lastReading = std::chrono::steady_clock::now();
  return steadyTimeOfDay(clock);
}
