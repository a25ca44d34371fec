// ym3812_ports.cpp - the YM3812's port behaviour: register latch, timers
// and status byte.
#include "ym3812/ym3812_ports.h"

#include <cmath>

#include "ym3812/ym3812_registers.h"

using namespace opl2;

namespace {

// A reading this close to an overflow (as a fraction of a count) sees it, so
// that seconds rounded in a double still land on the count they meant.
constexpr double boundarySlack = 1e-5;

// overflowsBy - how many overflows the running timer has had by time t.
double overflowsBy(const Ym3812Timer& timer, double t) {
  return std::fmax(0.0, std::floor((t - timer.start) / timer.period + boundarySlack));
}

// settle - folds the overflows between the last look and now into the flag;
// overflows while masked are lost.
void settle(Ym3812Timer& timer, double now) {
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
void presetWritten(Ym3812Timer& timer, int preset, double count, double now) {
  settle(timer, now);
  if (!timer.running) return;
  const double next = timer.start + (overflowsBy(timer, now) + 1) * timer.period;
  timer.period = periodOf(preset, count);
  timer.start = next - timer.period;
}

// control - one timer's share of a 04h write without the reset bit. A timer
// restarts only from stopped; writing start to a running timer keeps its grid.
void control(Ym3812Timer& timer, bool masked, bool start, int preset, double count, double now) {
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

void timerControl(Ym3812Ports& chip, int value, double now) {
  if (value & resetFlagsBit) {
    settle(chip.timer1, now);
    settle(chip.timer2, now);
    chip.timer1.flag = false;
    chip.timer2.flag = false;
    return;
  }
  control(chip.timer1, (value & maskTimer1Bit) != 0, (value & startTimer1Bit) != 0,
          chip.registers[timer1Register], timer1Count, now);
  control(chip.timer2, (value & maskTimer2Bit) != 0, (value & startTimer2Bit) != 0,
          chip.registers[timer2Register], timer2Count, now);
}

}  // namespace

void ym3812PortsReset(Ym3812Ports& chip) {
  chip = Ym3812Ports{};
}

void ym3812WriteIndex(Ym3812Ports& chip, int value) {
  chip.index = value & 0xFF;
}

void ym3812WriteData(Ym3812Ports& chip, int value, double now, Ym3812Emit emit, void* context) {
  const int reg = chip.index;
  value &= 0xFF;
  chip.registers[reg] = static_cast<uint8_t>(value);
  switch (reg) {
    case timer1Register:
      presetWritten(chip.timer1, value, timer1Count, now);
      return;
    case timer2Register:
      presetWritten(chip.timer2, value, timer2Count, now);
      return;
    case timerControlRegister:
      timerControl(chip, value, now);
      return;
    default:
      break;
  }
  if (emit && soundRegister(reg)) emit(context, reg, value);
}

int ym3812ReadStatus(Ym3812Ports& chip, double now) {
  settle(chip.timer1, now);
  settle(chip.timer2, now);
  int status = 0;
  if (chip.timer1.flag) status |= statusTimer1;
  if (chip.timer2.flag) status |= statusTimer2;
  if (status) status |= statusIrq;
  return status;
}
