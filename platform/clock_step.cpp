#include "platform/clock_step.h"

#include <cmath>

double nextReadingChange(double timeOfDay) {
  const float reading = static_cast<float>(timeOfDay);
  const float next = std::nextafter(reading, INFINITY);
  // Readings round to the nearest float: the change comes at the midpoint,
  // or just past it when the tie rounds back to the even reading.
  double change = (static_cast<double>(reading) + static_cast<double>(next)) / 2;
  if (static_cast<float>(change) == reading) change = std::nextafter(change, INFINITY);
  return change;
}

double firstReadingAbove(double deadline) {
  // The largest reading not above the deadline; the next one is above it.
  float last = static_cast<float>(deadline);
  if (static_cast<double>(last) > deadline) last = std::nextafter(last, -INFINITY);
  return nextReadingChange(last);
}
