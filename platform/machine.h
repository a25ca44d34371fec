// machine.h - the state behind the platform services and the table of
// functions each backend (simulated, live) supplies.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/dac.h"
#include "platform/music_queue.h"
#include "platform/opl2.h"
#include "platform/screen.h"

struct Backend {
  double (*traceTime)();    // the time a trace line carries (seconds since midnight)
  double (*chipTime)();     // seconds since start, for the FM timers
  float (*clockReading)();  // one reading of the time-of-day clock
  bool (*keyWaiting)();     // a key is in the keyboard buffer
  void (*consumeKey)();
  void (*beforeOperation)();            // every platform operation starts here
  void (*displayChanged)(bool pixels);  // DAC entries changed, or pixels too
  double (*musicNow)();                 // position of the music timeline (seconds)
  bool (*musicDue)(double at);          // the music timeline has reached at
  // A register write for the sound generator, taking effect at music time at.
  void (*fmSound)(double at, int reg, int value);
  void (*stop)();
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
  std::FILE* trace = nullptr;
  std::string* traceSink = nullptr;
  bool (*traceWanted)() = nullptr;  // null: every line; else lines only while true
  const char* program = "larkcard";
  bool interruptTaken = false;  // SIGINT or SIGTERM has been given to the card as a key
};

extern Machine machine;

// Starts a fresh machine on a backend (text mode, standard colours, empty
// queue, FM chip reset).
void machineReset(const Backend* backend, bool fmPresent);
// Writes one trace line: the time, a space, then text.
void traceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Flushes and closes the trace.
void traceClose();
