// live_backend.h - the real machine: an SDL window showing the screen through
// the DAC, the keyboard, a steady clock, and the FM synthesiser's sound on
// the audio device.
#pragma once

#include <string>

#include "platform/backend.h"
#include "platform/start.h"

// The real machine's OpenBackend. Opens the window (unless options.window is false) and the audio
// device when withSound. Returns null with error set when no window can be opened. fmPresent tells
// whether a synthesiser answers (false without an audio device, with a line on stderr).
const Backend* liveBackend(const char* program, const LiveOptions& options, bool withSound,
                           bool& fmPresent, std::string& error);
