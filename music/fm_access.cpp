// Register map of what this file touches (YM3812):
//
//   388h write  register index          388h read  status byte
//   389h write  data for that register
//
//   status  x------- interrupt flag (either timer)
//           -x------ timer-1 flag       --x----- timer-2 flag
//           ---xxxxx never looked at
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

namespace {

constexpr int statusMask = 0xE0;     // interrupt, timer-1 and timer-2 flags
constexpr int timer1Fired = 0xC0;    // interrupt and timer-1 flag
constexpr int timerControl = 0x04;   // register
constexpr int timer1Preset = 0x02;   // register
constexpr int timersStopped = 0x60;  // stop and mask both timers
constexpr int flagsReset = 0x80;
constexpr int timer1Start = 0x21;  // start timer 1, timer 2 masked
constexpr int lastClearedRegister = 0xF4;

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
  return (before & statusMask) == 0 && (after & statusMask) == timer1Fired;
}

bool detectFm() {
  writeFmRegister(timerControl, timersStopped);
  writeFmRegister(timerControl, flagsReset);
  const int before = readFmStatus();
  writeFmRegister(timer1Preset, 0xFF);
  writeFmRegister(timerControl, timer1Start);
  // Two clock reads make the wait: the platform spaces its readings far more
  // than one timer-1 count (80 microseconds) apart.
  readClock();
  readClock();
  const int after = readFmStatus();
  writeFmRegister(timerControl, timersStopped);
  writeFmRegister(timerControl, flagsReset);
  return fmStatusAnswers(before, after);
}

void silenceFm() {
  for (int reg = 0; reg <= lastClearedRegister; ++reg) writeFmRegister(reg, 0);
}
