#include "record/video_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/io/read_file.h"
#include "platform/io/write_file.h"

namespace {

constexpr int soundRate = 48000;

struct FormatChoice {
  const char* extension;
  VideoFormat format;
  const char* container;
  const char* videoCodec;
  const char* audioCodec;  // null: silent
};

const FormatChoice choices[] = {
    {".mp4", VideoFormat::mp4, "mp4", "libx264", "aac"},
    {".webm", VideoFormat::webm, "webm", "libvpx-vp9", "libopus"},
    {".gif", VideoFormat::gif, "gif", "gif", nullptr},
};

const FormatChoice& choiceOf(VideoFormat format) {
  for (const FormatChoice& choice : choices)
    if (choice.format == format) return choice;
  return choices[0];
}

std::string avError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

// One frame on its way through the pipeline: given by the caller, made and
// converted by a worker, encoded (and the place freed) by the encoder thread.
// Frame k always takes place k % places, so the places keep the frames' order.
struct FramePlace {
  enum class State { free, given, making, made };
  State state = State::free;
  std::vector<uint8_t> description;
  FrameMaker make = nullptr;
  // The same description as the frame before: nothing to make, the encoder
  // sends the picture it sent last again.
  bool repeat = false;
  AVFrame* picture = nullptr;  // in the encoder's pixel format
};

// A worker makes frames and converts them with a converter of its own.
struct FrameWorker {
  std::thread thread;
  SwsContext* scaler = nullptr;
  std::vector<uint8_t> rgb;
};

struct VideoWriter {
  VideoFormat format = VideoFormat::mp4;
  VideoSettings settings;
  std::string path, temporary;
  AVFormatContext* container = nullptr;
  AVCodecContext* video = nullptr;
  AVStream* videoStream = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* audioStream = nullptr;
  SwrContext* resampler = nullptr;
  AVAudioFifo* fifo = nullptr;
  AVFrame* picture = nullptr;  // .gif: the frame in the making
  AVFrame* sound = nullptr;
  AVPacket* packet = nullptr;
  float gain = 1;             // linear, applied to the samples given
  int64_t soundSent = 0;      // 48 kHz samples handed to the audio encoder
  std::vector<float> gained;  // the samples being resampled, with the gain
  std::vector<uint8_t> rgb;   // .gif: the frame made on the caller's thread
  // A GIF frame outside the shared palette was given: from then on every
  // frame has its own palette. (The encoder stores only the changed part of
  // a shared-palette frame, found by comparing palette indices with the
  // frame before, which must then be in the same palette.)
  bool ownPalettes = false;
  std::vector<uint32_t> sharedColours;  // at most 255
  bool headerWritten = false;

  // The pipeline (.mp4 and .webm). Everything below is guarded by lock; the
  // encoders, the container and the sound's state above belong to the
  // encoder thread while it runs.
  std::mutex lock;
  std::condition_variable changed;
  std::vector<FramePlace> places;
  std::vector<FrameWorker> workers;
  std::thread encoder;
  int64_t frames = 0;    // frames given so far
  int64_t taken = 0;     // frames a worker has taken up
  int64_t encoded = 0;   // frames encoded
  bool closing = false;  // no more frames come
  bool failed = false;   // failure says why, or the recording is given up
  std::string failure;
  std::vector<int16_t> pendingSound;  // given, not yet resampled

