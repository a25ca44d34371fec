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

namespace {

// The meter's graph: the samples in, resampled to the 48 kHz it measures at,
// the meter, and out (its figures ride on the frames' metadata).
struct Meter {
  AVFilterGraph* graph = nullptr;
  AVFilterContext* source = nullptr;
  AVFilterContext* sink = nullptr;
  ~Meter() { avfilter_graph_free(&graph); }
};

bool buildMeter(Meter& m, int rate) {
  m.graph = avfilter_graph_alloc();
  if (!m.graph) return false;
  const std::string sourceArgs = "sample_rate=" + std::to_string(rate) +
                                 ":sample_fmt=flt:channel_layout=mono:time_base=1/" +
                                 std::to_string(rate);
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

// The meter's running figures on a frame that went through it.
void readFigures(const AVFrame* frame, double& integrated, double& truePeak) {
  if (const AVDictionaryEntry* i = av_dict_get(frame->metadata, "lavfi.r128.I", nullptr, 0))
    integrated = std::strtod(i->value, nullptr);
  if (const AVDictionaryEntry* p = av_dict_get(frame->metadata, "lavfi.r128.true_peak", nullptr, 0))
    truePeak = std::strtod(p->value, nullptr);
}

bool pull(Meter& m, AVFrame* frame, double& integrated, double& truePeak) {
  for (;;) {
    const int got = av_buffersink_get_frame(m.sink, frame);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got < 0) return false;
    readFigures(frame, integrated, truePeak);
    av_frame_unref(frame);
  }
}

}  // namespace

bool measureLoudness(const std::vector<int16_t>& samples, int rate, Loudness& loudness,
                     std::string& error) {
  loudness = Loudness{};
  int peak = 0;
  for (const int16_t s : samples) peak = std::max(peak, std::abs(int{s}));
  if (peak == 0) return true;
  // The meter writes its true peak with three decimals of the linear value:
  // the sound goes in with its sample peak at full scale, so that those
  // decimals are fine enough at any level, and the figures come back down.
  const double scale = 1.0 / peak;
  Meter m;
  AVFrame* frame = av_frame_alloc();
  if (!frame || !buildMeter(m, rate)) {
    av_frame_free(&frame);
    return error = "cannot set up FFmpeg's loudness meter (ebur128)", false;
  }
  double integrated = -70, truePeak = 0;
  constexpr int chunk = 4096;
  bool ok = true;
  for (size_t at = 0; ok && at < samples.size(); at += chunk) {
    const int count = static_cast<int>(std::min<size_t>(chunk, samples.size() - at));
    frame->nb_samples = count;
    frame->format = AV_SAMPLE_FMT_FLT;
    frame->sample_rate = rate;
    av_channel_layout_default(&frame->ch_layout, 1);
    frame->pts = static_cast<int64_t>(at);
    ok = av_frame_get_buffer(frame, 0) >= 0;
    if (!ok) break;
    auto* out = reinterpret_cast<float*>(frame->data[0]);
    for (int i = 0; i < count; ++i) out[i] = static_cast<float>(samples[at + i] * scale);
    ok = av_buffersrc_add_frame(m.source, frame) >= 0 && pull(m, frame, integrated, truePeak);
    av_frame_unref(frame);
  }
  ok = ok && av_buffersrc_add_frame(m.source, nullptr) >= 0 && pull(m, frame, integrated, truePeak);
  av_frame_free(&frame);
  if (!ok) return error = "FFmpeg's loudness meter failed", false;
  // -70 LUFS is the meter's floor: nothing loud enough to count.
  if (integrated <= -70 || truePeak <= 0) return true;
  const double shift = 20 * std::log10(32768.0 / peak);  // the lift from the samples' level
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
