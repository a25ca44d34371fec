// opl2.cpp - the YM3812 port model: register latch, timers and status byte,
// and the filter that keeps the sound generator to the OPL2's wave-select rule.
#include "platform/pc/opl2.h"

#include <cmath>

namespace {

constexpr int waveSelectBit = 0x20;  // 01h bit 5: E0h-F5h take effect
constexpr int resetFlagsBit = 0x80;  // 04h bit 7: clear both flags, nothing else
constexpr int mask1Bit = 0x40;       // 04h bit 6
constexpr int mask2Bit = 0x20;       // 04h bit 5
constexpr int start2Bit = 0x02;      // 04h bit 1
constexpr int start1Bit = 0x01;      // 04h bit 0
constexpr int irqBit = 0x80;         // status bit 7
constexpr int flag1Bit = 0x40;       // status bit 6
constexpr int flag2Bit = 0x20;       // status bit 5

// A reading this close to an overflow (as a fraction of a count) sees it, so
// that seconds rounded in a double still land on the count they meant.
constexpr double boundarySlack = 1e-5;

// overflowsBy - how many overflows the running timer has had by time t.
double overflowsBy(const Opl2Timer& timer, double t) {
  return std::fmax(0.0, std::floor((t - timer.start) / timer.period + boundarySlack));
}

// settle - folds the overflows between the last look and now into the flag;
// overflows while masked are lost.
void settle(Opl2Timer& timer, double now) {
  if (now <= timer.seenUntil) return;
  if (timer.running && !timer.masked &&
      overflowsBy(timer, now) > overflowsBy(timer, timer.seenUntil))
    timer.flag = true;
  timer.seenUntil = now;
}

double periodOf(int preset, double count) {
  return (256 - preset) * count;
}

// A new preset is loaded at the next overflow: the grid keeps its next
// overflow and runs on with the new period from there.
void presetWritten(Opl2Timer& timer, int preset, double count, double now) {
  settle(timer, now);
  if (!timer.running) return;
  const double next = timer.start + (overflowsBy(timer, now) + 1) * timer.period;
  timer.period = periodOf(preset, count);
  timer.start = next - timer.period;
}

// control - one timer's share of a 04h write without the reset bit. A timer
// restarts only from stopped; writing start to a running timer keeps its grid.
void control(Opl2Timer& timer, bool masked, bool start, int preset, double count, double now) {
  settle(timer, now);
  timer.masked = masked;
  if (masked) timer.flag = false;
  if (start && !timer.running) {
    timer.running = true;
    timer.start = now;
    timer.seenUntil = now;
    timer.period = periodOf(preset, count);
  } else if (!start) {
    timer.running = false;
  }
}

void timerControl(Opl2Ports& chip, int value, double now) {
  if (value & resetFlagsBit) {
    settle(chip.timer1, now);
    settle(chip.timer2, now);
    chip.timer1.flag = false;
    chip.timer2.flag = false;
    return;
  }
  control(chip.timer1, (value & mask1Bit) != 0, (value & start1Bit) != 0, chip.registers[0x02],
          opl2Timer1Count, now);
  control(chip.timer2, (value & mask2Bit) != 0, (value & start2Bit) != 0, chip.registers[0x03],
          opl2Timer2Count, now);
}

bool waveformRegister(int reg) {
  return reg >= 0xE0;
}

// When wave select changes, the generator gets every waveform register again:
// the kept value when enabled, 0 when not.
void emitWaveforms(const Opl2Ports& chip, Opl2Emit emit, void* context) {
  const bool enabled = (chip.registers[0x01] & waveSelectBit) != 0;
  for (int reg = 0xE0; reg <= 0xF5; ++reg)
    if (opl2SoundRegister(reg)) emit(context, reg, enabled ? chip.registers[reg] : 0);
}

}  // namespace

bool opl2SoundRegister(int reg) {
  if (reg < 0 || reg > 0xFF) return false;
  if (reg == 0x08 || reg == 0xBD) return true;
  if ((reg >= 0x20 && reg < 0xA0) || reg >= 0xE0) {
    // Each operator row has 18 slots: offsets 0-5, 8-Dh, 10h-15h.
    const int slot = reg & 0x1F;
    return slot < 0x16 && (slot & 7) < 6;
  }
  const int row = reg & 0xF0;
  return (row == 0xA0 || row == 0xB0 || row == 0xC0) && (reg & 0x0F) < 9;
}

void opl2Reset(Opl2Ports& chip) {
  chip = Opl2Ports{};
}

void opl2WriteIndex(Opl2Ports& chip, int value) {
  chip.index = value & 0xFF;
}

void opl2WriteData(Opl2Ports& chip, int value, double now, Opl2Emit emit, void* context) {
  const int reg = chip.index;
  const int old = chip.registers[reg];
  value &= 0xFF;
  chip.registers[reg] = static_cast<uint8_t>(value);
  switch (reg) {
    case 0x01:
      if (((old ^ value) & waveSelectBit) && emit) emitWaveforms(chip, emit, context);
      return;
    case 0x02:
      presetWritten(chip.timer1, value, opl2Timer1Count, now);
      return;
    case 0x03:
      presetWritten(chip.timer2, value, opl2Timer2Count, now);
      return;
    case 0x04:
      timerControl(chip, value, now);
      return;
    default:
      break;
  }
  if (!emit || !opl2SoundRegister(reg)) return;
  // Quirk: the generator runs with wave select always on, so it honours
  // every waveform it is given; while wave select is off here it already
  // holds 0 there and gets nothing new.
  if (waveformRegister(reg) && !(chip.registers[0x01] & waveSelectBit)) return;
  emit(context, reg, value);
}

int opl2ReadStatus(Opl2Ports& chip, double now) {
  settle(chip.timer1, now);
  settle(chip.timer2, now);
  int status = 0;
  if (chip.timer1.flag) status |= flag1Bit;
  if (chip.timer2.flag) status |= flag2Bit;
  if (status) status |= irqBit;
  return status;
}
