// live_backend.cpp - the card on a real machine, through SDL2: the table
// that joins the window (live_window), the keyboard and clock (live_input)
// and the audio device (live_audio). SDL appears in this folder only.
#include "platform/live/live_backend.h"

#include <SDL.h>

#include <cstdio>
#include <thread>

#include "platform/live/live_audio.h"
#include "platform/live/live_input.h"
#include "platform/live/live_window.h"
#include "platform/pc/music_queue.h"

namespace {

// The window is serviced at clock reads and key polls, which follow this.
void beforeOperation(const DisplayView& display) {
  liveWindowSee(display);
}

// Clock reads wait no longer than the queued pauses.
void musicQueued(const MusicQueue& queue) {
  liveInputMusicQueued(queue.pending, queue.end);
}

// The window and the display close while the sound fades out, so the exit
// waits only for the longer of the two. An audio device left open (playing
// silence) keeps SDL running until the program ends or starts again.
void stop(const DisplayView&) {
  std::thread sound(liveAudioClose);
  liveWindowClose();
  sound.join();
  if (!liveAudioLeftOpen()) SDL_Quit();
  liveInputStop();
}

const Backend backend = {
    .clock = {.reading = liveClockReading, .traceTime = liveTimeOfDay, .chipTime = liveElapsed},
    .input = {.keyWaiting = liveKeyWaiting, .consumeKey = liveConsumeKey},
    .display = {.beforeOperation = beforeOperation, .changed = liveWindowChanged},
    .music = {.now = liveMusicNow,
              .due = liveMusicDue,
              .queued = musicQueued,
              .fmSound = liveFmSound,
              .start = liveAudioStart,
              .seconds = liveMusicSeconds},
    .player = {.renderLimit = liveMusicLimit,
               .limitReached = liveMusicLimitReached,
               .pause = liveAudioPause},
    .stop = stop,
};

}  // namespace

const Backend* liveBackend(const char* program, const LiveOptions& options, bool withSound,
                           bool& fmPresent, std::string& error) {
  if (liveAudioLeftOpen()) {
    liveAudioRelease();
    SDL_Quit();
  }
  liveInputStart();
  if (!options.window) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (options.window && !liveWindowOpen(program, options, error)) {
    error = std::string("cannot open a window: ") + error;
    stop(DisplayView{});
    return nullptr;
  }
  fmPresent = false;
  if (withSound && options.noSound)
    std::fprintf(stderr, "%s: no sound: --no-sound given\n", program);
  else if (withSound && !(fmPresent = liveAudioOpen(program, options.soundRequired, error)) &&
           options.soundRequired) {
    stop(DisplayView{});
    return nullptr;
  }
  return &backend;
}
