#include "record/loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

// The meter's graph: the samples in, resampled to the 48 kHz it measures at,
// the meter, and out (its figures ride on the frames' metadata).
struct LoudnessMeter {
  AVFilterGraph* graph = nullptr;
  AVFilterContext* source = nullptr;
  AVFilterContext* sink = nullptr;
  AVFrame* frame = nullptr;
  int rate = 0;
  int64_t given = 0;   // samples so far
  bool sound = false;  // a sample other than 0
  bool ok = true;
  double integrated = -70, truePeak = 0;  // the meter's latest figures
};

namespace {

// The meter writes its true peak as a linear value with three decimals: the
// sound goes in lifted by this much (in floating point, nothing clips), so
// that those decimals are fine enough for quiet songs too.
constexpr double lift = 10;  // +20 dB

bool buildMeter(LoudnessMeter& m) {
  m.graph = avfilter_graph_alloc();
  m.frame = av_frame_alloc();
  if (!m.graph || !m.frame) return false;
  const std::string sourceArgs = "sample_rate=" + std::to_string(m.rate) +
                                 ":sample_fmt=flt:channel_layout=mono:time_base=1/" +
                                 std::to_string(m.rate);
  AVFilterContext *resample = nullptr, *meter = nullptr;
  return avfilter_graph_create_filter(&m.source, avfilter_get_by_name("abuffer"), "in",
                                      sourceArgs.c_str(), nullptr, m.graph) >= 0 &&
         avfilter_graph_create_filter(&resample, avfilter_get_by_name("aresample"), "resample",
                                      "48000", nullptr, m.graph) >= 0 &&
         avfilter_graph_create_filter(&meter, avfilter_get_by_name("ebur128"), "meter",
                                      "peak=true:metadata=1", nullptr, m.graph) >= 0 &&
         avfilter_graph_create_filter(&m.sink, avfilter_get_by_name("abuffersink"), "out", nullptr,
                                      nullptr, m.graph) >= 0 &&
         avfilter_link(m.source, 0, resample, 0) >= 0 &&
         avfilter_link(resample, 0, meter, 0) >= 0 && avfilter_link(meter, 0, m.sink, 0) >= 0 &&
         avfilter_graph_config(m.graph, nullptr) >= 0;
}

// The meter's running figures on the frames that went through it.
bool pull(LoudnessMeter& m) {
  for (;;) {
    const int got = av_buffersink_get_frame(m.sink, m.frame);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got < 0) return false;
    if (const AVDictionaryEntry* i = av_dict_get(m.frame->metadata, "lavfi.r128.I", nullptr, 0))
      m.integrated = std::strtod(i->value, nullptr);
    if (const AVDictionaryEntry* p =
            av_dict_get(m.frame->metadata, "lavfi.r128.true_peak", nullptr, 0))
      m.truePeak = std::strtod(p->value, nullptr);
    av_frame_unref(m.frame);
  }
}

bool send(LoudnessMeter& m, const int16_t* samples, int count) {
  AVFrame* f = m.frame;
  f->nb_samples = count;
  f->format = AV_SAMPLE_FMT_FLT;
  f->sample_rate = m.rate;
  av_channel_layout_default(&f->ch_layout, 1);
  f->pts = m.given;
  if (av_frame_get_buffer(f, 0) < 0) return false;
  auto* out = reinterpret_cast<float*>(f->data[0]);
  for (int i = 0; i < count; ++i) {
    out[i] = static_cast<float>(samples[i] * (lift / 32768));
    m.sound = m.sound || samples[i] != 0;
  }
  m.given += count;
  const bool sent = av_buffersrc_add_frame(m.source, f) >= 0;
  av_frame_unref(f);
  return sent && pull(m);
}

void freeMeter(LoudnessMeter* m) {
  avfilter_graph_free(&m->graph);
  av_frame_free(&m->frame);
  delete m;
}

}  // namespace

LoudnessMeter* loudnessMeterOpen(int rate, std::string& error) {
  auto* m = new LoudnessMeter;
  m->rate = rate;
  if (!buildMeter(*m)) {
    freeMeter(m);
    return error = "cannot set up FFmpeg's loudness meter (ebur128)", nullptr;
  }
  return m;
}

void loudnessMeterAdd(LoudnessMeter& m, const int16_t* samples, int count) {
  constexpr int chunk = 4096;
  for (int at = 0; m.ok && at < count; at += chunk)
    m.ok = send(m, samples + at, std::min(chunk, count - at));
}

bool loudnessMeterClose(LoudnessMeter* m, Loudness& loudness, std::string& error) {
  loudness = Loudness{};
  const bool ok = m->ok && av_buffersrc_add_frame(m->source, nullptr) >= 0 && pull(*m);
  const bool sound = m->sound;
  const double integrated = m->integrated;
  // Rounded up to the next thousandth: the gain never lifts the peak past
  // the ceiling by the meter's rounding.
  const double truePeak = m->truePeak + 0.0005;
  freeMeter(m);
  if (!ok) return error = "FFmpeg's loudness meter failed", false;
  // -70 LUFS is the meter's floor: nothing loud enough to count.
  if (!sound || integrated <= -70) return true;
  const double shift = 20 * std::log10(lift);
  loudness.silent = false;
  loudness.integrated = integrated - shift;
  loudness.truePeak = 20 * std::log10(truePeak) - shift;
  return true;
}

double videoGain(const Loudness& loudness, double margin) {
  if (loudness.silent) return 0;
  return std::min(videoLoudness - loudness.integrated,
                  videoPeakCeiling - margin - loudness.truePeak);
}
