// reference_opl.cpp - the reference generator through its plain C interface:
// each write lands at once, and the left output is the mono sample (in OPL2
// mode both outputs carry every voice). In front of it, what makes the OPL3
// an OPL2: it has no wave-select enable, so the waveform registers are kept
// here and it gets them only while 01h enables them (0 otherwise).
#include "reference/reference_opl.h"

#include "ym3812/ym3812_registers.h"

extern "C" {
#include <adplug/nukedopl.h>
}

struct ReferenceOpl {
  opl3_chip chip;
  uint8_t registers[256];  // every OPL2 register as written
};

namespace {

void toChip(ReferenceOpl* ref, int reg, int value) {
  OPL3_WriteReg(&ref->chip, static_cast<uint16_t>(reg), static_cast<uint8_t>(value));
}

bool waveSelectOn(const ReferenceOpl* ref) {
  return opl2::waveSelect(ref->registers[opl2::waveSelectRegister]);
}

// When wave select changes, the generator gets every waveform register again:
// the kept value when enabled, 0 when not.
void sendWaveforms(ReferenceOpl* ref) {
  for (int reg = opl2::waveformRow; reg <= opl2::lastRegister; ++reg)
    if (opl2::soundRegister(reg)) toChip(ref, reg, waveSelectOn(ref) ? ref->registers[reg] : 0);
}

}  // namespace

ReferenceOpl* referenceOplCreate() {
  auto* ref = new ReferenceOpl{};
  OPL3_Reset(&ref->chip, 49716);
  return ref;
}

void referenceOplDestroy(ReferenceOpl* chip) {
  delete chip;
}

void referenceOplWrite(ReferenceOpl* ref, int reg, int value) {
  reg &= 0xFF;
  value &= 0xFF;
  if (!opl2::soundRegister(reg)) return;
  const bool wasOn = waveSelectOn(ref);
  ref->registers[reg] = static_cast<uint8_t>(value);
  if (reg == opl2::waveSelectRegister) {
    if (waveSelectOn(ref) != wasOn) sendWaveforms(ref);
    return;
  }
  // Quirk: while wave select is off the generator already holds 0 there and
  // gets nothing new.
  if (reg >= opl2::waveformRow && !wasOn) return;
  toChip(ref, reg, value);
}

int16_t referenceOplSample(ReferenceOpl* chip) {
  int16_t frame[2];
  OPL3_Generate(&chip->chip, frame);
  return frame[0];
}
