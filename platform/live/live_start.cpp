// live_start.cpp - programs on a real machine start on the SDL backend.
#include "platform/live/live_backend.h"
#include "platform/startup.h"

bool platformStart(const char* program, const PlatformOptions& options, bool withSound,
                   std::string& error) {
  return platformStartWith(liveBackend, program, options, withSound, error);
}
