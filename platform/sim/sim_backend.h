// sim_backend.h - the simulated machine: virtual time that moves only on
// clock reads, keys at given moments, screenshots, audio rendered in virtual
// time. Deterministic: the same options give the same trace every run.
#pragma once

#include <string>

#include "platform/backend.h"
#include "platform/sim/sim_options.h"

// program names the run in error lines. Null with error when the audio file
// cannot be written.
const Backend* simBackend(const char* program, const SimOptions& options, bool withFm,
                          std::string& error);
// Whether the current virtual time lies in one of the trace windows (true
// when there are none).
bool simTraceWanted();
