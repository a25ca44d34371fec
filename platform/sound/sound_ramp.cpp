/*
 * Fades blocks of samples by their position, so one fade can span several calls, and tells when it
 * is over.
 */
#include "platform/sound/sound_ramp.h"

void rampSamples(const SoundRamp& ramp, int64_t first, int16_t* samples, int count) {
  if (ramp.start < 0) return;
  for (int i = 0; i < count; ++i) {
    const int64_t into = first + i - ramp.start;
    if (into <= 0) continue;
    const int64_t left = into >= ramp.length ? 0 : ramp.length - into;
    // With length 4, the sample one past start keeps 3/4.
    samples[i] = static_cast<int16_t>(samples[i] * left / ramp.length);
  }
}

bool rampFinished(const SoundRamp& ramp, int64_t position) {
  return ramp.start >= 0 && position >= ramp.start + ramp.length;
}
