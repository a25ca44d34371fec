// Trace windows: a long simulated run keeps only the lines of the stretches
// asked for, and those lines are the ones the whole trace holds there.
// Test file labels: web
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/card_options.h"
#include "card/card.h"
#include "platform/start.h"
#include "platform/test_hooks.h"
#include "support/card_fixture.h"

namespace {

const uint8_t colours[16][3] = {{40, 40, 40},  {80, 80, 80},    {120, 0, 0}, {0, 120, 0},
                                {0, 0, 120},   {60, 60, 0},     {0, 60, 60}, {200, 10, 10},
                                {10, 10, 10},  {9, 9, 9},       {8, 8, 8},   {10, 200, 10},
                                {10, 10, 200}, {250, 250, 250}, {1, 1, 1},   {2, 2, 2}};

// Runs the card once in simulation and returns its trace as lines. The sink is a local string that
// the platform holds by pointer, so it has to outlive platformStop, and it is split only after
// that.
std::vector<std::string> cardTrace(const std::vector<std::pair<double, double>>& windows) {
  std::string trace;
  SimOptions options;
  options.keyTimes = {6.0};
  options.traceWindows = windows;
  options.traceSink = &trace;
  platformStartSim(options, false);
  runCard(nullptr);
  platformStop();
  return splitLines(trace);
}

// Runs the same simulation twice, so it also relies on equal options giving equal traces, line for
// line.
TEST(TraceWindows, KeepExactlyTheWholeTracesLinesInsideThem) {
  CardFolder folder;
  folder.writeCard(colours);
  const std::vector<std::pair<double, double>> windows = {{1.0, 2.0}, {3.5, 4.25}};
  const auto inside = [&windows](const std::string& line) {
    // Times in the trace run 1000 s ahead of the window times: a line at 1001.5 counts as 1.5 and
    // falls in the first window. A window includes its start but not its end, so 2.0 is outside.
    const double at = timeOf(line) - 1000.0;
    for (const auto& [from, to] : windows)
      if (at >= from && at < to) return true;
    return false;
  };
  std::vector<std::string> expected;
  for (const std::string& line : cardTrace({}))
    if (inside(line)) expected.push_back(line);
  // Without this, two empty lists would compare equal and the test would prove nothing.
  ASSERT_GT(expected.size(), 100u);
  EXPECT_EQ(cardTrace(windows), expected);
}

TEST(TraceWindows, OptionTakesTwoNumbers) {
  const auto parse = [](std::vector<const char*> args, PlatformOptions& options,
                        std::string& error) {
    // The parser takes a main-style argument list, so the program name has to fill the first
    // place.
    args.insert(args.begin(), "larkmute");
    OptionsShown shown = OptionsShown::none;
    return parseCardOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()), options,
                            error, shown, false);
  };
  PlatformOptions options;
  std::string error;
  ASSERT_TRUE(
      parse({"--trace", "t.txt", "--trace-window", "10", "20.5", "--trace-window", "30", "40"},
            options, error));
  // No other option asks for simulation here, so the trace options must have switched it on.
  EXPECT_TRUE(options.simulated);
  EXPECT_EQ(options.sim.traceWindows,
            (std::vector<std::pair<double, double>>{{10.0, 20.5}, {30.0, 40.0}}));
  // A fresh options object keeps the windows of the first parse out of this one, where the
  // arguments run out after one number.
  PlatformOptions bad;
  EXPECT_FALSE(parse({"--trace-window", "10"}, bad, error));
  EXPECT_EQ(error, "--trace-window needs two numbers");
}

}  // namespace
