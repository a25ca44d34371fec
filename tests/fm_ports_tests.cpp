// The YM3812 as its ports show it: status byte and timers, the wave-select
// rule, and which writes reach the sound generator.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/pc/opl2.h"

namespace {

using Emitted = std::vector<std::pair<int, int>>;

void record(void* context, int reg, int value) {
  static_cast<Emitted*>(context)->emplace_back(reg, value);
}

struct Ports {
  Opl2Ports chip;
  Emitted emitted;
  Ports() { opl2Reset(chip); }
  void write(int reg, int value, double now = 0) {
    opl2WriteIndex(chip, reg);
    opl2WriteData(chip, value, now, record, &emitted);
  }
};

// One step of a timer script: at a time in microseconds after the base, a
// register write, or (reg < 0) a status read that must give value.
struct Step {
  double us;
  int reg;
  int value;
};
constexpr int read = -1;

struct TimerCase {
  const char* name;
  std::vector<Step> steps;
};

// The base lies well away from 0, where seconds in a double are coarse, so the
// exact-boundary reads check that whole counts still land.
constexpr double base = 80000.0;

const TimerCase timerCases[] = {
    {"fresh chip reads 00h", {{0, read, 0x00}, {5000, read, 0x00}}},
    {"detection sequence: 00h before, C0h after one count",
     {{0, 0x04, 0x60},
      {0, 0x04, 0x80},
      {0, read, 0x00},
      {1, 0x02, 0xFF},
      {2, 0x04, 0x21},
      {81, read, 0x00},
      {82, read, 0xC0},
      {83, 0x04, 0x60},
      {83, read, 0x00},  // masking clears the flags at once
      {84, 0x04, 0x80},
      {84, read, 0x00}}},
    {"timer 2 counts 320 us",
     {{0, 0x03, 0xFF}, {0, 0x04, 0x42}, {80, read, 0x00}, {319, read, 0x00}, {320, read, 0xA0}}},
    {"both timers: C0h, then E0h",
     {{0, 0x02, 0xFF},
      {0, 0x03, 0xFF},
      {0, 0x04, 0x03},
      {80, read, 0xC0},
      {320, read, 0xE0},
      {400, 0x04, 0x80},
      {400, read, 0x00}}},
    {"preset p overflows after 256 - p counts",
     {{0, 0x02, 0xFB}, {0, 0x04, 0x01}, {399, read, 0x00}, {400, read, 0xC0}}},
    {"preset 00h counts 256",
     {{0, 0x03, 0x00}, {0, 0x04, 0x02}, {81919, read, 0x00}, {81920, read, 0xA0}}},
    {"the timer reloads: after a reset the flag returns at the next overflow",
     {{0, 0x02, 0xFE},
      {0, 0x04, 0x01},
      {160, read, 0xC0},
      {170, 0x04, 0x80},
      {170, read, 0x00},
      {319, read, 0x00},
      {320, read, 0xC0}}},
    {"a masked timer raises no flag",
     {{0, 0x02, 0xFF}, {0, 0x04, 0x41}, {80, read, 0x00}, {10000, read, 0x00}}},
    {"unmasking while running: only overflows after it count",
     {{0, 0x02, 0xFE},
      {0, 0x04, 0x41},
      {200, 0x04, 0x01},
      {200, read, 0x00},
      {319, read, 0x00},
      {320, read, 0xC0}}},
    {"masking clears a raised flag",
     {{0, 0x02, 0xFF}, {0, 0x03, 0xFF}, {0, 0x04, 0x03}, {320, 0x04, 0x23}, {320, read, 0xC0}}},
    {"with bit 7 set, 04h only resets: no start, no mask",
     {{0, 0x02, 0xFF},
      {0, 0x04, 0x81},
      {1000, read, 0x00},
      {1000, 0x04, 0x01},
      {1080, read, 0xC0},
      {1080, 0x04, 0xC0},  // would mask timer 1 without bit 7
      {1160, read, 0xC0}}},
    {"a flag reset leaves the masks",
     {{0, 0x02, 0xFF}, {0, 0x04, 0x41}, {10, 0x04, 0x80}, {1000, read, 0x00}}},
    {"a stopped timer raises nothing",
     {{0, 0x02, 0xFF}, {0, 0x04, 0x01}, {40, 0x04, 0x00}, {1000, read, 0x00}}},
    {"start written to a running timer keeps its count",
     {{0, 0x02, 0xFF}, {0, 0x04, 0x01}, {60, 0x04, 0x01}, {80, read, 0xC0}}},
    {"a new preset is loaded at the next overflow",
     {{0, 0x02, 0xFF},
      {0, 0x04, 0x01},
      {80, read, 0xC0},
      {100, 0x02, 0xFC},  // four counts from the overflow at 160
      {100, 0x04, 0x80},
      {160, read, 0xC0},
      {170, 0x04, 0x80},
      {479, read, 0x00},
      {480, read, 0xC0}}},
};

TEST(Opl2Timers, StatusFollowsTimerScripts) {
  for (const auto& [name, steps] : timerCases) {
    SCOPED_TRACE(name);
    Ports ports;
    for (const auto& [us, reg, value] : steps) {
      const double now = base + us * 1e-6;
      if (reg == read)
        EXPECT_EQ(opl2ReadStatus(ports.chip, now), value) << "at " << us << " us";
      else
        ports.write(reg, value, now);
    }
    EXPECT_TRUE(ports.emitted.empty()) << "timer registers reach the generator";
  }
}

TEST(Opl2Timers, ResetLeavesNothingRunning) {
  Ports ports;
  ports.write(0x02, 0xFF, 1.0);
  ports.write(0x04, 0x01, 1.0);
  opl2Reset(ports.chip);
  EXPECT_EQ(opl2ReadStatus(ports.chip, 2.0), 0x00);
  EXPECT_EQ(ports.chip.registers[0x02], 0);
}

TEST(Opl2WaveSelect, WaveformsActAsZeroUntilEnabled) {
  Ports ports;
  ports.write(0xE0, 0x02);
  ports.write(0xF5, 0x03);
  ports.write(0x20, 0x21);
  // The waveforms are kept but not passed on; other registers are.
  EXPECT_EQ(ports.chip.registers[0xE0], 0x02);
  EXPECT_EQ(ports.chip.registers[0xF5], 0x03);
  EXPECT_EQ(ports.emitted, (Emitted{{0x20, 0x21}}));

  // Enabling sends every waveform register once, with the kept values.
  ports.emitted.clear();
  ports.write(0x01, 0x20);
  ASSERT_EQ(ports.emitted.size(), 18u);
  EXPECT_EQ(ports.emitted.front(), std::make_pair(0xE0, 0x02));
  EXPECT_EQ(ports.emitted.back(), std::make_pair(0xF5, 0x03));
  for (const auto& [reg, value] : ports.emitted) {
    if (reg != 0xE0 && reg != 0xF5) {
      EXPECT_EQ(value, 0) << reg;
    }
  }

  // While enabled, waveform writes go straight through.
  ports.emitted.clear();
  ports.write(0xE3, 0x01);
  EXPECT_EQ(ports.emitted, (Emitted{{0xE3, 0x01}}));

  // Other bits of 01h change nothing.
  ports.emitted.clear();
  ports.write(0x01, 0x2F);
  EXPECT_TRUE(ports.emitted.empty());

  // Disabling zeroes all 18 in the generator but keeps the values written.
  ports.write(0x01, 0x00);
  ASSERT_EQ(ports.emitted.size(), 18u);
  for (const auto& [reg, value] : ports.emitted) EXPECT_EQ(value, 0) << reg;
  EXPECT_EQ(ports.chip.registers[0xE3], 0x01);
  ports.emitted.clear();
  ports.write(0xE3, 0x02);
  EXPECT_TRUE(ports.emitted.empty());
}

// The OPL2's register file: 08h, BDh, nine voices in A0h-A8h, B0h-B8h,
// C0h-C8h, and in each operator row (20h, 40h, 60h, 80h, E0h) 18 operators
// at offsets 0-5, 8-Dh, 10h-15h.
std::set<int> opl2SoundRegisters() {
  std::set<int> regs{0x08, 0xBD};
  for (int voice = 0; voice < 9; ++voice)
    for (int row : {0xA0, 0xB0, 0xC0}) regs.insert(row + voice);
  for (int row : {0x20, 0x40, 0x60, 0x80, 0xE0})
    for (int group : {0x00, 0x08, 0x10})
      for (int op = 0; op < 6; ++op) regs.insert(row + group + op);
  return regs;
}

TEST(Opl2Ports, OnlyTheOpl2sSoundRegistersReachTheGenerator) {
  Ports ports;
  ports.write(0x01, 0x20);
  ports.emitted.clear();
  for (int reg = 0; reg < 256; ++reg) ports.write(reg, reg == 0x01 ? 0x20 : 0x5A);
  std::set<int> reached;
  for (const auto& [reg, value] : ports.emitted) {
    reached.insert(reg);
    EXPECT_EQ(value, 0x5A) << reg;
  }
  EXPECT_EQ(reached, opl2SoundRegisters());
  EXPECT_EQ(ports.emitted.size(), reached.size());
  for (int reg = 0; reg < 256; ++reg) EXPECT_EQ(opl2SoundRegister(reg), reached.count(reg) == 1);
  EXPECT_FALSE(opl2SoundRegister(0x105));
}

TEST(Opl2Ports, IndexAndDataKeepTheirLowEightBits) {
  Ports ports;
  opl2WriteIndex(ports.chip, 0x1A0);
  opl2WriteData(ports.chip, 0x105, 0, record, &ports.emitted);
  EXPECT_EQ(ports.emitted, (Emitted{{0xA0, 0x05}}));
  // The index stays latched for a second data write.
  opl2WriteData(ports.chip, 0x06, 0, record, &ports.emitted);
  EXPECT_EQ(ports.emitted.back(), std::make_pair(0xA0, 0x06));
  EXPECT_EQ(ports.chip.registers[0xA0], 0x06);
}

}  // namespace
