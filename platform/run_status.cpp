// run_status.cpp - how a run is ending: an interrupt that has come, and the
// files it could not write. Both outlive a platformStop.
#include <signal.h>

#include <initializer_list>

#include "platform/run_status.h"

namespace {

volatile sig_atomic_t interrupted = 0;
int faults = 0;

void onInterrupt(int) {
  interrupted = 1;
}

}  // namespace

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
