// run_status.h - how a run is ending: an interrupt that has come, and the
// files it could not write. Both outlive a platformStop.
#pragma once

// SIGINT or SIGTERM has come since platformStart (which catches both unless
// they are ignored); the card takes it as a key, the programs then end with
// status 130.
bool platformInterrupted();
// Catches SIGINT and SIGTERM for platformInterrupted (platformStart does).
void platformCatchInterrupts();
// A file the run should have written could not be: the program ends with
// status 1. Counted over the process's life.
void platformNoteFault();
int platformFaults();