  // The caller's last description and maker, to find repeated frames (most
  // of the card's, whose colours change a few times a second); the
  // encoder's last picture sent, for them.
  std::vector<uint8_t> lastDescription;
  FrameMaker lastMake = nullptr;
  AVFrame* lastPicture = nullptr;
};

namespace {

void stopPipeline(VideoWriter& w, bool giveUp) {
  {
    std::lock_guard<std::mutex> held(w.lock);
    w.closing = true;
    if (giveUp && !w.failed) w.failed = true, w.failure = "the recording was given up";
    w.changed.notify_all();
  }
  for (FrameWorker& worker : w.workers)
    if (worker.thread.joinable()) worker.thread.join();
  if (w.encoder.joinable()) w.encoder.join();
}

void release(VideoWriter* w) {
  if (!w) return;
  stopPipeline(*w, true);
  if (w->container && w->container->pb) avio_closep(&w->container->pb);
  avformat_free_context(w->container);
  avcodec_free_context(&w->video);
  avcodec_free_context(&w->audio);
  for (FrameWorker& worker : w->workers) sws_freeContext(worker.scaler);
  for (FramePlace& place : w->places) av_frame_free(&place.picture);
  av_frame_free(&w->lastPicture);
  swr_free(&w->resampler);
  if (w->fifo) av_audio_fifo_free(w->fifo);
  av_frame_free(&w->picture);
  av_frame_free(&w->sound);
  av_packet_free(&w->packet);
  delete w;
}

// Every packet the encoder has ready goes to the file.
bool drain(VideoWriter& w, AVCodecContext* codec, AVStream* stream, std::string& error) {
  for (;;) {
    const int got = avcodec_receive_packet(codec, w.packet);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got < 0) return error = "encoding failed: " + avError(got), false;
    if (codec == w.video && w.packet->duration == 0) w.packet->duration = 1;  // one frame
    // Opus stamps its first packet before the first sample, by the samples
    // a decoder skips. WebM keeps that skip as the track's codec delay, which
    // readers take off the stamps: stored from 0, the sound's first sample
    // is heard at 0 with the first frame (else the muxer would move every
    // stamp up to make the first one 0, the frames too).
    if (codec == w.audio && w.format == VideoFormat::webm) {
      w.packet->pts += codec->initial_padding;
      w.packet->dts += codec->initial_padding;
    }
    av_packet_rescale_ts(w.packet, codec->time_base, stream->time_base);
    w.packet->stream_index = stream->index;
    const int written = av_interleaved_write_frame(w.container, w.packet);
    if (written < 0) return error = "cannot write " + w.path + ": " + avError(written), false;
  }
}

bool encode(VideoWriter& w, AVCodecContext* codec, AVStream* stream, const AVFrame* frame,
            std::string& error) {
  const int sent = avcodec_send_frame(codec, frame);
  if (sent < 0) return error = "encoding failed: " + avError(sent), false;
  return drain(w, codec, stream, error);
}

AVCodecContext* openVideoCodec(VideoWriter& w, const FormatChoice& choice, std::string& error) {
  const AVCodec* codec = avcodec_find_encoder_by_name(choice.videoCodec);
  if (!codec)
    return error = std::string("FFmpeg has no ") + choice.videoCodec + " encoder", nullptr;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  const VideoSettings& s = w.settings;
  c->width = s.width;
  c->height = s.height;
  c->time_base = AVRational{1, s.fps};
  c->framerate = AVRational{s.fps, 1};
  if (w.format == VideoFormat::gif) {
    c->pix_fmt = AV_PIX_FMT_PAL8;
  } else {
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->gop_size = 2 * s.fps;
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
  }
  // More threads than this add memory and waiting, not speed.
  const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 6u));
  if (w.format == VideoFormat::mp4) {
    c->thread_count = threads;
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
    av_opt_set(c->priv_data, "crf", "10", 0);
  } else if (w.format == VideoFormat::webm) {
    c->bit_rate = 0;
    c->thread_count = threads;
    // The fades change every colour a little each frame, which VP9 at its
    // usual qualities leaves behind (down to 37 dB at crf 14); crf 6 keeps
    // every frame of the card above 40 dB.
    av_opt_set(c->priv_data, "crf", "6", 0);
    av_opt_set(c->priv_data, "deadline", "realtime", 0);
    av_opt_set(c->priv_data, "cpu-used", "6", 0);
    av_opt_set(c->priv_data, "row-mt", "1", 0);
  }
  if (w.container->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int opened = avcodec_open2(c, codec, nullptr);
  if (opened < 0) {
    avcodec_free_context(&c);
    return error = std::string(choice.videoCodec) + ": " + avError(opened), nullptr;
  }
  return c;
}

