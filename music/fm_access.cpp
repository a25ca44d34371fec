// The synthesiser's ports and what this file writes (the registers and
// fields of ym3812/ym3812_registers.h):
//
//   388h write  register index          388h read  status byte
//   389h write  data for that register
//
//   status  the interrupt, timer-1 and timer-2 flags only (E0h) are looked at
//   02h     timer-1 preset; FFh runs out after one count (80 us)
//   04h     60h stop and mask both timers
//           80h clear the status flags
//           21h start timer 1, timer 2 masked
//   00h-F4h cleared to 0 by silenceFm; 01h is never written with anything
//           else, so the wave-select enable bit stays clear.
//
// The platform delivers the music event only at clock reads and keyboard
// polls, never inside a port access, so the four accesses of one register
// write made on the main flow are never split by the tick.
#include "music/fm_access.h"

#include "platform/platform.h"
#include "ym3812/ym3812_registers.h"

using namespace opl2;

namespace {

constexpr int timer1Fired = statusIrq | statusTimer1;
constexpr int timersStopped = maskTimer1Bit | maskTimer2Bit;
constexpr int timer1Start = startTimer1Bit | maskTimer2Bit;
constexpr int lastClearedRegister = 0xF4;  // F5h is left as it was

int readFmStatus() {
  return portIn(fmIndexPort);
}

}  // namespace

void writeFmRegister(int reg, int value) {
  portOut(fmIndexPort, reg & 0xFF);
  readFmStatus();  // the status reads are the only settling time
  portOut(fmDataPort, value & 0xFF);
  readFmStatus();
}

bool fmStatusAnswers(int before, int after) {
  return (before & statusFlags) == 0 && (after & statusFlags) == timer1Fired;
}

bool detectFm() {
  writeFmRegister(timerControlRegister, timersStopped);
  writeFmRegister(timerControlRegister, resetFlagsBit);
  const int before = readFmStatus();
  writeFmRegister(timer1Register, 0xFF);
  writeFmRegister(timerControlRegister, timer1Start);
  // Two clock reads make the wait: the platform spaces its readings far more
  // than one timer-1 count (80 microseconds) apart.
  readClock();
  readClock();
  const int after = readFmStatus();
  writeFmRegister(timerControlRegister, timersStopped);
  writeFmRegister(timerControlRegister, resetFlagsBit);
  return fmStatusAnswers(before, after);
}

void silenceFm() {
  for (int reg = 0; reg <= lastClearedRegister; ++reg) writeFmRegister(reg, 0);
}
