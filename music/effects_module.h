// effects_module.h - the sound-effects module's instruments, kept as
// instruments 71 onwards for the songs that follow.
#pragma once

// Copies instruments 1..instrumentCount (the module just loaded) whole, the
// twelve AdLib bytes and the InstrumentInfo, to 70 + i.
void copyEffectInstruments();
