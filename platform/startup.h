// startup.h - choosing and starting a backend. Programs call platformStart
// with their command line; tests start the simulated machine directly.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/recording_hooks.h"

struct SimOptions {
  double start = 1000.0;             // virtual seconds since midnight at start
  double step = 1.0 / 1024.0;        // virtual time added after each clock read
  bool coarse = false;               // readings on the PC timer grid (65536/1193182 s)
  std::vector<double> keyTimes;      // a key waits once t - start >= T (in order)
  bool defaultKey = true;            // no keyTimes: one key at T = 60
  bool noFm = false;                 // no synthesiser at the FM ports (status FFh)
  std::string tracePath;             // "" = no trace
  std::string* traceSink = nullptr;  // tests: trace lines appended here
  std::vector<std::pair<double, std::string>> screenshots;  // T, PNG path
  std::string wavPath;                                      // "" = no audio rendered
  // Trace only while FROM <= t - start < TO, for any window; none: all.
  std::vector<std::pair<double, double>> traceWindows;
  // A recorder's hooks: the display at given moments, the samples as they
  // are rendered (a sink renders the sound as --wav does, with or without it).
  FrameHook frames;
  AudioSink audioSink;
};

struct LiveOptions {
  int scale = 0;  // 0 = fit the desktop
  bool fullscreen = false;
  bool noSound = false;
  bool window = true;  // false: sound only (the player)
  std::string
      renderPath;  // "": the audio device; else a WAV file rendered as fast as it goes, no window
  std::string tracePath;
  bool soundRequired = false;  // the player: no audio device fails the start
};

struct PlatformOptions {
  bool simulated = false;
  // The card's files come from the bundled folder when the current one has
  // no image.pal; false: every plain file name is taken in the current
  // directory (the player, whose files are the user's).
  bool bundledFiles = true;
  SimOptions sim;
  LiveOptions live;
};

// Parses the card's options (--sim, --sim-start S, --sim-step D,
// --sim-coarse, --key-at T, --no-fm, --trace FILE, --trace-window FROM TO,
// --screenshot-at T FILE, --wav FILE, --scale N, --fullscreen, --no-sound,
// --help, --version), each also as --opt=value. Returns false when the card
// should not run: with shown set for --help and --version, else with error.
enum class OptionsShown { none, help, version };
bool parsePlatformOptions(int argc, char** argv, PlatformOptions& options, std::string& error,
                          OptionsShown& shown, bool withSound);
std::string platformUsage(const char* program, bool withSound);

// Starts the chosen backend. program names the window. withSound: an FM
// synthesiser is attached to ports 388h/389h (unless there is no audio or
// --no-sound / --no-fm). Returns false with a message when it cannot start.
// Defined by the library of the machine the program runs on (platform/live
// for SDL), which passes its own backend to platformStartWith.
bool platformStart(const char* program, const PlatformOptions& options, bool withSound,
                   std::string& error);
// SIGINT or SIGTERM has come since platformStart (which catches both unless
// they are ignored); the card takes it as a key, the programs then end with
// status 130.
bool platformInterrupted();
// The run is getting on (a fade changed the display). After the first
// interrupt, a second of wall time without any ends the program at once
// with status 130, as a second interrupt does.
void platformNoteProgress();
// Called (async-signal-safe only) when an interrupt ends the program at
// once: the player restores its terminal.
void platformOnInterruptExit(void (*cleanup)());
// Catches SIGINT and SIGTERM for platformInterrupted (platformStart does).
void platformCatchInterrupts();
// A file the run should have written could not be: the program ends with
// status 1. Counted over the process's life.
void platformNoteFault();
int platformFaults();
// The run failed (a card file could not be used, an output could not be
// opened): it ends writing nothing more, and gives up its trace, its WAV
// file and its pending screenshots. Cleared when a run starts.
void platformMarkFailed();
bool platformRunFailed();
void platformClearFailed();

struct Backend;
// Opens the backend of the real machine; null with error set when it cannot.
// fmPresent: whether a synthesiser answers at the FM ports.
using OpenLiveBackend = const Backend* (*)(const char* program, const LiveOptions& options,
                                           bool withSound, bool& fmPresent, std::string& error);
// platformStart with openLive for every run that is not simulated.
bool platformStartWith(OpenLiveBackend openLive, const char* program,
                       const PlatformOptions& options, bool withSound, std::string& error);
// Ends the run: final screenshots, trace and audio files written, window and
// audio device closed.
void platformStop();

// The music timeline starts: the audio device begins to play. Call once the
// engine has started, so that what it did first lands on the first samples.
void platformStartAudio();
// Seconds of music played (or rendered) so far.
double platformMusicSeconds();
// The queued pauses have run out: the music timeline has reached their end.
bool platformMusicQueueEmpty();
// The music stops at this many seconds, rounded to a sample: rendering to a
// file goes no further, and platformMusicLimitReached turns true once that
// many samples are rendered or played.
void platformRenderLimit(double seconds);
bool platformMusicLimitReached();
// During a music event: the music time at which it is due.
double platformMusicEventSeconds();
// The player: the music timeline (the audio device) pauses or goes on.
void platformPauseAudio(bool paused);

// Test support: a simulated machine with these options, FM attached when
// withFm.
void platformStartSim(const SimOptions& options, bool withFm);

// Tests and fuzzing: called by platformFail with its line (without the
// program's name) before anything else; a handler that throws keeps the
// process alive. A handler that returns lets platformFail end the program.
void setPlatformFailHandler(void (*handler)(const std::string& message));

// The FM register file as the chip holds it (every value as last written).
const unsigned char* fmRegisters();
// Tests: called for every FM register write that reaches the chip.
void setFmWriteObserver(void (*observer)(int reg, int value));
