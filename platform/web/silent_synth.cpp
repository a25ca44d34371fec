// silent_synth.cpp - a synthesiser that answers writes with silence: the
// page's sound path runs end to end before a generator is built in.
#include <vector>

#include "platform/fm_synth.h"

struct FmSynth {
  int64_t position = 0;
};

FmSynth* fmSynthCreate() {
  return new FmSynth{};
}
void fmSynthDestroy(FmSynth* synth) {
  delete synth;
}
void fmSynthWrite(FmSynth*, int64_t, int, int) {}
void fmSynthRender(FmSynth* synth, int16_t* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = 0;
  synth->position += count;
}
int64_t fmSynthPosition(const FmSynth* synth) {
  return synth->position;
}
