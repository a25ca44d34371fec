// effects.h - the effect commands a row cell may carry.
//
//   cmd  no  name                      acts at       effect (hi, lo: the parameter's nibbles)
//   A     1  set speed                 row decode    speed = info (A00 ignored)
//   B     2  position jump             row end       order info, row 0
//   C     3  pattern break             row end       next order, row hi x 10 + lo
//   D     4  volume slide              every tick    Dx0 up x, D0y down y, DxF fine up x,
//                                                    DFy fine down y, DFF volume 64
//   E     5  portamento down           every tick    period + 4 x info
//   F     6  portamento up             every tick    period - 4 x info
//   H     8  vibrato                   every tick    period + lo x sine / 32 (sine peak 255),
//                                                    phase + hi per tick, 64 steps a cycle
//   K    11  vibrato and volume slide  every tick    D with info, H with its memory
//   S    19  special, by hi            channel step  SB0 loop start, SBx loop x more times,
//                                                    SCx cut at tick x, SDx strike at tick x,
//                                                    SEx play the row x more times
//   T    20  set tempo                 row decode    tempo = info
//
// Every other command, S sub-command and the fine forms of E and F (parameters
// from E0h up) are stored and do nothing. D and K share volumeSlideMemory, E
// and F portamentoMemory, H and K vibratoMemory: a parameter of 0 takes the
// memory, any other replaces it.
#pragma once

#include <cstdint>

#include "music/s3m_layout.h"

// Ticks of the row at which a channel's cell is struck and cut.
struct StepTicks {
  int delayTick = 0;  // SD
  int cutTick = -1;   // SC; -1 = no cut
};

// The S command of channel's cell, before the trigger: SB and SE act on the
// sequencer values, SC and SD set ticks.
void evaluateSpecial(int channel, int rowTick, StepTicks& ticks);

// After the trigger, for a channel with an instrument: volume slide (D, K),
// portamento (E, F), vibrato (H, K), then the note cut.
void effectStep(int channel, int rowTick, const StepTicks& ticks);

// vibratoWaveform - 255 x sin(position x pi / 32), rounded; a position of 64
// or more is first set back to 0 in the caller's variable.
int16_t vibratoWaveform(int16_t& position);

// Whether a cell is struck or cut at rowTick t: on a pattern delay's repeat
// only at ticks above 0.
bool actsAtTick(int rowTick, int tick);
