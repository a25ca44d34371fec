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
// The run failed (a card file could not be used, an output could not be
// opened): it ends writing nothing more, and gives up its trace, its WAV
// file and its pending screenshots. Cleared when a run starts.
void platformMarkFailed();
bool platformRunFailed();
void platformClearFailed();
// The run is getting on (a fade changed the display). After the first
// interrupt, a second of wall time without any ends the program at once
// with status 130, as a second interrupt does.
void platformNoteProgress();
// The run has started (platformStart has its backend): from now on a second
// without progress after an interrupt ends it. Before, only a second
// interrupt does.
void platformNoteRunning();
// Called (async-signal-safe only) when an interrupt ends the program at
// once: the player restores its terminal.
void platformOnInterruptExit(void (*cleanup)());
