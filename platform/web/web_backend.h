// web_backend.h - the card in a web page: a canvas that shows the screen
// through the DAC, keys and clicks, a clock that yields to the browser, and
// the FM synthesiser's sound fed to the page's audio output.
#pragma once

#include "platform/pc/machine.h"

// The page's backend, with the card files the page carries put in memory.
// fmPresent tells whether a synthesiser answers: withSound and the page has
// an audio output (where the browser offers none the card plays silent).
const Backend* webBackend(bool withSound, bool& fmPresent);
