// render_backend.h - the music rendered to a WAV file as fast as it can be
// computed, on a real clock but with no window, keyboard or audio device:
// each clock reading renders the next stretch of sound instead of waiting.
#pragma once

#include <string>

#include "platform/backend.h"

// Opens path for the sound. Null, with error set, when it cannot be written.
const Backend* renderBackend(const char* program, const std::string& path, std::string& error);
