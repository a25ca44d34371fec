// machine.h - the state behind the platform services and the table of
// functions each backend (simulated, live) supplies.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/io/write_file.h"
#include "platform/pc/dac.h"
#include "platform/pc/music_queue.h"
#include "platform/pc/opl2.h"
#include "platform/pc/screen.h"

// What a backend shows: the screen's colour indices and the DAC that turns
// them into colours. Both stay valid (and change in place) while the machine
// runs, so a backend may keep the view it was given.
struct DisplayView {
  const Screen* screen;
  const Dac* dac;
};

// Everything between the machine and a backend goes through this table: the
// backend never reads the machine, and the machine knows no backend.
struct Backend {
  double (*traceTime)();    // the time a trace line carries (seconds since midnight)
  double (*chipTime)();     // seconds since start, for the FM timers
  float (*clockReading)();  // one reading of the time-of-day clock
  bool (*keyWaiting)();     // a key is in the keyboard buffer
  void (*consumeKey)();
  // Every platform operation starts here, with the display as it is before it.
  void (*beforeOperation)(const DisplayView& display);
  // DAC entries changed, or pixels too.
  void (*displayChanged)(const DisplayView& display, bool pixels);
  double (*musicNow)();         // position of the music timeline (seconds)
  bool (*musicDue)(double at);  // the music timeline has reached at
  // The queue's pauses changed: queued, or run out (queue.pending false).
  void (*musicQueued)(const MusicQueue& queue);
  // A register write for the sound generator, taking effect at music time at.
  void (*fmSound)(double at, int reg, int value);
  // The music timeline starts (the audio device begins to play): called once
  // the engine has started, so that what it did first lands on the first samples.
  void (*startAudio)();
  double (*musicSeconds)();             // seconds of music played or rendered so far
  void (*renderLimit)(double seconds);  // rendering to a file stops here
  // The run ends: final screenshots, files written, devices closed.
  void (*stop)(const DisplayView& display);
  bool (*musicLimitReached)();      // the music has reached the render limit
  void (*pauseAudio)(bool paused);  // the player: the music timeline stands or goes on
};

struct Machine {
  const Backend* backend = nullptr;
  Dac dac;
  Screen screen;
  bool graphicsMode = false;
  MusicQueue queue;
  void (*musicHandler)() = nullptr;
  bool inHandler = false;
  double handlerMusicTime = 0;  // the due time of the event being handled
  bool fmPresent = false;
  Opl2Ports fm;
  void (*fmObserver)(int reg, int value) = nullptr;
  OutputFile traceFile;        // the trace, written beside its name until the run ends
  std::FILE* trace = nullptr;  // its stream while it is written
  std::string* traceSink = nullptr;
  bool (*traceWanted)() = nullptr;  // null: every line; else lines only while true
  const char* program = "larkcard";
  bool interruptTaken = false;  // SIGINT or SIGTERM has been given to the card as a key
};

extern Machine machine;

// A fresh machine for program (text mode, standard colours, empty queue, FM
// chip reset), not yet on a backend: the backend is built next, so that its
// error lines already carry the program's name.
void machineReset(const char* program);
// Puts the machine on a backend; fmPresent: a synthesiser answers at 388h.
void machineAttach(const Backend* backend, bool fmPresent);
// The display as backends see it.
DisplayView machineDisplay();
// Writes one trace line: the time, a space, then text.
void traceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Puts the trace in place, or (keep false: the run failed) gives it up;
// false with error when it could not be written.
bool traceClose(bool keep, std::string& error);
