// opl2.h - the YM3812 as its two ports show it: index then data writes, the
// status byte with timers 1 and 2, and the OPL2's wave-select rule kept in
// front of the sound generator.
//
//   388h write  register index        388h read  status byte
//   389h write  data for that register
//
//   status  x------- IRQ (either timer flag)
//           -x------ timer 1 flag (counts 80 us)
//           --x----- timer 2 flag (counts 320 us)
//           ---xxxxx read as 0
//   02h     timer 1 preset      03h  timer 2 preset
//   04h     x------- reset both flags (other bits ignored)
//           -x------ mask timer 1   --x----- mask timer 2
//           ------x- start timer 2  -------x start timer 1
//   01h     --x----- wave-select enable; while clear E0h-F5h act as 0
//
// A running timer with preset p overflows every (256 - p) counts and reloads;
// an overflow sets its flag unless the timer is masked. Setting a mask also
// clears that timer's flag.
#pragma once

#include <cstdint>

constexpr double opl2Timer1Count = 80e-6;   // seconds per count of timer 1
constexpr double opl2Timer2Count = 320e-6;  // seconds per count of timer 2

// One timer as an overflow grid: overflows fall at start + k * period, k >= 1.
struct Opl2Timer {
  double start = 0;      // s, when it was started (or re-anchored by a preset change)
  double period = 0;     // s, (256 - preset) counts
  double seenUntil = 0;  // s, overflows up to here are already folded into flag
  bool running = false;
  bool masked = false;  // from 04h; kept apart because 04h = 80h leaves the masks alone
  bool flag = false;
};

struct Opl2Ports {
  int index = 0;
  uint8_t registers[256] = {};  // every value as written
  Opl2Timer timer1;
  Opl2Timer timer2;
};

// What reaches the sound generator: register and value, after the OPL2 rules.
using Opl2Emit = void (*)(void* context, int reg, int value);

void opl2Reset(Opl2Ports& chip);
void opl2WriteIndex(Opl2Ports& chip, int value);
// now is the chip's time in seconds (virtual or real, never going back); emit
// receives the write(s) the sound generator must see (none, one, or several
// when 01h toggles wave select). Only registers an OPL2 has are emitted,
// never 01h to 04h, never one above FFh.
void opl2WriteData(Opl2Ports& chip, int value, double now, Opl2Emit emit, void* context);
int opl2ReadStatus(Opl2Ports& chip, double now);
// True for the registers an OPL2 has that shape its sound (08h, the operator
// rows 20h-95h and E0h-F5h, A0h-A8h, B0h-B8h, BDh, C0h-C8h).
bool opl2SoundRegister(int reg);
