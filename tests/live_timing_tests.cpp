// The live machine's timing helpers: when a clock reading can next change,
// and the fade of the sound to silence at the end.
// Test file labels: none
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/clock_step.h"
#include "platform/sound/sound_ramp.h"

namespace {

TEST(ClockStep, ReadingChangesHalfAStepOnAtEveryHour) {
  struct Case {
    double timeOfDay;
    double step;  // the float's step at that hour
  };
  const std::vector<Case> cases = {
      {0.001, std::ldexp(1.0, -33)},   {1000.0, std::ldexp(1.0, -14)},
      {5000.25, std::ldexp(1.0, -11)}, {40000.0, std::ldexp(1.0, -8)},
      {72000.3, std::ldexp(1.0, -7)},  {86399.99, std::ldexp(1.0, -7)},
      {131073.0, std::ldexp(1.0, -6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeOfDay);
    const float reading = static_cast<float>(c.timeOfDay);
    const double change = nextReadingChange(c.timeOfDay);
    EXPECT_NE(static_cast<float>(change), reading);
    EXPECT_EQ(static_cast<float>(std::nextafter(change, 0.0)), reading);
    EXPECT_NEAR(change - reading, c.step / 2, c.step * 1e-6);
  }
}

TEST(ClockStep, NoReadingIsMissedAcrossASecond) {
  // Stepping from change to change visits every reading of the second once.
  for (const double start : {3000.0, 50000.0, 80000.0}) {
    double t = start;
    float last = static_cast<float>(t);
    int readings = 0;
    for (;;) {
      t = nextReadingChange(t);
      if (t >= start + 1) break;
      ASSERT_EQ(static_cast<float>(t), std::nextafter(last, INFINITY));
      last = static_cast<float>(t);
      ++readings;
    }
    EXPECT_EQ(readings, static_cast<int>(std::round(1 / (std::nextafter(last, INFINITY) - last))))
        << start;
  }
}

// A deadline of a reading plus an interval: the moment found is the first
// whose reading is above it, whether the sum falls on a reading or between
// two, at the hours of fine and coarse steps.
TEST(ClockStep, FirstReadingAboveADeadline) {
  for (const float last : {0.0f, 300.0078125f, 7199.99951f, 43200.0f, 72000.5f, 86399.9921875f}) {
    for (const float interval : {0.01f, 0.02f, 0.2f, 1.0f, 3.0f}) {
      SCOPED_TRACE(testing::Message() << last << " + " << interval);
      const double deadline = static_cast<double>(last) + interval;
      const double moment = firstReadingAbove(deadline);
      const float reading = static_cast<float>(moment);
      EXPECT_TRUE(reading - last > interval) << "the card's own test must pass there";
      EXPECT_FALSE(static_cast<float>(std::nextafter(moment, 0.0)) - last > interval)
          << "an earlier moment already passes it";
    }
  }
}

TEST(SoundRamp, FadesLinearlyToSilenceAcrossBlocks) {
  const SoundRamp ramp{10, 4};
  struct Case {
    const char* what;
    std::vector<int> blocks;  // block sizes rendering positions 0..15
  };
  const std::vector<int16_t> expected = {1000, -1000, 1000, -1000, 1000, -1000, 1000, -1000,
                                         1000, -1000, 1000, -750,  500,  -250,  0,    0};
  for (const Case& c : std::vector<Case>{{"one block", {16}},
                                         {"blocks split inside the fade", {11, 1, 2, 2}},
                                         {"single samples", std::vector<int>(16, 1)}}) {
    SCOPED_TRACE(c.what);
    std::vector<int16_t> samples(16);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = i % 2 ? -1000 : 1000;
    int64_t at = 0;
    for (const int n : c.blocks) {
      rampSamples(ramp, at, samples.data() + at, n);
      at += n;
    }
    EXPECT_EQ(samples, expected);
  }
  EXPECT_FALSE(rampFinished(ramp, 13));
  EXPECT_TRUE(rampFinished(ramp, 14));
  EXPECT_FALSE(rampFinished(SoundRamp{}, 1'000'000));
  std::vector<int16_t> untouched = {32767, -32768};
  rampSamples(SoundRamp{}, 0, untouched.data(), 2);
  EXPECT_EQ(untouched, (std::vector<int16_t>{32767, -32768}));
}

}  // namespace
