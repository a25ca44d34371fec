// ym3812.h - the YM3812 (OPL2) sound generator: nine two-operator FM
// channels and the rhythm section, mono 16-bit samples at the chip's own
// rate (3,579,545 Hz / 72), a sample or a block of them per call. Register
// writes land between samples; the register map is ym3812_registers.h.
// The timers and the status byte are not here: they are the chip's ports'
// (ym3812_ports.h).
#pragma once

#include <cstdint>

constexpr int ym3812SampleRate = 49716;  // 3,579,545 Hz / 72 clocks a sample

struct Ym3812Operator {
  uint32_t phase = 0;         // 19-bit phase accumulator; the top ten bits index the wave
  uint32_t step = 0;          // phase step of the coming sample, vibrato included
  int32_t out = 0;            // last output, 13 bits and sign
  int32_t previous = 0;       // the output before it (feedback averages the two)
  int32_t envelope = 511;     // attenuation, 9 bits of 0.1875 dB; 511 is silence
  uint32_t increment = 0;     // added each sample without vibrato
  uint16_t level = 0;         // TL and KSL together, in envelope units
  uint8_t keyScale = 0;       // rate offset from the key code
  uint8_t keys = 0;           // bit 0: key on from B0h, bit 1: from the rhythm bits
  uint8_t rates[4] = {};      // effective rate of each envelope stage, 0-63
  uint8_t wave = 0;           // waveform in effect (0 while wave select is off)
  uint8_t tremoloMask = 0;    // FFh with AM on, 0 without
  uint8_t sustainTarget = 0;  // the decay ends where the attenuation's top five bits reach this
  uint8_t stage = 3;          // attack, decay, sustain, release (kept apart from envelope)
  uint8_t regs[5] = {};       // 20h, 40h, 60h, 80h, E0h as written
};

struct Ym3812 {
  Ym3812Operator ops[18];   // in register slot order: 0-5, 8-Dh, 10h-15h
  uint16_t fnum[9] = {};    // F-numbers (10 bits)
  uint8_t block[9] = {};    // octaves
  uint8_t regC0[9] = {};    // feedback and connection
  uint8_t keyCode[9] = {};  // block and an F-number bit, taken at the A0h/B0h writes
  uint8_t reg01 = 0, reg08 = 0, regBD = 0;
  uint64_t sampleCount = 0;      // samples since reset: the LFOs and envelope clock count it
  uint32_t noise = 1;            // 23-bit noise generator
  int32_t lateMix = 0;           // carriers of channels 6-8 of the sample before
  uint32_t previousTcPhase = 0;  // TC's phase (10 bits) of the sample before
  uint8_t tremolo = 0;           // tremolo level for the next sample, envelope units
};

void ym3812Reset(Ym3812& chip);
// Takes the low eight bits of reg and value; registers the chip lacks are ignored.
void ym3812Write(Ym3812& chip, int reg, int value);
int16_t ym3812Sample(Ym3812& chip);
void ym3812Render(Ym3812& chip, int16_t* out, int count);

// The chip's tables, for checks against the documented values.
int ym3812LogSin(int index);                       // 0-255: quarter sine, -log2 in 1/256
int ym3812Exp(int index);                          // 0-255: (2^(i/256) - 1) * 1024
int ym3812KeyScaleLevel(int fnumHigh, int block);  // 0.1875 dB steps at 6 dB/octave
int ym3812Multiplier(int mult);                    // MULT field -> twice the multiplier
int ym3812EnvelopeStep(int rate, uint32_t clock);  // attenuation added at one step