AVCodecContext* openAudioCodec(VideoWriter& w, const FormatChoice& choice, std::string& error) {
  const AVCodec* codec = avcodec_find_encoder_by_name(choice.audioCodec);
  if (!codec)
    return error = std::string("FFmpeg has no ") + choice.audioCodec + " encoder", nullptr;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  c->sample_rate = soundRate;
  c->time_base = AVRational{1, soundRate};
  av_channel_layout_default(&c->ch_layout, 1);
  c->sample_fmt = w.format == VideoFormat::mp4 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
  c->bit_rate = w.format == VideoFormat::mp4 ? 128000 : 96000;
  if (w.container->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int opened = avcodec_open2(c, codec, nullptr);
  if (opened < 0) {
    avcodec_free_context(&c);
    return error = std::string(choice.audioCodec) + ": " + avError(opened), nullptr;
  }
  return c;
}

AVStream* addStream(VideoWriter& w, AVCodecContext* codec) {
  AVStream* stream = avformat_new_stream(w.container, nullptr);
  avcodec_parameters_from_context(stream->codecpar, codec);
  stream->time_base = codec->time_base;
  return stream;
}

AVFrame* newPicture(const VideoWriter& w) {
  AVFrame* picture = av_frame_alloc();
  if (!picture) return nullptr;
  picture->format = w.video->pix_fmt;
  picture->width = w.settings.width;
  picture->height = w.settings.height;
  if (av_frame_get_buffer(picture, 0) < 0) av_frame_free(&picture);
  return picture;
}

// RGB to BT.709 yuv420p in the limited range, as the stream says; each
// worker has a converter of its own.
SwsContext* newScaler(const VideoSettings& s) {
  SwsContext* scaler = sws_getContext(s.width, s.height, AV_PIX_FMT_RGB24, s.width, s.height,
                                      AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
  if (!scaler) return nullptr;
  const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(scaler, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
  return scaler;
}

// Workers enough to keep the encoder fed (making and converting a 1280 x 960
// frame takes a few milliseconds); places for two frames a worker, so that
// none waits for the encoder to take the one before.
bool setUpPipeline(VideoWriter& w) {
  const int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 3, 1u, 4u));
  w.workers = std::vector<FrameWorker>(static_cast<size_t>(workers));
  for (FrameWorker& worker : w.workers)
    if (!(worker.scaler = newScaler(w.settings))) return false;
  w.places = std::vector<FramePlace>(static_cast<size_t>(2 * workers + 2));
  for (FramePlace& place : w.places)
    if (!(place.picture = newPicture(w))) return false;
  return (w.lastPicture = newPicture(w)) != nullptr;
}

bool settingsFit(VideoFormat format, const VideoSettings& s, std::string& error) {
  if (s.width < 2 || s.height < 2 || s.width > 8192 || s.height > 8192)
    return error = "a frame of " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                   " is not possible",
           false;
  if (format != VideoFormat::gif && (s.width % 2 || s.height % 2))
    return error = "the frame's width and height must be even", false;
  if (s.fps < 1 || s.fps > 240) return error = "the frame rate must be 1 to 240", false;
  // A GIF counts delays in hundredths of a second.
  if (format == VideoFormat::gif && (100 % s.fps || s.fps > 50))
    return error = "a GIF's frame rate must divide 100 and be at most 50 (50, 25, 20, 10, ...)",
           false;
  return true;
}

bool openStreams(VideoWriter& w, std::string& error) {
  const FormatChoice& choice = choiceOf(w.format);
  const int made =
      avformat_alloc_output_context2(&w.container, nullptr, choice.container, w.temporary.c_str());
  if (made < 0 || !w.container)
    return error = "cannot make a " + std::string(choice.container) + " file", false;
  if (!(w.video = openVideoCodec(w, choice, error))) return false;
  w.videoStream = addStream(w, w.video);
  if (choice.audioCodec && w.settings.sampleRate > 0) {
    if (!(w.audio = openAudioCodec(w, choice, error))) return false;
    w.audioStream = addStream(w, w.audio);
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (swr_alloc_set_opts2(&w.resampler, &w.audio->ch_layout, w.audio->sample_fmt, soundRate,
                            &mono, AV_SAMPLE_FMT_FLT, w.settings.sampleRate, 0, nullptr) < 0 ||
        swr_init(w.resampler) < 0)
      return error = "cannot resample the sound", false;
    w.fifo = av_audio_fifo_alloc(w.audio->sample_fmt, 1, soundRate);
    w.sound = av_frame_alloc();
  }
  if (w.format == VideoFormat::gif) {
    if (!(w.picture = newPicture(w))) return error = "out of memory", false;
  } else if (!setUpPipeline(w)) {
    return error = "cannot convert the frames to yuv420p", false;
  }
  w.packet = av_packet_alloc();
  const int opened = avio_open(&w.container->pb, w.temporary.c_str(), AVIO_FLAG_WRITE);
  if (opened < 0) return error = "cannot write " + w.path + ": " + avError(opened), false;
  AVDictionary* options = nullptr;
  if (w.format == VideoFormat::mp4) av_dict_set(&options, "movflags", "+faststart", 0);
  const int header = avformat_write_header(w.container, &options);
  av_dict_free(&options);
  if (header < 0) return error = "cannot write " + w.path + ": " + avError(header), false;
  w.headerWritten = true;
  return true;
}

constexpr uint32_t opaque = 0xFF000000u;

uint32_t colourAt(const uint8_t* rgb) {
  return (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

// The frame in the shared palette (its last entry left transparent, for the
// pixels that did not change); false when a colour is not in it.
bool toSharedPalette(VideoWriter& w, const uint8_t* rgb) {
  const std::vector<uint32_t>& colours = w.sharedColours;
  AVFrame* f = w.picture;
  auto* palette = reinterpret_cast<uint32_t*>(f->data[1]);
  std::fill(palette, palette + 256, 0u);
  for (size_t i = 0; i < colours.size(); ++i) palette[i] = opaque | colours[i];
  uint32_t last = 0;
  int lastIndex = -1;
  for (int y = 0; y < w.settings.height; ++y) {
    uint8_t* row = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
    for (int x = 0; x < w.settings.width; ++x, rgb += 3) {
      const uint32_t colour = colourAt(rgb);
      if (colour != last || lastIndex < 0) {
        const auto found = std::find(colours.begin(), colours.end(), colour);
        if (found == colours.end()) return false;
        lastIndex = static_cast<int>(found - colours.begin());
        last = colour;
      }
      row[x] = static_cast<uint8_t>(lastIndex);
    }
  }
  return true;
}

// The frame's colours as a palette of its own (at most 256 entries), in the
// order they first occur.
bool toOwnPalette(VideoWriter& w, const uint8_t* rgb, std::string& error) {
  AVFrame* f = w.picture;
  auto* palette = reinterpret_cast<uint32_t*>(f->data[1]);
  std::fill(palette, palette + 256, opaque);
  int colours = 0;
  uint32_t last = 0;
  int lastIndex = -1;
  for (int y = 0; y < w.settings.height; ++y) {
    uint8_t* row = f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0];
    for (int x = 0; x < w.settings.width; ++x, rgb += 3) {
      const uint32_t colour = opaque | colourAt(rgb);
      if (colour != last || lastIndex < 0) {
        lastIndex = static_cast<int>(std::find(palette, palette + colours, colour) - palette);
        if (lastIndex == colours) {
          if (colours == 256) return error = "a GIF frame can hold at most 256 colours", false;
          palette[colours++] = colour;
        }
        last = colour;
      }
      row[x] = static_cast<uint8_t>(lastIndex);
    }
  }
  return true;
}

// Where the sound of the first frames frames ends, in 48 kHz samples.
int64_t framesEndSample(const VideoWriter& w, int64_t frames) {
  return frames * soundRate / w.settings.fps;
}

// Encodes whole sound frames that end by end (48 kHz samples); the last one
// may be short.
bool sendSound(VideoWriter& w, int64_t end, bool last, std::string& error) {
  const int frameSize = w.audio->frame_size > 0 ? w.audio->frame_size : 1024;
  for (;;) {
    const int64_t left = end - w.soundSent;
    const int available = av_audio_fifo_size(w.fifo);
    int count = static_cast<int>(std::min<int64_t>(frameSize, left));
    if (count <= 0 || available < count || (count < frameSize && !last)) return true;
    av_frame_unref(w.sound);
    w.sound->nb_samples = count;
    w.sound->format = w.audio->sample_fmt;
    w.sound->sample_rate = soundRate;
    av_channel_layout_copy(&w.sound->ch_layout, &w.audio->ch_layout);
    if (av_frame_get_buffer(w.sound, 0) < 0) return error = "out of memory", false;
    av_audio_fifo_read(w.fifo, reinterpret_cast<void**>(w.sound->data), count);
    w.sound->pts = w.soundSent;
    w.soundSent += count;
    if (!encode(w, w.audio, w.audioStream, w.sound, error)) return false;
  }
}

// Samples given so far, with the gain, resampled into the queue of the
// audio encoder.
bool resampleSound(VideoWriter& w, const std::vector<int16_t>& samples, std::string& error) {
  if (samples.empty()) return true;
  w.gained.resize(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) w.gained[i] = samples[i] * w.gain / 32768.0f;
  const int count = static_cast<int>(samples.size());
  const int room = swr_get_out_samples(w.resampler, count);
  std::vector<uint8_t> converted(static_cast<size_t>(room) *
                                 static_cast<size_t>(av_get_bytes_per_sample(w.audio->sample_fmt)));
  uint8_t* out[1] = {converted.data()};
  const auto* in = reinterpret_cast<const uint8_t*>(w.gained.data());
  const int made = swr_convert(w.resampler, out, room, &in, count);
  if (made < 0) return error = "cannot resample the sound", false;
  av_audio_fifo_write(w.fifo, reinterpret_cast<void**>(out), made);
  return true;
}

// The frame's pixels made and converted into its place's picture.
bool makePicture(const VideoWriter& w, FrameWorker& worker, FramePlace& place) {
  if (av_frame_make_writable(place.picture) < 0) return false;
  const VideoSettings& s = w.settings;
  // The converter's vector code may read a little past the last pixel.
  worker.rgb.resize(static_cast<size_t>(s.width) * s.height * 3 + AV_INPUT_BUFFER_PADDING_SIZE);
  place.make(place.description.data(), worker.rgb.data(), s.width, s.height);
  const uint8_t* source[1] = {worker.rgb.data()};
  const int stride[1] = {3 * s.width};
  sws_scale(worker.scaler, source, stride, 0, s.height, place.picture->data,
            place.picture->linesize);
  return true;
}

void fail(VideoWriter& w, const std::string& error) {
  if (!w.failed) w.failed = true, w.failure = error;
  w.changed.notify_all();
}

// A worker: takes up the next given frame, makes it, and marks it made.
void workerLoop(VideoWriter& w, FrameWorker& worker) {
  std::unique_lock<std::mutex> held(w.lock);
  for (;;) {
    w.changed.wait(held, [&] { return w.failed || w.closing || w.taken < w.frames; });
    if (w.failed || w.taken == w.frames) return;
    FramePlace& place = w.places[static_cast<size_t>(w.taken++ % std::ssize(w.places))];
    if (place.repeat) continue;
    place.state = FramePlace::State::making;
    held.unlock();
    const bool made = makePicture(w, worker, place);
    held.lock();
    place.state = FramePlace::State::made;
    if (!made) fail(w, "out of memory");
    w.changed.notify_all();
  }
}

// The encoder thread: each frame in order once made, then the sound that
// has come and belongs up to that frame's end.
void encoderLoop(VideoWriter& w) {
  std::unique_lock<std::mutex> held(w.lock);
  for (;;) {
    FramePlace& place = w.places[static_cast<size_t>(w.encoded % std::ssize(w.places))];
    w.changed.wait(held, [&] {
      return w.failed || place.state == FramePlace::State::made ||
             (w.closing && w.encoded == w.frames);
    });
    if (w.failed || place.state != FramePlace::State::made) return;
    const int64_t k = w.encoded;
    std::vector<int16_t> sound;
    sound.swap(w.pendingSound);
    held.unlock();
    std::string error;
    bool ok = true;
    // A copy, so that the place's picture is free for its next frame.
    if (!place.repeat)
      ok = (av_frame_make_writable(w.lastPicture) >= 0 &&
            av_frame_copy(w.lastPicture, place.picture) >= 0) ||
           (error = "out of memory", false);
    w.lastPicture->pts = k;
    ok = ok && encode(w, w.video, w.videoStream, w.lastPicture, error) &&
         (!w.audio || (resampleSound(w, sound, error) &&
                       sendSound(w, framesEndSample(w, k + 1), false, error)));
    held.lock();
    ++w.encoded;
    place.state = FramePlace::State::free;
    if (!ok) fail(w, error);
    w.changed.notify_all();
  }
}

void startPipeline(VideoWriter& w) {
  for (FrameWorker& worker : w.workers)
    worker.thread = std::thread(workerLoop, std::ref(w), std::ref(worker));
  w.encoder = std::thread(encoderLoop, std::ref(w));
}

// A .gif frame, made, put in a palette and encoded on the caller's thread.
bool gifFrame(VideoWriter& w, const uint8_t* rgb, std::string& error) {
  if (av_frame_make_writable(w.picture) < 0) return error = "out of memory", false;
  w.ownPalettes = w.ownPalettes || !toSharedPalette(w, rgb);
  if (w.ownPalettes && !toOwnPalette(w, rgb, error)) return false;
  w.picture->pts = w.frames++;
  return encode(w, w.video, w.videoStream, w.picture, error);
}

void copyFrame(const uint8_t* description, uint8_t* rgb, int width, int height) {
  std::memcpy(rgb, description, static_cast<size_t>(width) * height * 3);
}

}  // namespace

bool videoFormatFor(const std::string& path, VideoFormat& format) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const FormatChoice& choice : choices)
    if (extension == choice.extension) return format = choice.format, true;
  return false;
}

