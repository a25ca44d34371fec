// live_input.h - the keyboard and the clock of the real machine: keys kept
// in a PC-sized buffer, window events pumped when the display has sent some
// and after every frame, and clock reads that wait until there can be
// something new for the card to see, so its polling loops cost little CPU.
#pragma once

#include <SDL.h>

void liveInputStart();
void liveInputStop();
// Seconds since the start, and since local midnight (the clock readings).
double liveElapsed();
double liveTimeOfDay();
// Services the window (a frame when one is due), then pumps events if it
// showed one.
void liveInputService();
// Waits until the reading can be above deadline (noDeadline: until it can
// differ from the last), or until a key, a window event or music falls due.
float liveClockReading(double deadline);
bool liveKeyWaiting();
void liveConsumeKey();
// A key as the close button gives one (the window destroyed from outside).
void liveInputCloseRequested();
// The music queue's pauses run out at music time end (pending), or none is
// queued: clock reads wait no longer than that.
void liveInputMusicQueued(bool pending, double end);
// Called on the audio device's thread: music has fallen due, the waiting
// clock read returns.
void liveInputWake();
