// The YM3812 as its ports show it: status byte and timers, and which writes
// reach the sound generator; and the wave-select rule, kept by the core.
// Test file labels: web
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "ym3812/ym3812.h"
#include "ym3812/ym3812_ports.h"
#include "ym3812/ym3812_registers.h"

namespace {

using Emitted = std::vector<std::pair<int, int>>;

void record(void* context, int reg, int value) {
  static_cast<Emitted*>(context)->emplace_back(reg, value);
}

struct Ports {
  Ym3812Ports chip;
  Emitted emitted;
  Ports() { ym3812PortsReset(chip); }
  void write(int reg, int value, double now = 0) {
    ym3812WriteIndex(chip, reg);
    ym3812WriteData(chip, value, now, record, &emitted);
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

TEST(Ym3812Timers, StatusFollowsTimerScripts) {
  for (const auto& [name, steps] : timerCases) {
    SCOPED_TRACE(name);
    Ports ports;
    for (const auto& [us, reg, value] : steps) {
      const double now = base + us * 1e-6;
      if (reg == read)
        EXPECT_EQ(ym3812ReadStatus(ports.chip, now), value) << "at " << us << " us";
      else
        ports.write(reg, value, now);
    }
    EXPECT_TRUE(ports.emitted.empty()) << "timer registers reach the generator";
  }
}

TEST(Ym3812Timers, ResetLeavesNothingRunning) {
  Ports ports;
  ports.write(0x02, 0xFF, 1.0);
  ports.write(0x04, 0x01, 1.0);
  ym3812PortsReset(ports.chip);
  EXPECT_EQ(ym3812ReadStatus(ports.chip, 2.0), 0x00);
  EXPECT_EQ(ports.chip.registers[0x02], 0);
}

// The ports pass wave select and the waveforms on as written; the core
// keeps every waveform and sounds it only while 01h enables it.
TEST(Opl2WaveSelect, TheCoreKeepsWaveformsAndUsesThemOnlyWhileEnabled) {
  Ports ports;
  ports.write(0xE0, 0x02);
  ports.write(0xF5, 0x03);
  ports.write(0x01, 0x20);
  ports.write(0x01, 0x00);
  EXPECT_EQ(ports.emitted, (Emitted{{0xE0, 0x02}, {0xF5, 0x03}, {0x01, 0x20}, {0x01, 0x00}}));

  // Slot 0 sits at offset 00h, slot 17 at 15h.
  Ym3812 core;
  ym3812Reset(core);
  struct WaveStep {
    int reg, value;
    int wave0, wave17;  // the waveforms in effect afterwards
  };
  const WaveStep steps[] = {
      {0xE0, 0x02, 0, 0},                      // kept, a sine still
      {0xF5, 0x03, 0, 0}, {0x01, 0x20, 2, 3},  // enabled: the kept waveforms sound
      {0xE0, 0x01, 1, 3},                      // while enabled, a new one at once
      {0x01, 0x2F, 1, 3},                      // other bits of 01h change nothing
      {0x01, 0x00, 0, 0},                      // disabled: sines again
      {0xE0, 0x02, 0, 0}, {0x01, 0x20, 2, 3},  // the values written meanwhile kept
  };
  for (const WaveStep& step : steps) {
    ym3812Write(core, step.reg, step.value);
    EXPECT_EQ(core.ops[0].wave, step.wave0) << std::hex << step.reg << "=" << step.value;
    EXPECT_EQ(core.ops[17].wave, step.wave17) << std::hex << step.reg << "=" << step.value;
  }
}

// The OPL2's register file: 01h, 08h, BDh, nine voices in A0h-A8h, B0h-B8h,
// C0h-C8h, and in each operator row (20h, 40h, 60h, 80h, E0h) 18 operators
// at offsets 0-5, 8-Dh, 10h-15h.
std::set<int> opl2SoundRegisters() {
  std::set<int> regs{0x01, 0x08, 0xBD};
  for (int voice = 0; voice < 9; ++voice)
    for (int row : {0xA0, 0xB0, 0xC0}) regs.insert(row + voice);
  for (int row : {0x20, 0x40, 0x60, 0x80, 0xE0})
    for (int group : {0x00, 0x08, 0x10})
      for (int op = 0; op < 6; ++op) regs.insert(row + group + op);
  return regs;
}

TEST(Ym3812Ports, OnlyTheOpl2sSoundRegistersReachTheGenerator) {
  Ports ports;
  for (int reg = 0; reg < 256; ++reg) ports.write(reg, 0x5A);
  std::set<int> reached;
  for (const auto& [reg, value] : ports.emitted) {
    reached.insert(reg);
    EXPECT_EQ(value, 0x5A) << reg;
  }
  EXPECT_EQ(reached, opl2SoundRegisters());
  EXPECT_EQ(ports.emitted.size(), reached.size());
  for (int reg = 0; reg < 256; ++reg) EXPECT_EQ(opl2::soundRegister(reg), reached.count(reg) == 1);
  EXPECT_FALSE(opl2::soundRegister(0x105));
}

TEST(Ym3812Ports, IndexAndDataKeepTheirLowEightBits) {
  Ports ports;
  ym3812WriteIndex(ports.chip, 0x1A0);
  ym3812WriteData(ports.chip, 0x105, 0, record, &ports.emitted);
  EXPECT_EQ(ports.emitted, (Emitted{{0xA0, 0x05}}));
  // The index stays latched for a second data write.
  ym3812WriteData(ports.chip, 0x06, 0, record, &ports.emitted);
  EXPECT_EQ(ports.emitted.back(), std::make_pair(0xA0, 0x06));
  EXPECT_EQ(ports.chip.registers[0xA0], 0x06);
}

}  // namespace
