// web_backend.h - the card in a web page: a canvas that shows the screen
// through the DAC, keys and clicks, a clock that yields to the browser, and
// the FM synthesiser's sound fed to the page's audio output.
#pragma once

#include <string>

#include "platform/backend.h"
#include "platform/start.h"

// The page's backend (an OpenBackend), with the card files the page carries
// put in memory; a fault of the card's files is shown on the page. fmPresent
// tells whether a synthesiser answers: withSound and the page has an audio
// output (where the browser offers none the card plays silent).
const Backend* webBackend(const char* program, const LiveOptions& options, bool withSound,
                          bool& fmPresent, std::string& error);
