// Whole runs of the silent card on the simulated machine.
// Test file labels: web
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "card/card.h"
#include "platform/start.h"
#include "platform/test_hooks.h"
#include "support/card_fixture.h"

namespace {

const uint8_t greyBlue[16][3] = {{96, 80, 80},    {20, 30, 40},    {200, 10, 10}, {10, 200, 10},
                                 {5, 5, 200},     {50, 60, 70},    {90, 90, 90},  {120, 140, 160},
                                 {30, 60, 90},    {60, 30, 90},    {90, 30, 60},  {140, 160, 200},
                                 {100, 130, 170}, {250, 250, 250}, {0, 0, 0},     {1, 2, 3}};

std::vector<std::string> runCardTrace(SimOptions options) {
  std::string trace;
  options.traceSink = &trace;
  platformStartSim(options, false);
  runCard(nullptr);
  platformStop();
  return splitLines(trace);
}

constexpr double pcTick = 65536.0 / 1193182.0;

// The coarse clock step a trace line's operation followed (its read came one
// step of virtual time before it).
long tickOf(const std::string& line, double step) {
  return static_cast<long>(std::floor((timeOf(line) - step) / pcTick));
}

}  // namespace

TEST(CardRun, StartUpDrawsEverythingBlackThenFadesIn) {
  CardFolder folder;
  folder.writeCard(greyBlue);
  SimOptions options;
  options.keyTimes = {3.0};
  const auto lines = runCardTrace(options);
  std::vector<std::string> expected = {"1000.000000 mode graphics", "1000.000000 cls",
                                       "1000.000000 out 3c8 00"};
  for (int i = 0; i < 48; ++i) expected.push_back("1000.000000 out 3c9 00");
  for (const char* line :
       {"fill 0 0 640 59 0", "image 0 60 640 200", "image 0 260 640 200", "fill 0 460 640 480 13"})
    expected.push_back(std::string("1000.000000 ") + line);
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(
      std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(expected.size())),
      expected);
  // Fade-in steps: the first at once, then every eleventh clock read.
  const auto indexWrites = linesWith(lines, "out 3c8 00");
  ASSERT_GE(indexWrites.size(), 10u);
  for (int k = 0; k < 9; ++k) {
    char want[64];
    std::snprintf(want, sizeof want, "%.6f out 3c8 00", 1000.0 + (1 + 11 * k) / 1024.0);
    EXPECT_EQ(indexWrites[static_cast<size_t>(k) + 1], want);
  }
  EXPECT_EQ(afterTime(lines.back()), "mode text");
  EXPECT_EQ(afterTime(lines[lines.size() - 2]), "cls");
}

TEST(CardRun, SameOptionsGiveTheSameTrace) {
  CardFolder folder;
  folder.writeCard(greyBlue);
  SimOptions options;
  options.keyTimes = {12.5};
  EXPECT_EQ(runCardTrace(options), runCardTrace(options));
}

TEST(CardRun, KeyDuringFadeInEndsAtTheFirstPass) {
  CardFolder folder;
  folder.writeCard(greyBlue);
  SimOptions options;
  options.keyTimes = {0.0, 0.01};  // the second key stays in the buffer
  const auto lines = runCardTrace(options);
  size_t print = 0;
  while (print < lines.size() && afterTime(lines[print]).rfind("print", 0) != 0) ++print;
  ASSERT_LT(print + 6, lines.size());
  EXPECT_NE(lines[print].find("Preju hodne"), std::string::npos);
  // One colour step at level 0 (c0 - 2, c1 - 2, c2 - 2), then the key.
  EXPECT_EQ(afterTime(lines[print + 1]), "out 3c8 0f");
  EXPECT_EQ(afterTime(lines[print + 2]), "out 3c9 16");
  EXPECT_EQ(afterTime(lines[print + 3]), "out 3c9 12");
  EXPECT_EQ(afterTime(lines[print + 4]), "out 3c9 12");
  EXPECT_EQ(afterTime(lines[print + 5]), "key");
  EXPECT_EQ(linesWith(lines, "key").size(), 1u);
  // The exit fade: sixteen whole-palette writes after the key.
  const std::vector<std::string> after(lines.begin() + static_cast<long>(print) + 5, lines.end());
  EXPECT_EQ(linesWith(after, "out 3c8 00").size(), 16u);
}

TEST(CardRun, CoarseClockGivesTheTimerTickCounts) {
  CardFolder folder;
  folder.writeCard(greyBlue);
  SimOptions options;
  options.coarse = true;
  options.keyTimes = {12.0};
  const double step = options.step;
  const auto lines = runCardTrace(options);
  // Water: every fourth clock step.
  const auto water = linesWith(lines, "out 3c8 0c");
  ASSERT_GE(water.size(), 20u);
  for (size_t i = 1; i < water.size(); ++i)
    EXPECT_EQ(tickOf(water[i], step) - tickOf(water[i - 1], step), 4);
  // Text colour steps: one per clock step while fading; a hold of 55 steps
  // between the last rising and first falling write; a blank pause of 19.
  const auto text = linesWith(lines, "out 3c8 0f");
  std::vector<long> gaps;
  for (size_t i = 1; i < text.size(); ++i)
    gaps.push_back(tickOf(text[i], step) - tickOf(text[i - 1], step));
  EXPECT_EQ(std::count(gaps.begin(), gaps.end(), 55), 2);
  EXPECT_EQ(gaps[0], 1);
  const auto prints = linesWith(lines, "print");
  ASSERT_GE(prints.size(), 3u);
  EXPECT_EQ(tickOf(prints[2], step) - tickOf(prints[1], step), 19);
}

TEST(CardRun, AnimatesOnAcrossMidnight) {
  CardFolder folder;
  folder.writeCard(greyBlue);
  SimOptions options;
  options.start = 86399.0;
  options.keyTimes = {12.0};
  const auto lines = runCardTrace(options);
  const auto water = linesWith(lines, "out 3c8 0c");
  const auto prints = linesWith(lines, "print");
  ASSERT_FALSE(water.empty());
  EXPECT_GT(timeOf(water.back()), 86410.5);
  EXPECT_GE(std::count_if(prints.begin(), prints.end(),
                          [](const std::string& l) { return timeOf(l) > 86400.5; }),
            2);
  // The exit fade still completes: sixteen steps after the key.
  size_t key = 0;
  while (afterTime(lines[key]) != "key") ++key;
  const std::vector<std::string> after(lines.begin() + static_cast<long>(key), lines.end());
  EXPECT_EQ(linesWith(after, "out 3c8 00").size(), 16u);
}
