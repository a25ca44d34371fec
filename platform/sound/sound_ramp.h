// sound_ramp.h - the output's fade to silence when the music ends. A sound
// cut while the chip's output sits away from zero clicks; instead the
// samples after the last register write are faded out over a few
// milliseconds, and silence follows. The chip itself is left as written.
#pragma once

#include <cstdint>

struct SoundRamp {
  int64_t start = -1;  // sample position where the fade begins; -1: none
  int length = 0;      // samples from full level to silence
};

// Scales count samples, the first at position first, by the ramp's gain:
// 1 before start, falling linearly to 0 over length samples, 0 after.
void rampSamples(const SoundRamp& ramp, int64_t first, int16_t* samples, int count);
// True once position is past the fade (only silence is left to play).
bool rampFinished(const SoundRamp& ramp, int64_t position);
