// The palette file, both fades, the water rotation and the greeting line,
// checked through the DAC writes the simulated machine traces.
// Test file labels: web
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "card/card.h"
#include "platform/pc/machine.h"
#include "platform/platform.h"
#include "platform/start.h"
#include "platform/test_hooks.h"
#include "support/card_fixture.h"

namespace {

struct SimRun {
  std::string trace;
  explicit SimRun(double start = 1000.0) {
    SimOptions options;
    options.start = start;
    options.traceSink = &trace;
    platformStartSim(options, false);
  }
  ~SimRun() { platformStop(); }
  std::vector<std::string> lines() const { return splitLines(trace); }
};

// Every whole-palette write in the trace: 48 values after "out 3c8 00".
std::vector<std::vector<int>> paletteWrites(const std::vector<std::string>& lines) {
  std::vector<std::vector<int>> writes;
  for (size_t i = 0; i + 48 < lines.size(); ++i) {
    if (afterTime(lines[i]) != "out 3c8 00") continue;
    std::vector<int> values;
    for (size_t j = i + 1; j <= i + 48; ++j)
      values.push_back(std::stoi(afterTime(lines[j]).substr(8), nullptr, 16));
    writes.push_back(values);
  }
  return writes;
}

void setColour(int k, int blue, int green, int red) {
  basePalette[k][0] = static_cast<int16_t>(blue);
  basePalette[k][1] = static_cast<int16_t>(green);
  basePalette[k][2] = static_cast<int16_t>(red);
}

}  // namespace

TEST(Palette, FileBytesBecomeSixBitComponentsWithColour15FromColour0) {
  CardFolder folder;
  uint8_t colours[16][3] = {};
  colours[0][0] = 255;  // blue
  colours[0][1] = 4;
  colours[0][2] = 3;
  colours[5][2] = 200;
  colours[15][0] = 99;  // the file's own colour 15 is not used
  auto record = paletteRecord(colours);
  record[10] = 0x77;  // header bytes and the fourth byte of an entry have no effect
  record[54 + 4 * 5 + 3] = 0xEE;
  folder.write("image.pal", record);
  SimRun run;
  loadPalette();
  EXPECT_EQ(basePalette[0][0], 63);
  EXPECT_EQ(basePalette[0][1], 1);
  EXPECT_EQ(basePalette[0][2], 0);
  EXPECT_EQ(basePalette[5][2], 50);
  EXPECT_EQ(basePalette[5][0], 0);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(basePalette[15][c], basePalette[0][c]);
  // The graphics mode is set between the read and the conversion.
  EXPECT_EQ(afterTime(run.lines().at(0)), "mode graphics");
}

TEST(Fades, FadeInWritesNineStepsRoundedHalvesToEven) {
  SimRun run;
  for (int k = 0; k < 16; ++k) setColour(k, 0, 0, 0);
  setColour(1, 63, 5, 1);  // red 1, green 5, blue 63
  setColour(2, 0, 63, 3);
  fadeIn();
  const auto writes = paletteWrites(run.lines());
  ASSERT_EQ(writes.size(), 9u);
  const std::vector<int> blue63 = {6, 13, 19, 25, 32, 38, 44, 50, 57};
  const std::vector<int> green5 = {1, 1, 2, 2, 2, 3, 4, 4, 5};
  for (size_t s = 0; s < 9; ++s) {
    EXPECT_EQ(writes[s][3 * 1 + 2], blue63[s]) << "step " << s;
    EXPECT_EQ(writes[s][3 * 1 + 1], green5[s]) << "step " << s;
  }
  // Factor exactly 0.5 (step 5): 1 -> 0, 3 -> 2, 63 -> 32.
  EXPECT_EQ(writes[4][3 * 1 + 0], 0);
  EXPECT_EQ(writes[4][3 * 2 + 0], 2);
  EXPECT_EQ(writes[4][3 * 2 + 1], 32);
}

TEST(Fades, ExitFadeWritesSixteenStepsFromTheFadeInsLastStep) {
  SimRun run;
  for (int k = 0; k < 16; ++k) setColour(k, 63, 5, 0);
  fadeIn();
  const size_t fadeInLines = run.lines().size();
  fadeOut();
  const auto all = run.lines();
  const std::vector<std::string> exitLines(all.begin() + static_cast<long>(fadeInLines), all.end());
  const auto writes = paletteWrites(exitLines);
  ASSERT_EQ(writes.size(), 16u);
  const std::vector<int> blue63 = {57, 54, 50, 47, 44, 41, 38, 35, 31, 28, 25, 22, 19, 16, 13, 9};
  const std::vector<int> green5 = {4, 4, 4, 4, 3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1};
  for (size_t s = 0; s < 16; ++s) {
    EXPECT_EQ(writes[s][2], blue63[s]) << "step " << s;
    EXPECT_EQ(writes[s][1], green5[s]) << "step " << s;
  }
}

