// reference_opl.h - the reference FM sound generator (libadplug's OPL3
// emulator in OPL2 mode), one mono sample per call: what the YM3812 core is
// measured against in the tests and the benchmarks. It takes writes as a
// YM3812 does: only the OPL2's sound registers, and the waveforms of E0h to
// F5h only while wave select (01h) is on, which the OPL3 itself ignores.
#pragma once

#include <cstdint>

struct ReferenceOpl;

ReferenceOpl* referenceOplCreate();
void referenceOplDestroy(ReferenceOpl* chip);
// The low eight bits of reg and value, as a write to a YM3812.
void referenceOplWrite(ReferenceOpl* chip, int reg, int value);
int16_t referenceOplSample(ReferenceOpl* chip);
