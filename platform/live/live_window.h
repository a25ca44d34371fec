// live_window.h - the window: the screen shown through the DAC at a whole
// scale, centred on black, redrawn where it changed at most once per display
// refresh, strip by strip.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/machine.h"
#include "platform/startup.h"

// Opens the window named program; false with error set when it cannot.
bool liveWindowOpen(const char* program, const LiveOptions& options, std::string& error);
void liveWindowClose();
bool liveWindowIsOpen();

// The display to draw from (as the machine last gave it); pixels: pixels
// changed too, not only DAC entries.
void liveWindowSee(const DisplayView& display);
void liveWindowChanged(const DisplayView& display, bool pixels);
// Shown, exposed or resized: everything is drawn again.
void liveWindowEvent(const SDL_Event& event);
// Starts a frame when one is due and something changed, and shows its next
// strip. Called between the card's steps, so no step is split by a frame.
void liveWindowService();
