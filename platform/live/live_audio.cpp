#include "platform/live/live_audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/live/live_input.h"
#include "platform/sound/audio_timeline.h"
#include "platform/sound/sound_ramp.h"

#ifdef LARK_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace {

// The device's buffer, in time: its thread wakes once per buffer, and the
// card's exit waits for the device to take the buffer after the last
// register write (the fade below), up to one buffer. Rounded to a power of
// two of samples (1024 at the chip's rate, 48 and 44.1 kHz).
constexpr double deviceBufferSeconds = 0.02;
// The loop is woken for a music event this much after it falls due, so
// that it runs the next few in the same turn (a pause of the card's song
// is about 40 ms): the loop wakes a few times a second for the music.
constexpr int wakeSlack = 8192;  // samples (165 ms)
// Events run at least this far ahead of the device when the loop is woken,
// so that a loop held up that long still has its writes in before they
// sound.
constexpr int minimumLookahead = 4096 + wakeSlack;  // samples (82 ms + the slack)
// The sound's fade to silence after the last register write.
constexpr int fadeSamples = fmSampleRate / 200;  // 5 ms
constexpr auto fadeTime = std::chrono::milliseconds(5);

// The power of two of samples nearest to seconds at rate.
int bufferSamples(int rate, double seconds) {
  const auto wanted = static_cast<unsigned>(rate * seconds);
  const unsigned below = std::bit_floor(wanted);
  return static_cast<int>(wanted - below < 2 * below - wanted ? below : 2 * below);
}

struct Audio {
  const char* program = "";
  SDL_AudioDeviceID device = 0;
  SDL_AudioDeviceID leftOpen = 0;        // paused at the end of a run, closed at the next start
  SDL_AudioStream* resampler = nullptr;  // only when the device's rate is not the chip's
  AudioTimeline timeline;                // rendered on the device's thread
  bool started = false;
  bool held = false;    // started, the device waiting until the music is written ahead
  int lookahead = 0;    // samples: how far ahead of the device events are run
  int64_t stopAt = -1;  // the player's limit in samples (-1: none)
  SoundRamp fade;       // the fade at the end (set under the device's lock)
  std::atomic<int64_t> wakeAt{INT64_MAX};  // the loop waits for this sample to fall due
};

Audio audio;

// The device's callback: the chip's samples at its own rate, resampled when
// the device runs at another.
// The chip's next samples, faded at the end; the waiting loop is woken
// when music falls due.
void render(int16_t* out, int count) {
  const int64_t first = audio.timeline.position;
  audioRender(audio.timeline, out, count);
  rampSamples(audio.fade, first, out, count);
  if (first + count + audio.lookahead >= audio.wakeAt.load()) {
    audio.wakeAt = INT64_MAX;
    liveInputWake();
  }
}

void audioCallback(void*, Uint8* stream, int bytes) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  const int frames = bytes / 2;
  if (!audio.resampler) return render(out, frames);
  int16_t chunk[512];
  while (SDL_AudioStreamAvailable(audio.resampler) < bytes) {
    render(chunk, 512);
    SDL_AudioStreamPut(audio.resampler, chunk, sizeof chunk);
  }
  SDL_AudioStreamGet(audio.resampler, out, bytes);
}

#ifdef LARK_HAVE_ALSA
// Without a sound card the ALSA library explains every failed step on
// stderr; the one line the card prints says it all.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

void quietSoundLibrary(bool quiet) {
#ifdef LARK_HAVE_ALSA
  snd_lib_error_set_handler(quiet ? quietAlsa : nullptr);
#else
  (void)quiet;
#endif
}

// Whether the driver writes a file (SDL's disk driver), which only closing
// the device completes.
bool writesFile() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver && std::strcmp(driver, "disk") == 0;
}

// The moment the fade has played: a device asks for samples as it comes to
// play them, so the fade ends its own length after the device took it.
// The program's end waits for it (a device left open is cut off then).
std::atomic<std::chrono::steady_clock::rep> fadePlayedAt{0};

void waitForFade() {
  const std::chrono::steady_clock::time_point at{
      std::chrono::steady_clock::duration{fadePlayedAt.load()}};
  std::this_thread::sleep_until(at);
}

