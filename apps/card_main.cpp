#include "apps/card_main.h"

#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "platform/startup.h"

int cardMain(const char* program, int argc, char** argv, const SoundSteps* sound) {
  PlatformOptions options;
  std::string error;
  OptionsShown shown = OptionsShown::none;
  if (!parsePlatformOptions(argc, argv, options, error, shown, sound != nullptr)) {
    if (shown == OptionsShown::help) {
      std::fputs(platformUsage(program, sound != nullptr).c_str(), stdout);
      return 0;
    }
    if (shown == OptionsShown::version) {
      std::puts(versionLine(program).c_str());
      return 0;
    }
    return usageError(program, error);
  }
  if (!platformStart(program, options, sound != nullptr, error)) {
    platformStop();
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return exitRuntimeError;
  }
  platformStartAudio();
  runCard(sound);
  platformStop();
  if (platformInterrupted()) return exitInterrupted;
  return platformFaults() ? exitRuntimeError : 0;
}
