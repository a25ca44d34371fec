// FM synthesiser access: the register write protocol, the timer presence
// test and the clearing of all registers.
// Test file labels: web
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "music/fm_access.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"
#include "support/music_fixture.h"

namespace {

// The port accesses of a trace ("out 388 04", "in 388 00"), without times.
std::vector<std::string> portLines(const std::string& trace) {
  std::vector<std::string> ports;
  for (const std::string& line : splitLines(trace)) {
    const std::string text = afterTime(line);
    if (text.rfind("out ", 0) == 0 || text.rfind("in ", 0) == 0) ports.push_back(text);
  }
  return ports;
}

// The lines of one register write, its two status reads showing status.
std::vector<std::string> writeLines(const char* reg, const char* value, const char* status) {
  return {std::string("out 388 ") + reg, std::string("in 388 ") + status,
          std::string("out 389 ") + value, std::string("in 388 ") + status};
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

using FmAccess = MusicTest;

TEST_F(FmAccess, WriteUsesOnlyTheLowEightBits) {
  writeFmRegister(0x1A0, 0x105);
  EXPECT_EQ(portLines(trace), writeLines("a0", "05", "00"));
  EXPECT_EQ(fmRegisters()[0xA0], 0x05);
  EXPECT_EQ(writes, (std::vector<FmWrite>{{0xA0, 0x05}}));
}

TEST_F(FmAccess, DetectFindsTheEmulatedChip) {
  ASSERT_TRUE(detectFm());
  std::vector<std::string> outs, ins;
  for (const std::string& line : portLines(trace)) (line[0] == 'o' ? outs : ins).push_back(line);
  EXPECT_EQ(outs,
            (std::vector<std::string>{"out 388 04", "out 389 60", "out 388 04", "out 389 80",
                                      "out 388 02", "out 389 ff", "out 388 04", "out 389 21",
                                      "out 388 04", "out 389 60", "out 388 04", "out 389 80"}));
  // Two status reads per write, plus the status before the timer start (the
  // fifth read) and the one after the wait (the tenth).
  ASSERT_EQ(ins.size(), 14u);
  EXPECT_EQ(ins[4], "in 388 00");
  EXPECT_EQ(ins[9], "in 388 c0");
  // The wait between the timer start and the second status: two clock reads.
  const auto lines = splitLines(trace);
  const auto start = linesWith(lines, "out 389 21");
  ASSERT_EQ(start.size(), 1u);
  const auto afterStart = std::find(lines.begin(), lines.end(), start[0]);
  ASSERT_LT(afterStart + 2, lines.end());
  EXPECT_EQ(afterTime(afterStart[2]), "in 388 c0");
  EXPECT_NEAR(timeOf(afterStart[2]) - timeOf(afterStart[1]), 2.0 / 1024, 1e-6);
}

TEST_F(FmAccess, DetectFailsWhenNoCardAnswers) {
  SimOptions options;
  options.defaultKey = false;
  options.noFm = true;
  options.traceSink = &trace;
  platformStartSim(options, true);
  EXPECT_FALSE(detectFm());
  const auto ports = portLines(trace);
  ASSERT_GE(ports.size(), 8u);
  // The timers are stopped and the flags cleared also after a failure.
  EXPECT_EQ(std::vector<std::string>(ports.end() - 8, ports.end()),
            joined({writeLines("04", "60", "ff"), writeLines("04", "80", "ff")}));
}

TEST_F(FmAccess, DetectFailsWhenTheTimerHasNotRunOutInTheWait) {
  SimOptions options;
  options.defaultKey = false;
  options.step = 1e-6;  // two clock reads take 2 us, less than one timer count
  options.traceSink = &trace;
  platformStartSim(options, true);
  EXPECT_FALSE(detectFm());
  const auto ports = portLines(trace);
  EXPECT_EQ(ports.back(), "in 388 00");
  EXPECT_EQ(ports[ports.size() - 2], "out 389 80");
}

TEST(FmStatus, OnlyTheTopThreeBitsDecide) {
  struct Case {
    int before, after;
    bool answers;
  };
  for (const auto& [before, after, answers] : std::vector<Case>{
           {0x00, 0xC0, true},
           {0x1F, 0xDF, true},   // the low bits are never looked at
           {0xFF, 0xFF, false},  // no card
           {0x00, 0xE0, false},  // timer-2 flag set as well
           {0x00, 0x40, false},  // timer-1 flag without the interrupt flag
           {0x00, 0x00, false},  // timer never ran out
           {0xC0, 0xC0, false},  // flag set before the timer started
           {0x20, 0xC0, false},
       })
    EXPECT_EQ(fmStatusAnswers(before, after), answers) << std::hex << before << " " << after;
}

TEST_F(FmAccess, SilenceClearsEveryRegisterUpToF4) {
  for (int reg : {0x01, 0x20, 0xA0, 0xB0, 0xBD, 0xF4, 0xF5}) writeFmRegister(reg, 0x33);
  clearWrites();
  silenceFm();
  ASSERT_EQ(writes.size(), 245u);
  for (int reg = 0; reg <= 0xF4; ++reg) {
    EXPECT_EQ(writes[static_cast<size_t>(reg)], (FmWrite{reg, 0}));
    EXPECT_EQ(fmRegisters()[reg], 0) << reg;
  }
  EXPECT_EQ(fmRegisters()[0xF5], 0x33);  // voice 8's second waveform keeps its value
}

}  // namespace
