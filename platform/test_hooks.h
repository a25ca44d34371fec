// test_hooks.h - the simulated machine started directly, for the tests,
// fuzzing, the benchmarks and the tools that play the engine on it.
#pragma once

#include "platform/pc/files.h"  // files held in memory
#include "platform/sim/sim_options.h"

struct Backend;

// A simulated machine with these options, FM attached when withFm.
void platformStartSim(const SimOptions& options, bool withFm);
// The FM register file as the chip holds it (every value as last written).
const unsigned char* fmRegisters();
// The backend the machine runs on, and one put in its place: a copy of it
// with entries changed, living as long as the run, for a test or benchmark
// that watches what reaches the backend.
const Backend* platformBackend();
void platformUseBackend(const Backend* backend);
// Music time (s) at which the queued pauses run out.
double platformMusicQueueEnd();
// The music event is enabled (the engine plays).
bool platformMusicEventEnabled();
