// live_audio.h - the audio device: the music's timeline is the samples handed
// to it, rendered on the device's thread (resampled when the device does
// not run at the chip's rate).
#pragma once

#include <string>

union SDL_Event;  // SDL.h, which only the live backend's own files include

// Opens the device, paused until liveAudioStart; false when there is none,
// with a line on stderr naming program, or (required: the player, which
// has nothing to do without one) with error set instead.
bool liveAudioOpen(const char* program, bool required, std::string& error);
// Fades the sound out after the last register write and closes the device,
// or pauses it and leaves it open (see liveAudioRelease).
void liveAudioClose();
// A device left paused by liveAudioClose (SDL_Quit would close it, waiting
// out its drain), and its closing, before SDL is started again.
bool liveAudioLeftOpen();
void liveAudioRelease();
// The device was removed: the music timeline stops with it, the card goes on
// silently.
void liveAudioEvent(const SDL_Event& event);

// The timeline starts (its 0) here, after the engine's start; the device
// plays once the music is written ahead (the first event not yet due), or
// at liveAudioPlayHeld.
void liveAudioStart();
// A started device held until then plays now (the loop waits with no
// music queued, so there is nothing to write ahead).
void liveAudioPlayHeld();
double liveMusicNow();  // without a device: the seconds since the start
bool liveMusicDue(double at);
void liveFmSound(double at, int reg, int value);
// The loop's wait for music: with a device, its thread wakes the loop
// (liveInputWake) a little after music time at falls due (so that the next
// event is due by then too), at once when that is past, and true is
// returned; without one false (music time is then the
// clock's). A negative at drops the wait.
bool liveMusicWakeAt(double at);
double liveMusicSeconds();  // seconds handed to the device
// The player's stop: once this many seconds (rounded to a sample) have been
// handed to the device, liveMusicLimitReached turns true.
void liveMusicLimit(double seconds);
bool liveMusicLimitReached();
// The device stops taking samples (the music timeline stands) or goes on.
void liveAudioPause(bool paused);
