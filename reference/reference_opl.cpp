// reference_opl.cpp - the reference generator through its plain C interface:
// each write lands at once, and the left output is the mono sample (in OPL2
// mode both outputs carry every voice).
#include "reference/reference_opl.h"

extern "C" {
#include <adplug/nukedopl.h>
}

struct ReferenceOpl {
  opl3_chip chip;
};

ReferenceOpl* referenceOplCreate() {
  auto* ref = new ReferenceOpl{};
  OPL3_Reset(&ref->chip, 49716);
  return ref;
}

void referenceOplDestroy(ReferenceOpl* chip) {
  delete chip;
}

void referenceOplWrite(ReferenceOpl* chip, int reg, int value) {
  OPL3_WriteReg(&chip->chip, static_cast<uint16_t>(reg & 0xFF), static_cast<uint8_t>(value));
}

int16_t referenceOplSample(ReferenceOpl* chip) {
  int16_t frame[2];
  OPL3_Generate(&chip->chip, frame);
  return frame[0];
}
