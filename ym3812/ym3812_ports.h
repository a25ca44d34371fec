// ym3812_ports.h - the YM3812 as its two ports show it: the index latch,
// the data writes, and the status byte with timers 1 and 2 (registers 02h to
// 04h; the map is ym3812_registers.h). Every other register write goes on to
// the sound generator, which keeps the rest of the chip's rules (wave
// select among them).
//
//   index port  write: register index        read: status byte
//   data port   write: data for that register
//
// A running timer with preset p overflows every (256 - p) counts and reloads;
// an overflow sets its flag unless the timer is masked. Setting a mask also
// clears that timer's flag.
#pragma once

#include <cstdint>

// One timer as an overflow grid: overflows fall at start + k * period, k >= 1.
struct Ym3812Timer {
  double start = 0;      // s, when it was started (or re-anchored by a preset change)
  double period = 0;     // s, (256 - preset) counts
  double seenUntil = 0;  // s, overflows up to here are already folded into flag
  bool running = false;
  bool masked = false;  // from 04h; kept apart because 04h = 80h leaves the masks alone
  bool flag = false;
};

struct Ym3812Ports {
  int index = 0;
  uint8_t registers[256] = {};  // every value as written
  Ym3812Timer timer1;
  Ym3812Timer timer2;
};

// What reaches the sound generator: register and value as written.
using Ym3812Emit = void (*)(void* context, int reg, int value);

void ym3812PortsReset(Ym3812Ports& chip);
void ym3812WriteIndex(Ym3812Ports& chip, int value);
// now is the chip's time in seconds (virtual or real, never going back);
// emit receives the write when it shapes the sound (opl2::soundRegister):
// never one of the timers' 02h to 04h, never a register the chip lacks.
void ym3812WriteData(Ym3812Ports& chip, int value, double now, Ym3812Emit emit, void* context);
int ym3812ReadStatus(Ym3812Ports& chip, double now);