TEST(Water, RotatesColours12To11To7AndTouchesNothingElse) {
  SimRun run;
  for (int k = 0; k < 16; ++k) setColour(k, k, k, k);
  setColour(12, 0, 0, 30);
  setColour(11, 0, 0, 40);
  setColour(7, 0, 0, 50);
  fadeIn();
  const int red12 = machine.dac.entries[12][0];  // the fade-in's last step (0.9)
  const int red11 = machine.dac.entries[11][0];
  const int red7 = machine.dac.entries[7][0];
  EXPECT_EQ(red12, 27);
  Dac before = machine.dac;
  captureWaterColours();
  const float start = readClock();
  stepWater(start + 0.19f);  // not more than 0.2 s since the capture: no step
  EXPECT_EQ(machine.dac.entries[11][0], red11);
  // Steps 1, 2, 3: (entry 12, entry 11, entry 7) show the values of
  // (7, 12, 11), then (11, 7, 12), then (12, 11, 7) again.
  const int expected[3][3] = {{red7, red12, red11}, {red11, red7, red12}, {red12, red11, red7}};
  for (int step = 0; step < 6; ++step) {
    stepWater(start + 0.21f * static_cast<float>(step + 1) + 0.01f);
    const int* want = expected[step % 3];
    EXPECT_EQ(machine.dac.entries[12][0], want[0]) << "step " << step + 1;
    EXPECT_EQ(machine.dac.entries[11][0], want[1]) << "step " << step + 1;
    EXPECT_EQ(machine.dac.entries[7][0], want[2]) << "step " << step + 1;
    for (int k = 0; k < 256; ++k) {
      if (k == 12 || k == 11 || k == 7) continue;
      for (int c = 0; c < 3; ++c) ASSERT_EQ(machine.dac.entries[k][c], before.entries[k][c]);
    }
  }
}

namespace {

// One greeting colour write: the three values sent to entry 15.
struct TextWrite {
  double time;
  int red, green, blue;
};

struct GreetingRun {
  std::vector<TextWrite> writes;
  std::vector<std::pair<double, std::string>> prints;
};

// Runs the greeting like the main loop does for seconds of virtual time.
GreetingRun runGreeting(int c0, int c1, int c2, double seconds) {
  SimRun run;
  setColour(15, c0, c1, c2);
  fillGreetingLines();
  startGreeting();
  const double end = readClock() + seconds;
  for (float now = readClock(); now < end; now = readClock()) stepGreeting(now);
  GreetingRun result;
  const auto lines = run.lines();
  for (size_t i = 0; i + 3 < lines.size(); ++i) {
    const std::string text = afterTime(lines[i]);
    if (text == "out 3c8 0f") {
      auto value = [&](size_t j) {
        return std::stoi(afterTime(lines[i + j]).substr(8), nullptr, 16);
      };
      result.writes.push_back({timeOf(lines[i]), value(1), value(2), value(3)});
    } else if (text.rfind("print", 0) == 0) {
      result.prints.emplace_back(timeOf(lines[i]), text);
    }
  }
  return result;
}

}  // namespace

TEST(Greeting, OneLineRisesHoldsFallsAndGivesWayToTheNext) {
  // c0 = 4: levels 0, 2, ..., 46 up, a hold of more than 3 s, 46 ... 0 down.
  const GreetingRun run = runGreeting(4, 2, 2, 9.0);
  ASSERT_GE(run.writes.size(), 48u);
  for (int s = 0; s < 24; ++s) {
    EXPECT_EQ(run.writes[s].red, 2);
    EXPECT_EQ(run.writes[s].green, s);  // level 2s halved
    EXPECT_EQ(run.writes[24 + s].green, 23 - s);
  }
  EXPECT_GT(run.writes[24].time - run.writes[23].time, 3.0);
  EXPECT_LT(run.writes[24].time - run.writes[23].time, 3.03);
  ASSERT_GE(run.prints.size(), 3u);
  EXPECT_NE(run.prints[0].second.find("Preju hodne stesti"), std::string::npos);
  EXPECT_EQ(run.prints[1].second, "print \"" + std::string(60, ' ') + "\"");
  EXPECT_NE(run.prints[2].second.find("Snad Vas v nem"), std::string::npos);
  EXPECT_GT(run.prints[2].first - run.prints[1].first, 1.0);
  EXPECT_LT(run.prints[2].first - run.prints[1].first, 1.01);
  // The pass that prints the next line also makes its first colour step.
  const auto next = std::find_if(run.writes.begin(), run.writes.end(),
                                 [&](const TextWrite& w) { return w.time >= run.prints[2].first; });
  ASSERT_NE(next, run.writes.end());
  EXPECT_DOUBLE_EQ(next->time, run.prints[2].first);
}

TEST(Greeting, OddColourZeroHoldsEvenLevelAndFallsThroughOddOnes) {
  // c0 = 5, c1 - 2 = 5: bound 45; falling levels 45, 43, ... are odd, so
  // green is 5 + L / 2 with halves to even: 45 -> 27.5 -> 28, 43 -> 26.5 -> 26.
  const GreetingRun run = runGreeting(5, 7, 2, 8.0);
  ASSERT_GE(run.writes.size(), 26u);
  EXPECT_EQ(run.writes[22].green, 5 + 22);  // the last rising level, 44
  EXPECT_EQ(run.writes[23].green, 28);      // the first falling level, 45
  EXPECT_EQ(run.writes[24].green, 26);
  EXPECT_EQ(run.writes[23].blue, 30);  // 0 + 45 / 1.5
}

