// live_backend.h - the real machine: an SDL window showing the screen through
// the DAC, the keyboard, a steady clock, and the FM synthesiser's sound on
// the audio device.
#pragma once

#include <string>

#include "platform/machine.h"
#include "platform/startup.h"

// Opens the window (and the audio device when withSound). Returns null with
// error set when no window can be opened, the render file cannot be written,
// or (soundRequired) no audio device opens. fmPresent tells whether a
// synthesiser answers (false without an audio device, with a line on stderr).
const Backend* liveBackend(const char* program, const LiveOptions& options, bool withSound,
                           bool& fmPresent, std::string& error);

// The audio starts (the music timeline's 0) here, after the engine's start.
void liveStartAudio();
// Seconds of music handed to the device (or rendered).
double liveMusicSeconds();
// The music ends after this many seconds, rounded to a sample: rendering
// goes no further, and liveMusicLimitReached turns true once that many
// samples have been rendered or handed to the device.
void liveRenderLimit(double seconds);
bool liveMusicLimitReached();
// The audio device stops taking samples (the music timeline stands) or goes on.
void livePauseAudio(bool paused);
