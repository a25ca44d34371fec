// start.h - starting and ending a run, for the programs' mains. Each main
// says which backend runs the real machine (the SDL window, the web page);
// the options choose between it, the simulated machine and a render to a
// WAV file.
#pragma once

#include <string>

#include "platform/live/live_options.h"
#include "platform/run_status.h"
#include "platform/sim/sim_options.h"

// The folder of the card's own files (installed beside the program, where
// the build installs them, or the source tree's) that holds name; "" when
// none does. The tools take the card's own picture and songs from there.
std::string bundledFolder(const char* name);

struct PlatformOptions {
  bool simulated = false;
  // The card's files come from the bundled folder when the current one has
  // no image.pal; false: every plain file name is taken in the current
  // directory (the player, whose files are the user's).
  bool bundledFiles = true;
  SimOptions sim;
  LiveOptions live;
  // Not simulated: "" the real machine; else the music rendered to this WAV
  // file as fast as it goes, with no window.
  std::string renderPath;
  std::string tracePath;  // not simulated: the trace ("" = none)
};

struct Backend;
// Opens the backend of the real machine; null with error set when it cannot.
// fmPresent: whether a synthesiser answers at the FM ports.
using OpenBackend = const Backend* (*)(const char* program, const LiveOptions& options,
                                       bool withSound, bool& fmPresent, std::string& error);

// Starts the backend the options choose: the simulated machine, the render
// to a WAV file (with sound), else the real machine opened by openLive (a
// run that needs it fails without one). program names the window and the
// error lines. withSound: an FM synthesiser is attached to ports 388h/389h
// (unless there is no audio or --no-sound / --no-fm). Returns false with a
// message when it cannot start.
bool platformStart(const char* program, const PlatformOptions& options, bool withSound,
                   OpenBackend openLive, std::string& error);
// Ends the run: final screenshots, trace and audio files written, window and
// audio device closed.
void platformStop();
// The music timeline starts: the audio device begins to play. Call once the
// engine has started, so that what it did first lands on the first samples.
void platformStartAudio();

// Called by platformFail with its line (without the program's name) before
// anything else; a handler that throws keeps the process alive (tests,
// fuzzing). A handler that returns lets platformFail end the program.
void setPlatformFailHandler(void (*handler)(const std::string& message));