VideoWriter* videoOpen(const std::string& path, const VideoSettings& settings, std::string& error) {
  VideoFormat format;
  if (!videoFormatFor(path, format))
    return error = path + ": unknown kind of video (the name must end in .mp4, .webm or .gif)",
           nullptr;
  if (!settingsFit(format, settings, error)) return nullptr;
  // A folder, device, pipe or socket in the video's place is never replaced.
  const std::string kind = notRegularKind(path);
  if (!kind.empty()) return error = "cannot write " + path + ": it is " + kind, nullptr;
  av_log_set_level(AV_LOG_ERROR);
  auto* w = new VideoWriter;
  w->format = format;
  w->settings = settings;
  if (format == VideoFormat::gif) w->settings.sampleRate = 0;
  w->path = path;
  w->temporary = path + ".part";
  outputKeepTemporary(w->temporary);
  if (!openStreams(*w, error)) {
    videoDiscard(w);
    return nullptr;
  }
  if (format != VideoFormat::gif) startPipeline(*w);
  return w;
}

void videoShareColours(VideoWriter& w, const std::vector<uint32_t>& colours) {
  w.sharedColours.assign(colours.begin(), colours.begin() + std::min<size_t>(colours.size(), 255));
}

bool videoFrameMade(VideoWriter& w, const void* description, size_t bytes, FrameMaker make,
                    std::string& error) {
  const auto* from = static_cast<const uint8_t*>(description);
  if (w.format == VideoFormat::gif) {
    w.rgb.resize(static_cast<size_t>(w.settings.width) * w.settings.height * 3);
    make(from, w.rgb.data(), w.settings.width, w.settings.height);
    return gifFrame(w, w.rgb.data(), error);
  }
  std::unique_lock<std::mutex> held(w.lock);
  FramePlace& place = w.places[static_cast<size_t>(w.frames % std::ssize(w.places))];
  w.changed.wait(held, [&] { return w.failed || place.state == FramePlace::State::free; });
  if (w.failed) return error = w.failure, false;
  // A free place is the caller's alone until it is given.
  held.unlock();
  place.repeat = w.frames > 0 && make == w.lastMake && bytes == w.lastDescription.size() &&
                 std::memcmp(from, w.lastDescription.data(), bytes) == 0;
  if (!place.repeat) {
    place.description.assign(from, from + bytes);
    place.make = make;
    w.lastDescription.assign(from, from + bytes);
    w.lastMake = make;
  }
  held.lock();
  place.state = place.repeat ? FramePlace::State::made : FramePlace::State::given;
  ++w.frames;
  w.changed.notify_all();
  return true;
}