TEST(Greeting, BrightColourZeroReachesTheBoundAtOnce) {
  struct Case {
    int c0;
    bool erasedAtOnce;
  };
  for (const Case& c : {Case{49, false}, Case{50, false}, Case{51, true}, Case{60, true}}) {
    const GreetingRun run = runGreeting(c.c0, 10, 10, 5.5);
    ASSERT_GE(run.prints.size(), 3u) << c.c0;
    const double erase = run.prints[1].first - run.prints[0].first;
    if (c.erasedAtOnce) {
      EXPECT_LT(erase, 0.01) << c.c0;  // holding and blank in the first step
    } else {
      EXPECT_GT(erase, 3.0) << c.c0;  // a hold after the first step, erased by the next
      EXPECT_LT(erase, 3.05) << c.c0;
    }
    EXPECT_GT(run.prints[2].first - run.prints[1].first, 1.0) << c.c0;
  }
}

TEST(Greeting, NegativeValuesAreWrittenAsTheirLowEightBits) {
  const GreetingRun run = runGreeting(0, 1, 0, 0.05);
  ASSERT_FALSE(run.writes.empty());
  EXPECT_EQ(run.writes[0].red, 0xFE);    // 0 - 2 = -2
  EXPECT_EQ(run.writes[0].green, 0xFF);  // 1 - 2 = -1
}

TEST(Greeting, TwentyTwoLinesOfSixtyCharactersInACircle) {
  const GreetingRun run = runGreeting(4, 2, 2, 22 * 8.2 + 1);
  std::vector<std::string> shown;
  for (const auto& [time, text] : run.prints)
    if (text != "print \"" + std::string(60, ' ') + "\"") shown.push_back(text);
  ASSERT_GE(shown.size(), 22u);  // 21 with text, the 22nd turn all blanks
  for (const std::string& text : shown) EXPECT_EQ(text.size(), 60u + 8u);
  EXPECT_NE(shown[19].find("Snad se vam to libilo! :)"), std::string::npos);
  EXPECT_EQ(shown[20].substr(7, 10), "       - T");
  EXPECT_EQ(shown[21], shown[0]);  // after the blank turn, line 1 again
}

namespace {

// Every clock read of a run: the deadline the card named, the reading, and
// how much of the trace had been written by then.
struct ClockRead {
  double deadline;
  float reading;
  size_t traceSize;
};

struct DeadlineRecorder {
  static inline const Backend* sim = nullptr;
  static inline const std::string* trace = nullptr;
  static inline std::vector<ClockRead> reads;
  static float reading(double deadline) {
    const float r = sim->clock.reading(deadline);
    reads.push_back({deadline, r, trace->size()});
    return r;
  }
};

}  // namespace

// The card tells the platform, at each clock read of its fades and its main
// loop, the reading it waits to exceed: a step comes exactly when the
// reading is above it, so a platform that sleeps until then loses no step
// and makes none late. Checked at every read, at the hours of the finest
// and the coarsest reading steps.
TEST(Deadlines, AStepComesExactlyWhenTheReadingPassesTheDeadline) {
  for (const double start : {300.0, 7000.0, 43200.0, 72000.0, 86390.0}) {
    SCOPED_TRACE(start);
    SimRun run(start);
    for (int k = 0; k < 16; ++k) setColour(k, 4 * k, 3 * k, 2 * k);
    setColour(15, 4, 6, 8);  // the greeting's: 24 colour steps each way
    Backend recording = *platformBackend();
    DeadlineRecorder::sim = platformBackend();
    DeadlineRecorder::trace = &run.trace;
    DeadlineRecorder::reads.clear();
    recording.clock.reading = DeadlineRecorder::reading;
    platformUseBackend(&recording);
    fillGreetingLines();
    fadeIn();
    captureWaterColours();
    startGreeting();
    const double end = start + 12;
    for (float now = static_cast<float>(start); now < end;) {
      now = readClock(std::min(waterStepDue(), greetingStepDue()));
      stepWater(now);
      stepGreeting(now);
    }
    fadeOut();
    const auto& reads = DeadlineRecorder::reads;
    int steps = 0, waits = 0;
    for (size_t i = 0; i < reads.size(); ++i) {
      if (std::isnan(reads[i].deadline)) continue;  // a fresh reading inside a step
      const size_t until = i + 1 < reads.size() ? reads[i + 1].traceSize : run.trace.size();
      const bool stepped =
          run.trace.substr(reads[i].traceSize, until - reads[i].traceSize).find(" out 3c8 ") !=
          std::string::npos;
      ASSERT_EQ(stepped, reads[i].reading > reads[i].deadline)
          << "read " << i << ": reading " << reads[i].reading << ", deadline " << reads[i].deadline;
      (stepped ? steps : waits) += 1;
    }
    // The fades, the water, the greeting's colour steps (two lines' worth).
    EXPECT_GT(steps, 9 + 16 + 55 + 2 * 48);
    EXPECT_GT(waits, steps);
  }
}
