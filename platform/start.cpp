// start.cpp - starting a run on the backend its options choose, ending it,
// and the calls the player and the tests make of the running machine.
#include "platform/start.h"

#include <cstdio>
#include <cstdlib>

#include "platform/pc/files.h"
#include "platform/pc/machine.h"
#include "platform/platform.h"
#include "platform/player.h"
#include "platform/recording_hooks.h"
#include "platform/sim/render_backend.h"
#include "platform/sim/sim_backend.h"
#include "platform/test_hooks.h"

namespace {
// Set once a backend is attached, before the trace opens; platformStop does nothing while it is
// false.
bool started = false;
}  // namespace

// An empty path succeeds and leaves machine.trace as it was.
static bool openTrace(const std::string& path, std::string& error) {
  if (path.empty()) return true;
  if (!outputOpen(machine.traceFile, path, error)) {
    platformMarkFailed();  // nothing else of this run is written either
    return false;
  }
  machine.trace = machine.traceFile.file;
  return true;
}

bool platformStart(const char* program, const PlatformOptions& options, bool withSound,
                   OpenBackend openLive, std::string& error) {
  // The old run ends before platformClearFailed, because platformStop still reads the failed mark
  // when it closes the old trace.
  if (started) platformStop();
  platformCatchInterrupts();
  platformClearFailed();
  chooseDataFolder(options.bundledFiles ? "image.pal" : nullptr);
  machineReset(program);
  // Simulation wins over renderPath. A render needs sound too: with renderPath set but noSound
  // true, control reaches openLive.
  if (options.simulated) {
    const Backend* backend = simBackend(program, options.sim, withSound, error);
    if (!backend) return false;
    machineAttach(backend, withSound && !options.sim.noFm);
    machine.traceWanted = simTraceWanted;
  } else if (withSound && !options.live.noSound && !options.renderPath.empty()) {
    const Backend* backend = renderBackend(program, options.renderPath, error);
    if (!backend) return false;
    machineAttach(backend, true);
  } else {
    if (!openLive) return error = "no real machine to run on", false;
    bool fmPresent = false;
    const Backend* backend = openLive(program, options.live, withSound, fmPresent, error);
    if (!backend) return false;
    machineAttach(backend, fmPresent);
  }
  // From here the backend is platformStop's to end, so this is set before openTrace, whose failure
  // returns false with the run still started.
  started = true;
  platformNoteRunning();
  return openTrace(options.simulated ? options.sim.tracePath : options.tracePath, error);
}

// Unlike platformStart, leaves signal handling and the data folder alone, and takes the trace sink
// from options.
void platformStartSim(const SimOptions& options, bool withFm) {
  if (started) platformStop();
  platformClearFailed();
  machineReset("larktests");
  std::string error;  // tests give files that can be written
  machineAttach(simBackend(machine.program, options, withFm, error), withFm && !options.noFm);
  machine.traceWanted = simTraceWanted;
  machine.traceSink = options.traceSink;
  started = true;
  platformNoteRunning();
  openTrace(options.tracePath, error);
}

void platformStop() {
  if (!started) return;
  // Cleared first, so a platformFail raised during the steps below does not enter them again.
  started = false;
  closeAllFiles();
  backendCall(machine.backend->stop, machineDisplay());
  std::string error;
  // Passes false once platformMarkFailed has been called. A trace that cannot be closed is noted
  // as a fault, and the shutdown still runs to its end.
  if (!traceClose(!platformRunFailed(), error)) {
    std::fprintf(stderr, "%s: %s\n", machine.program, error.c_str());
    platformNoteFault();
  }
  // The sink is a string owned by platformStartSim's caller, so the pointer to it is dropped with
  // the run.
  machine.traceSink = nullptr;
}

const unsigned char* fmRegisters() {
  return machine.fm.registers;
}
void setFmWriteObserver(void (*observer)(int reg, int value)) {
  machine.fmObserver = observer;
}

DisplayView platformDisplay() {
  return machineDisplay();
}
const Backend* platformBackend() {
  return machine.backend;
}
void platformUseBackend(const Backend* backend) {
  machine.backend = backend;
}
double platformMusicQueueEnd() {
  return machine.queue.end;
}
bool platformMusicEventEnabled() {
  return machine.queue.state == MusicEventState::enabled;
}

void platformStartAudio() {
  if (started) backendCall(machine.backend->music.start);
}

double platformMusicSeconds() {
  return backendCall(machine.backend->music.seconds);
}

bool platformMusicQueueEmpty() {
  // With nothing pending the answer is true at once, and the backend is not asked.
  return !machine.queue.pending || backendCall(machine.backend->music.due, machine.queue.end);
}

void platformRenderLimit(double seconds) {
  backendCall(machine.backend->player.renderLimit, seconds);
}

double platformMusicEventSeconds() {
  return machine.handlerMusicTime;
}

void platformPauseAudio(bool paused) {
  backendCall(machine.backend->player.pause, paused);
}

bool platformMusicLimitReached() {
  return backendCall(machine.backend->player.limitReached);
}

namespace {
void (*failHandler)(const std::string& message) = nullptr;
}

void setPlatformFailHandler(void (*handler)(const std::string& message)) {
  failHandler = handler;
}

// The handler runs first and may throw, which leaves the run as it was. The failed mark must
// precede platformStop, which passes it on to traceClose. The message is copied because a
// string_view need not end in a null, as %s requires.
[[noreturn]] void platformFail(std::string_view message) {
  std::string line(message);
  if (failHandler) failHandler(line);
  platformMarkFailed();
  platformStop();
  std::fprintf(stderr, "%s: %s\n", machine.program, line.c_str());
  std::exit(1);
}
