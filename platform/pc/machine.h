// machine.h - the state behind the platform services: the emulated PC
// that the card and the engine run on, attached to one backend.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/io/write_file.h"
#include "platform/pc/dac.h"
#include "platform/pc/music_queue.h"
#include "platform/pc/screen.h"
#include "ym3812/ym3812_ports.h"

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
  Ym3812Ports fm;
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
