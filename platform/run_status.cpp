// run_status.cpp - how a run is ending: an interrupt that has come, and the
// files it could not write. Both outlive a platformStop.
//
// The first SIGINT or SIGTERM is taken as a key, so the card ends through its
// exit fade. A second one, or a second of wall time in which the display
// did not change (a fade that cannot progress), ends the program at once
// with status 130, its temporary files removed. Only a started run is judged
// by its progress: a signal during a slow start (a window or an audio device
// still opening) waits for the run, which then ends through its fade.
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <initializer_list>

#include "cli/command_line.h"
#include "platform/io/write_file.h"
#include "platform/run_status.h"

namespace {

volatile sig_atomic_t interrupted = 0;
int faults = 0;
bool failed = false;
std::atomic<unsigned long> progress{0};
std::atomic<bool> running{false};  // the run has started: its progress counts
unsigned long progressSeen = 0;    // the watchdog's last look
void (*lastWords)() = nullptr;

[[noreturn]] void endAtOnce() {
  outputRemoveTemporaries();
  if (lastWords) lastWords();
  _exit(exitInterrupted);
}

// Once a second after the first signal: still no progress ends the program.
void onWatchdog(int) {
  const unsigned long now = progress.load();
  if (now == progressSeen && running.load()) endAtOnce();
  progressSeen = now;
}

void startWatchdog() {
  struct sigaction action {};
  action.sa_handler = onWatchdog;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGALRM, &action, nullptr);
  progressSeen = progress.load();
  itimerval every{{1, 0}, {1, 0}};
  setitimer(ITIMER_REAL, &every, nullptr);
}

void onInterrupt(int) {
  if (interrupted) endAtOnce();
  interrupted = 1;
  startWatchdog();
}

}  // namespace

void platformNoteProgress() {
  progress.fetch_add(1, std::memory_order_relaxed);
}

void platformNoteRunning() {
  progress.fetch_add(1, std::memory_order_relaxed);  // its first second starts now
  running.store(true);
}

void platformOnInterruptExit(void (*cleanup)()) {
  lastWords = cleanup;
}

// Caught before SDL starts, so that SDL leaves them alone; a signal the
// program was started with ignored stays ignored.
void platformCatchInterrupts() {
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

bool platformInterrupted() {
  return interrupted != 0;
}

void platformNoteFault() {
  ++faults;
}

int platformFaults() {
  return faults;
}

void platformMarkFailed() {
  failed = true;
}

bool platformRunFailed() {
  return failed;
}

void platformClearFailed() {
  failed = false;
}
