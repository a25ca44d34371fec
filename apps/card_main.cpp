/*
 * Turns a command line into one run of the card and an exit status. Options are settled before the
 * platform starts, so help, version and usage errors return without touching it. In a
 * LARK_RECORDER build, a record path hands the whole run to recordCard, past the start and stop
 * steps here.
 */
#include "apps/card_main.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "apps/card_options.h"
#include "cli/command_line.h"
#ifdef LARK_RECORDER
#include "record/recorder.h"

namespace {
// Carries the sound steps to runWithSound, which takes no arguments; set it before recordCard gets
// that callback.
const SoundSteps* runSound = nullptr;
void runWithSound() {
  runCard(runSound);
}
}  // namespace
#endif

int cardMain(const char* program, int argc, char** argv, const SoundSteps* sound,
             OpenBackend openLive) {
  PlatformOptions options;
  std::string error;
  std::string usage = cardUsage(program, sound != nullptr);
#ifdef LARK_RECORDER
  RecordOptions record;
  // Must come before parseCardOptions, which rejects options it does not know.
  if (!takeRecordOptions(argc, argv, record, error)) return usageError(program, error);
  // The recorder's options before the closing line on exit statuses.
  usage.insert(std::min(usage.size(), usage.rfind("\nExit status")), recordUsage(sound != nullptr));
#endif
  OptionsShown shown = OptionsShown::none;
  if (!parseCardOptions(argc, argv, options, error, shown, sound != nullptr)) {
    if (shown == OptionsShown::help) return printHelp(program, usage);
    if (shown == OptionsShown::version) return printVersion(program);
    return usageError(program, error);
  }
#ifdef LARK_RECORDER
  if (!record.path.empty() && options.live.scale > maxRecordScale)
    return usageError(program, "--scale with --record needs a whole number from 1 to " +
                                   std::to_string(maxRecordScale));
  if (!record.path.empty()) {
    runSound = sound;
    return recordCard(program, record, options, sound != nullptr, runWithSound);
  }
#endif
  if (!platformStart(program, options, sound != nullptr, openLive, error)) {
    platformStop();
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return exitRuntimeError;
  }
  platformStartAudio();
  runCard(sound);
  platformStop();
  // An interruption outranks faults: a run with both returns exitInterrupted. Both are read after
  // platformStop, so a fault noted while stopping still counts.
  if (platformInterrupted()) return exitInterrupted;
  return platformFaults() ? exitRuntimeError : 0;
}
