// card_options.h - the card programs' command line: the window's options,
// the simulated machine's, and the trace.
#pragma once

#include <string>

#include "platform/start.h"

// Parses the card's options (--sim, --sim-start S, --sim-step D,
// --sim-coarse, --key-at T, --no-fm, --trace FILE, --trace-window FROM TO,
// --screenshot-at T FILE, --wav FILE, --scale N, --fullscreen,
// --integer-scale, --no-sound,
// --help, --version), each also as --opt=value. Returns false when the card
// should not run: with shown set for --help and --version, else with error.
enum class OptionsShown { none, help, version };
bool parseCardOptions(int argc, char** argv, PlatformOptions& options, std::string& error,
                      OptionsShown& shown, bool withSound);
std::string cardUsage(const char* program, bool withSound);
