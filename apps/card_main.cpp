#include "apps/card_main.h"

#include <cstdio>
#include <string>

#include "platform/startup.h"
#include "record/recorder.h"

namespace {
const SoundSteps* runSound = nullptr;
void runWithSound() {
  runCard(runSound);
}
}  // namespace

int cardMain(const char* program, int argc, char** argv, const SoundSteps* sound) {
  PlatformOptions options;
  RecordOptions record;
  std::string error;
  bool help = false;
  if (!takeRecordOptions(argc, argv, record, error) ||
      !parsePlatformOptions(argc, argv, options, error, help, sound != nullptr)) {
    if (help) {
      std::fputs((platformUsage(program, sound != nullptr) + recordUsage()).c_str(), stdout);
      return 0;
    }
    std::fprintf(stderr, "%s: %s (try --help)\n", program, error.c_str());
    return 2;
  }
  if (!record.path.empty()) {
    runSound = sound;
    return recordCard(program, record, options, sound != nullptr, runWithSound);
  }
  if (!platformStart(program, options, sound != nullptr, error)) {
    platformStop();
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return 1;
  }
  platformStartAudio();
  runCard(sound);
  platformStop();
  return 0;
}
