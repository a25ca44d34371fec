// A trace line's time as printf's "%.6f" writes it: the exact value
// rounded, a tie to the even digit, over the times simulated and live runs
// give (steps of 1/1024 s and 1/128 s hold exact ties) and any other.
// Test file labels: web
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/pc/trace_time.h"

namespace {

std::string traceText(double seconds) {
  char text[512];
  return std::string(text, static_cast<size_t>(traceTimeText(seconds, text, sizeof text)));
}

std::string printfText(double seconds) {
  char text[512];
  std::snprintf(text, sizeof text, "%.6f", seconds);
  return text;
}

TEST(TraceTime, WritesWhatPrintfWrites) {
  struct Case {
    double seconds;
    const char* text;
  };
  const std::vector<Case> cases = {
      {1020.0078125, "1020.007812"},  // a tie: to the even digit
      {1020.0234375, "1020.023438"},  // a tie, rounded up to the even digit
      {72000.5, "72000.500000"},
      {2.9999999, "3.000000"},  // the rounding carries into the seconds
      {0.0000004, "0.000000"},
      {0.0000006, "0.000001"},
      {86399.999999999, "86400.000000"},
      {0, "0.000000"},  // left to printf: zero, negative, huge, not finite
      {-1.25, "-1.250000"},
      {1e300, nullptr},
      {INFINITY, "inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    if (c.text) {
      EXPECT_EQ(traceText(c.seconds), c.text);
    }
    EXPECT_EQ(traceText(c.seconds), printfText(c.seconds));
  }
  // Cut to the buffer as snprintf cuts.
  char small[64];
  EXPECT_EQ(traceTimeText(1e300, small, sizeof small), 63);
  EXPECT_EQ(std::string(small, 63), printfText(1e300).substr(0, 63));
}

TEST(TraceTime, AgreesWithPrintfOverTheClocksSteps) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> day(0, 90000);
  for (int i = 0; i < 200000; ++i) {
    const double seconds[] = {day(random), std::ldexp(static_cast<double>(i), -10) + 1000,
                              std::ldexp(static_cast<double>(i) * 641, -7),
                              std::ldexp(day(random), -static_cast<int>(random() % 60))};
    for (const double s : seconds) ASSERT_EQ(traceText(s), printfText(s)) << s;
  }
}

}  // namespace
