#include "platform/live/live_audio.h"

#include <cstdio>

#include "platform/audio_timeline.h"
#include "platform/live/live_input.h"

namespace {

struct Audio {
  const char* program = "";
  SDL_AudioDeviceID device = 0;
  SDL_AudioStream* resampler = nullptr;  // only when the device's rate is not the chip's
  AudioTimeline timeline;                // rendered on the device's thread
  bool started = false;
  int lookahead = 0;    // samples: how far ahead of the device events are run
  int64_t stopAt = -1;  // the player's limit in samples (-1: none)
};

Audio audio;

// The device's callback: the chip's samples at its own rate, resampled when
// the device runs at another.
void audioCallback(void*, Uint8* stream, int bytes) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int frames = bytes / 2;
  if (!audio.resampler) {
    audioRender(audio.timeline, out, frames);
    return;
  }
  int16_t chunk[512];
  while (SDL_AudioStreamAvailable(audio.resampler) < bytes) {
    audioRender(audio.timeline, chunk, 512);
    SDL_AudioStreamPut(audio.resampler, chunk, sizeof chunk);
  }
  SDL_AudioStreamGet(audio.resampler, out, bytes);
}

}  // namespace

bool liveAudioOpen(const char* program, bool required, std::string& error) {
  audio.program = program;
  audio.started = false;
  SDL_AudioSpec want{}, have{};
  want.freq = fmSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = audioCallback;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
      !(audio.device =
            SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE))) {
    const std::string why =
        std::string("no sound: cannot open an audio device (") + SDL_GetError() + ")";
    if (required)
      error = why;
    else
      std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    return false;
  }
  if (have.freq != fmSampleRate)
    audio.resampler = SDL_NewAudioStream(AUDIO_S16SYS, 1, fmSampleRate, AUDIO_S16SYS, 1, have.freq);
  audioOpen(audio.timeline, true, "");
  audio.lookahead = 3 * have.samples * fmSampleRate / have.freq;
  return true;
}

void liveAudioClose() {
  if (audio.device) SDL_CloseAudioDevice(audio.device);
  audio.device = 0;
  if (audio.resampler) SDL_FreeAudioStream(audio.resampler);
  audio.resampler = nullptr;
  audioClose(audio.timeline);
  audio.timeline.position = 0;
  audio.started = false;
  audio.stopAt = -1;
}

void liveAudioEvent(const SDL_Event& event) {
  if (event.type == SDL_AUDIODEVICEREMOVED && !event.adevice.iscapture &&
      event.adevice.which == audio.device && audio.device) {
    std::fprintf(stderr, "%s: no sound: the audio device was removed\n", audio.program);
    SDL_CloseAudioDevice(audio.device);
    audio.device = 0;
  }
}

void liveAudioStart() {
  if (audio.started) return;
  audio.started = true;
  if (audio.device) SDL_PauseAudioDevice(audio.device, 0);
}

double liveMusicNow() {
  if (!audio.timeline.synth) return liveElapsed();
  return audioSeconds(audio.timeline);
}

bool liveMusicDue(double at) {
  if (!audio.timeline.synth) return liveElapsed() >= at;
  return audioSampleAt(at) <= audio.timeline.position + audio.lookahead;
}

void liveFmSound(double at, int reg, int value) {
  audioWrite(audio.timeline, at, reg, value);
}

double liveMusicSeconds() {
  return audioSeconds(audio.timeline);
}

void liveMusicLimit(double seconds) {
  audio.stopAt = audioSampleAt(seconds);
}

bool liveMusicLimitReached() {
  return audio.stopAt >= 0 && audio.timeline.position >= audio.stopAt;
}

void liveAudioPause(bool paused) {
  if (audio.device && audio.started) SDL_PauseAudioDevice(audio.device, paused ? 1 : 0);
}
