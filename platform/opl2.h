// opl2.h - the YM3812 as its two ports show it: index then data writes, the
// status byte with timers 1 and 2, and the OPL2's wave-select rule kept in
// front of an OPL3 sound generator.
//
//   388h write  register index        388h read  status byte
//   389h write  data for that register
//
//   status  x------- IRQ (either timer flag)
//           -x------ timer 1 flag (counts 80 us)
//           --x----- timer 2 flag (counts 320 us)
//   02h     timer 1 preset      03h  timer 2 preset
//   04h     x------- reset both flags (other bits ignored)
//           -x------ mask timer 1   --x----- mask timer 2
//           ------x- start timer 2  -------x start timer 1
//   01h     --x----- wave-select enable; while clear E0h-F5h act as 0
#pragma once

#include <cstdint>

struct Opl2Ports {
  int index = 0;
  uint8_t registers[256] = {};  // every value as written
  double timer1Start = 0;       // seconds, when timer 1 was last started
  double timer2Start = 0;
  bool timer1Running = false;
  bool timer2Running = false;
  bool timer1Flag = false;
  bool timer2Flag = false;
};

// What reaches the sound generator: register and value, after the OPL2 rules.
using Opl2Emit = void (*)(void* context, int reg, int value);

void opl2Reset(Opl2Ports& chip);
void opl2WriteIndex(Opl2Ports& chip, int value);
// now is the chip's time in seconds (virtual or real); emit receives the
// write(s) the sound generator must see (none, one, or several when 01h
// toggles wave select).
void opl2WriteData(Opl2Ports& chip, int value, double now, Opl2Emit emit, void* context);
int opl2ReadStatus(Opl2Ports& chip, double now);
