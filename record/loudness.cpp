#include "record/loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

// The samples resampled to the 48 kHz the video's encoders get, then the
// meter (integrated loudness and its own oversampled true peak).
struct LoudnessMeter {
  SwrContext* resampler = nullptr;
  ebur128_state* meter = nullptr;
  std::vector<float> out;  // resampled samples on their way to the meter
  bool sound = false;      // a sample other than 0
  bool ok = true;
};

namespace {

constexpr int meterRate = 48000;

bool buildMeter(LoudnessMeter& m, int rate) {
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  m.meter = ebur128_init(1, meterRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
  return m.meter &&
         swr_alloc_set_opts2(&m.resampler, &mono, AV_SAMPLE_FMT_FLT, meterRate, &mono,
                             AV_SAMPLE_FMT_S16, rate, 0, nullptr) >= 0 &&
         swr_init(m.resampler) >= 0;
}

// Resamples count samples (none: what the resampler still holds) and
// hands them to the meter.
bool measure(LoudnessMeter& m, const int16_t* samples, int count) {
  const int room = swr_get_out_samples(m.resampler, count) + 1;
  if (room <= 0) return false;
  m.out.resize(static_cast<size_t>(room));
  auto* out = reinterpret_cast<uint8_t*>(m.out.data());
  const auto* in = reinterpret_cast<const uint8_t*>(samples);
  const int made = swr_convert(m.resampler, &out, room, samples ? &in : nullptr, count);
  return made >= 0 && ebur128_add_frames_float(m.meter, m.out.data(), static_cast<size_t>(made)) ==
                          EBUR128_SUCCESS;
}

void freeMeter(LoudnessMeter* m) {
  swr_free(&m->resampler);
  if (m->meter) ebur128_destroy(&m->meter);
  delete m;
}

}  // namespace

LoudnessMeter* loudnessMeterOpen(int rate, std::string& error) {
  auto* m = new LoudnessMeter;
  if (!buildMeter(*m, rate)) {
    freeMeter(m);
    return error = "cannot set up the loudness meter (libebur128)", nullptr;
  }
  return m;
}

void loudnessMeterAdd(LoudnessMeter& m, const int16_t* samples, int count) {
  constexpr int chunk = 4096;
  for (int at = 0; m.ok && at < count; at += chunk) {
    const int n = std::min(chunk, count - at);
    m.sound = m.sound || std::any_of(samples + at, samples + at + n, [](int16_t s) { return s; });
    m.ok = measure(m, samples + at, n);
  }
}

bool loudnessMeterClose(LoudnessMeter* m, Loudness& loudness, std::string& error) {
  loudness = Loudness{};
  double integrated = -HUGE_VAL, peak = 0;
  const bool ok = m->ok && measure(*m, nullptr, 0) &&
                  ebur128_loudness_global(m->meter, &integrated) == EBUR128_SUCCESS &&
                  ebur128_true_peak(m->meter, 0, &peak) == EBUR128_SUCCESS;
  const bool sound = m->sound;
  freeMeter(m);
  if (!ok) return error = "the loudness meter (libebur128) failed", false;
  // Below -70 LUFS (the meter gives minus infinity) nothing is loud enough
  // to count.
  if (!sound || !(integrated > -70) || !(peak > 0)) return true;
  loudness.silent = false;
  loudness.integrated = integrated;
  loudness.truePeak = 20 * std::log10(peak);
  return true;
}

double videoGain(const Loudness& loudness, double margin) {
  if (loudness.silent) return 0;
  return std::min(videoLoudness - loudness.integrated,
                  videoPeakCeiling - margin - loudness.truePeak);
}