// The music ends: the sound fades to silence from the next sample the
// device takes (writes that events made further ahead are never heard);
// once the device has taken the fade it is paused, so that it plays what
// it holds, then silence, and the callback never runs again.
void fadeOut() {
  if (!audio.started || !audio.timeline.synth ||
      SDL_GetAudioDeviceStatus(audio.device) != SDL_AUDIO_PLAYING)
    return;
  SDL_LockAudioDevice(audio.device);
  audio.fade = {audio.timeline.position.load(), fadeSamples};
  SDL_UnlockAudioDevice(audio.device);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (!rampFinished(audio.fade, audio.timeline.position.load()) &&
         std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  fadePlayedAt = (std::chrono::steady_clock::now() + fadeTime).time_since_epoch().count();
}

// Closing a device waits out SDL's drain of it: the buffer it is playing
// and two more (60 ms at 20 ms buffers), all of them silence once the fade
// has played. A paused device is instead left open to the end of the
// program (or closed at the next start), unless its driver writes a file.
void fadeOutAndClose() {
  if (!audio.device) return;
  fadeOut();
  SDL_PauseAudioDevice(audio.device, 1);
  if (writesFile()) {
    SDL_CloseAudioDevice(audio.device);
  } else {
    static const bool waits = std::atexit(waitForFade) == 0;
    if (!waits) waitForFade();
    audio.leftOpen = audio.device;
  }
  audio.device = 0;
}

}  // namespace

bool liveAudioOpen(const char* program, bool required, std::string& error) {
  audio.program = program;
  audio.started = false;
  SDL_AudioSpec want{}, have{};
  want.freq = fmSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(bufferSamples(fmSampleRate, deviceBufferSeconds));
  want.callback = audioCallback;
  quietSoundLibrary(true);
  const bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                      (audio.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE)) != 0;
  quietSoundLibrary(false);
  if (!opened) {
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
  // Events run this far ahead of the device (at least three of its buffers),
  // so a loop held up for a while still has its writes in before they sound.
  audio.lookahead = std::max(minimumLookahead, 3 * have.samples * fmSampleRate / have.freq);
  return true;
}

void liveAudioClose() {
  fadeOutAndClose();
  if (audio.resampler) SDL_FreeAudioStream(audio.resampler);
  audio.resampler = nullptr;
  audioClose(audio.timeline);
  audio.timeline.position = 0;
  audio.started = false;
  audio.held = false;
  audio.stopAt = -1;
  audio.fade = SoundRamp{};
  audio.wakeAt = INT64_MAX;
}

bool liveAudioLeftOpen() {
  return audio.leftOpen != 0;
}

void liveAudioRelease() {
  if (audio.leftOpen) SDL_CloseAudioDevice(audio.leftOpen);
  audio.leftOpen = 0;
}

void liveAudioEvent(const SDL_Event& event) {
  if (event.type == SDL_AUDIODEVICEREMOVED && !event.adevice.iscapture &&
      event.adevice.which == audio.device && audio.device) {
    std::fprintf(stderr, "%s: no sound: the audio device was removed\n", audio.program);
    SDL_CloseAudioDevice(audio.device);
    audio.device = 0;
  }
}

// The device plays from the timeline's start once the loop has run the
// events the lookahead covers, so the first ones are in as early as every
// later one: started at once, it would take its first buffers while the
// loop was still starting, and a loop held up then (a loaded machine) had
// the song's first notes heard late and the rest on time.
void liveAudioStart() {
  if (audio.started) return;
  audio.started = true;
  audio.held = audio.device != 0;
}

void liveAudioPlayHeld() {
  if (audio.held && audio.device) SDL_PauseAudioDevice(audio.device, 0);
  audio.held = false;
}

double liveMusicNow() {
  if (!audio.timeline.synth) return liveElapsed();
  return audioSeconds(audio.timeline);
}

bool liveMusicDue(double at) {
  if (!audio.timeline.synth) return liveElapsed() >= at;
  const bool due = audioSampleAt(at) <= audio.timeline.position + audio.lookahead;
  if (!due) liveAudioPlayHeld();
  return due;
}

void liveFmSound(double at, int reg, int value) {
  audioWrite(audio.timeline, at, reg, value);
}

bool liveMusicWakeAt(double at) {
  if (at < 0) {
    audio.wakeAt = INT64_MAX;
    return true;
  }
  if (!audio.device || !audio.timeline.synth) return false;
  audio.wakeAt = audioSampleAt(at) + wakeSlack;
  // Due already, before the audio thread could see the mark.
  if (audio.wakeAt <= audio.timeline.position + audio.lookahead) liveInputWake();
  return true;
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
  audio.held = false;
  if (audio.device && audio.started) SDL_PauseAudioDevice(audio.device, paused ? 1 : 0);
}
