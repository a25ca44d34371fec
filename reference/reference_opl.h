// reference_opl.h - the reference FM sound generator (libadplug's OPL3
// emulator in OPL2 mode), one mono sample per call: what the YM3812 core is
// measured against in the tests and the benchmarks.
#pragma once

#include <cstdint>

struct ReferenceOpl;

ReferenceOpl* referenceOplCreate();
void referenceOplDestroy(ReferenceOpl* chip);
// The low eight bits of reg and value reach the generator's first bank; the
// caller applies the OPL2's wave-select rule in front of it.
void referenceOplWrite(ReferenceOpl* chip, int reg, int value);
int16_t referenceOplSample(ReferenceOpl* chip);
