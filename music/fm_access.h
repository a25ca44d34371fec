// fm_access.h - the FM synthesiser at its two fixed ports: one register
// write, the presence test and the clearing of every register.
#pragma once

// Writes the low eight bits of value into the register numbered by the low
// eight bits of reg: index to 388h, status read, data to 389h, status read.
void writeFmRegister(int reg, int value);

// detectFm - true when a synthesiser at 388h raises its timer-1 flag.
bool detectFm();

// fmStatusAnswers - whether the status read before the timer start (before)
// and after the wait (after) show a synthesiser: the top three bits 00h, then
// C0h (interrupt and timer-1 flag, timer-2 flag clear).
bool fmStatusAnswers(int before, int after);

// Writes 0 to every register from 00h to F4h, in ascending order.
void silenceFm();