bool videoFrame(VideoWriter& w, const uint8_t* rgb, std::string& error) {
  if (w.format == VideoFormat::gif) return gifFrame(w, rgb, error);
  const size_t bytes = static_cast<size_t>(w.settings.width) * w.settings.height * 3;
  return videoFrameMade(w, rgb, bytes, copyFrame, error);
}

void videoSetSoundGain(VideoWriter& w, double decibels) {
  std::lock_guard<std::mutex> held(w.lock);
  w.gain = static_cast<float>(std::pow(10.0, decibels / 20));
}

bool videoSound(VideoWriter& w, const int16_t* samples, int count, std::string& error) {
  if (!w.audio || count <= 0) return true;
  std::lock_guard<std::mutex> held(w.lock);
  if (w.failed) return error = w.failure, false;
  w.pendingSound.insert(w.pendingSound.end(), samples, samples + count);
  return true;
}

bool videoFinish(VideoWriter* w, std::string& error) {
  stopPipeline(*w, false);
  bool ok = !w->failed || (error = w->failure, false);
  if (ok && w->audio) {
    // What the resampler still holds, then silence up to the last frame's end.
    ok = resampleSound(*w, w->pendingSound, error);
    const int room = swr_get_out_samples(w->resampler, 0) + 1;
    std::vector<uint8_t> rest(static_cast<size_t>(room) * 4);
    uint8_t* out[1] = {rest.data()};
    const int made = swr_convert(w->resampler, out, room, nullptr, 0);
    if (made > 0) av_audio_fifo_write(w->fifo, reinterpret_cast<void**>(out), made);
    const int64_t end = framesEndSample(*w, w->frames);
    const int64_t missing = end - w->soundSent - av_audio_fifo_size(w->fifo);
    if (missing > 0) {
      std::vector<uint8_t> silence(static_cast<size_t>(missing) * 4, 0);
      uint8_t* zero[1] = {silence.data()};
      av_audio_fifo_write(w->fifo, reinterpret_cast<void**>(zero), static_cast<int>(missing));
    }
    ok = ok && sendSound(*w, end, true, error) &&
         encode(*w, w->audio, w->audioStream, nullptr, error);
  }
  ok = ok && encode(*w, w->video, w->videoStream, nullptr, error);
  if (ok) {
    const int written = av_write_trailer(w->container);
    if (written < 0) ok = (error = "cannot write " + w->path + ": " + avError(written), false);
  }
  if (ok && avio_closep(&w->container->pb) < 0) ok = (error = "cannot write " + w->path, false);
  const std::string kind = notRegularKind(w->path);  // put there while the video was made
  if (ok && !kind.empty()) ok = (error = "cannot write " + w->path + ": it is " + kind, false);
  if (ok && std::rename(w->temporary.c_str(), w->path.c_str()) != 0)
    ok = (error = "cannot write " + w->path + ": " + std::strerror(errno), false);
  if (!ok) {
    videoDiscard(w);
    return false;
  }
  outputForgetTemporary(w->temporary);
  release(w);
  return true;
}

void videoDiscard(VideoWriter* w) {
  if (!w) return;
  const std::string temporary = w->temporary;
  release(w);
  std::remove(temporary.c_str());
  outputForgetTemporary(temporary);
}
