// live_window.h - the window: the screen shown through the DAC as
// window_fit lays it out (a whole scale centred on black, or stretched with
// sharp pixels, or shrunk), drawing only the pixels whose colour changed, at
// most once per display refresh, strip by strip; fullscreen on and off.
#pragma once

#include <SDL.h>

#include <chrono>
#include <string>

#include "platform/backend.h"
#include "platform/live/live_options.h"

// Opens the window named program; false with error set when it cannot
// (no display: one line that says so).
bool liveWindowOpen(const char* program, const LiveOptions& options, std::string& error);
// F11 or Alt+Enter: fullscreen on, or off again.
void liveWindowToggleFullscreen();
// Destroys the window and closes the display.
void liveWindowClose();
bool liveWindowIsOpen();
// The display connection's file descriptor, to wait on for events (-1:
// none to watch; events are then pumped once per refresh).
int liveWindowConnection();
// Events already read from the connection while a frame was handed over
// (always true without a connection to watch).
bool liveWindowEventsWaiting();

// The display to draw from (as the machine last gave it); pixels: pixels
// changed too, not only DAC entries.
void liveWindowSee(const DisplayView& display);
void liveWindowChanged(const DisplayView& display, bool pixels);
// Shown, exposed or resized: everything is drawn again.
void liveWindowEvent(const SDL_Event& event);
// Starts a frame when one is due and something changed, and shows its next
// strip. Called between the card's steps, so no step is split by a frame.
// True when something was handed to the display.
bool liveWindowService();
// When liveWindowService next has something to show: now while a frame is
// being shown, the next refresh when something changed, else never
// (time_point::max()).
std::chrono::steady_clock::time_point liveWindowNextShow();
std::chrono::nanoseconds liveWindowFrameGap();
