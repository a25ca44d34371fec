// ym3812.cpp - the YM3812's operators, envelopes, LFOs and rhythm section.
//
// Signal path of one operator, all in the chip's log domain until the end:
//   phase (10 bits) + modulation -> waveform -> log-sine attenuation (4.8 fixed
//   point, 1/256 of a halving) + (envelope + TL + KSL + tremolo) * 8
//   -> exponent table -> 13-bit magnitude, sign by one's complement.
//
// The tables are the chip's ROMs and the application manual's tables. The
// timing (which sample a write, an envelope step or an LFO step is first
// heard on, the carriers of channels 6-8 a sample late, the noise generator's
// steps) was measured sample for sample on the reference generator the tests
// compare this core with, and follows it exactly.
#include "ym3812/ym3812.h"

#include "ym3812/ym3812_registers.h"

#include <bit>

namespace {

// -log2(sin((i + 0.5) * pi / 512)) * 256, rounded: a quarter sine wave in
// 1/256 steps of a halving (the chip's log-sine ROM as read from the die).
constexpr uint16_t logSinTable[256] = {
    2137, 1731, 1543, 1419, 1326, 1252, 1190, 1137, 1091, 1050, 1013, 979, 949, 920, 894, 869,
    846,  825,  804,  785,  767,  749,  732,  717,  701,  687,  672,  659, 646, 633, 621, 609,
    598,  587,  576,  566,  556,  546,  536,  527,  518,  509,  501,  492, 484, 476, 468, 461,
    453,  446,  439,  432,  425,  418,  411,  405,  399,  392,  386,  380, 375, 369, 363, 358,
    352,  347,  341,  336,  331,  326,  321,  316,  311,  307,  302,  297, 293, 289, 284, 280,
    276,  271,  267,  263,  259,  255,  251,  248,  244,  240,  236,  233, 229, 226, 222, 219,
    215,  212,  209,  205,  202,  199,  196,  193,  190,  187,  184,  181, 178, 175, 172, 169,
    167,  164,  161,  159,  156,  153,  151,  148,  146,  143,  141,  138, 136, 134, 131, 129,
    127,  125,  122,  120,  118,  116,  114,  112,  110,  108,  106,  104, 102, 100, 98,  96,
    94,   92,   91,   89,   87,   85,   83,   82,   80,   78,   77,   75,  74,  72,  70,  69,
    67,   66,   64,   63,   62,   60,   59,   57,   56,   55,   53,   52,  51,  49,  48,  47,
    46,   45,   43,   42,   41,   40,   39,   38,   37,   36,   35,   34,  33,  32,  31,  30,
    29,   28,   27,   26,   25,   24,   23,   23,   22,   21,   20,   20,  19,  18,  17,  17,
    16,   15,   15,   14,   13,   13,   12,   12,   11,   10,   10,   9,   9,   8,   8,   7,
    7,    7,    6,    6,    5,    5,    5,    4,    4,    4,    3,    3,   3,   2,   2,   2,
    2,    1,    1,    1,    1,    1,    1,    1,    0,    0,    0,    0,   0,   0,   0,   0};

// (2^(i / 256) - 1) * 1024, rounded: the fraction of the exponent ROM; the
// chip adds the implied 1024 and shifts by the attenuation's integer part.
constexpr uint16_t expTable[256] = {
    0,    3,    6,    8,   11,  14,  17,  20,  22,  25,  28,  31,  34,  37,  40,  42,  45,  48,
    51,   54,   57,   60,  63,  66,  69,  72,  75,  78,  81,  84,  87,  90,  93,  96,  99,  102,
    105,  108,  111,  114, 117, 120, 123, 126, 130, 133, 136, 139, 142, 145, 148, 152, 155, 158,
    161,  164,  168,  171, 174, 177, 181, 184, 187, 190, 194, 197, 200, 204, 207, 210, 214, 217,
    220,  224,  227,  231, 234, 237, 241, 244, 248, 251, 255, 258, 262, 265, 268, 272, 276, 279,
    283,  286,  290,  293, 297, 300, 304, 308, 311, 315, 318, 322, 326, 329, 333, 337, 340, 344,
    348,  352,  355,  359, 363, 367, 370, 374, 378, 382, 385, 389, 393, 397, 401, 405, 409, 412,
    416,  420,  424,  428, 432, 436, 440, 444, 448, 452, 456, 460, 464, 468, 472, 476, 480, 484,
    488,  492,  496,  501, 505, 509, 513, 517, 521, 526, 530, 534, 538, 542, 547, 551, 555, 560,
    564,  568,  572,  577, 581, 585, 590, 594, 599, 603, 607, 612, 616, 621, 625, 630, 634, 639,
    643,  648,  652,  657, 661, 666, 670, 675, 680, 684, 689, 693, 698, 703, 708, 712, 717, 722,
    726,  731,  736,  741, 745, 750, 755, 760, 765, 770, 774, 779, 784, 789, 794, 799, 804, 809,
    814,  819,  824,  829, 834, 839, 844, 849, 854, 859, 864, 869, 874, 880, 885, 890, 895, 900,
    906,  911,  916,  921, 927, 932, 937, 942, 948, 953, 959, 964, 969, 975, 980, 986, 991, 996,
    1002, 1007, 1013, 1018};

// Key scale level by the F-number's top four bits, in 0.75 dB one octave
// above block 7 (the application manual's KSL table); each block below takes
// 6 dB off.
constexpr uint8_t kslTable[16] = {0, 32, 40, 45, 48, 51, 53, 55, 56, 58, 59, 60, 61, 62, 63, 64};

// The KSL field's shift of that attenuation: 00 none, 01 3 dB/oct, 10 1.5, 11 6.
constexpr uint8_t kslShift[4] = {8, 1, 2, 0};

// Twice the frequency multiplier of each MULT value (1/2, 1, ..., 10, 10, 12,
// 12, 15, 15: the manual's table, the halves kept whole).
constexpr uint8_t multiplierTable[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};

// Envelope steps of the four rates of an octave, 0 or 1 attenuation step at
// each of eight consecutive step times (rates 4-51: octave o has a step time
// every 2^(12 - o) samples, so octave 12 every sample); measured, and the
// pattern the rate tables of the manual average to.
constexpr uint8_t stepPattern[4][8] = {{0, 1, 0, 1, 0, 1, 0, 1},
                                       {0, 1, 0, 1, 1, 1, 0, 1},
                                       {0, 1, 1, 1, 0, 1, 1, 1},
                                       {0, 1, 1, 1, 1, 1, 1, 1}};

// Rates 52-59 step every sample, 1 (octave 13) or 2 (14) at a time; these are
// the samples of eight at which the step is doubled (measured). Rates 60-63
// step by 4.
constexpr uint8_t doublePattern[4][8] = {{0, 0, 0, 0, 0, 0, 0, 0},
                                         {1, 1, 0, 0, 0, 0, 0, 0},
                                         {1, 1, 0, 0, 1, 1, 0, 0},
                                         {1, 1, 1, 1, 1, 1, 0, 0}};

enum Stage : uint8_t { attack, decay, sustain, release };

constexpr int silence = 511;
constexpr int inaudible = 384;         // attenuation (envelope units) that leaves only a sign
constexpr int tremoloPositions = 210;  // the tremolo triangle, one step every 64 samples

// Operator slot of each channel's modulator; its carrier is three slots on.
constexpr uint8_t modulatorSlot[9] = {0, 1, 2, 6, 7, 8, 12, 13, 14};

// Fields of the operator registers (ym3812_registers.h).
bool tremoloOn(const Ym3812Operator& op) {
  return opl2::tremolo(op.regs[0]);
}
bool vibratoOn(const Ym3812Operator& op) {
  return opl2::vibrato(op.regs[0]);
}
bool holdsSustain(const Ym3812Operator& op) {
  return opl2::holdsSustain(op.regs[0]);
}
bool fullKeyScale(const Ym3812Operator& op) {
  return opl2::fullKeyScale(op.regs[0]);
}
int multiplier(const Ym3812Operator& op) {
  return opl2::multiple(op.regs[0]);
}
int kslField(const Ym3812Operator& op) {
  return opl2::keyScaleLevel(op.regs[1]);
}
int totalLevel(const Ym3812Operator& op) {
  return opl2::totalLevel(op.regs[1]);
}
int attackRate(const Ym3812Operator& op) {
  return opl2::attackRate(op.regs[2]);
}
int decayRate(const Ym3812Operator& op) {
  return opl2::decayRate(op.regs[2]);
}
int sustainLevel(const Ym3812Operator& op) {
  return opl2::sustainLevel(op.regs[3]);
}
int releaseRate(const Ym3812Operator& op) {
  return opl2::releaseRate(op.regs[3]);
}
int waveField(const Ym3812Operator& op) {
  return opl2::waveform(op.regs[4]);
}

// Fields of the chip-wide registers.
bool waveSelect(const Ym3812& chip) {
  return opl2::waveSelect(chip.reg01);
}
bool noteSelect(const Ym3812& chip) {
  return opl2::noteSelect(chip.reg08);
}
bool deepTremolo(const Ym3812& chip) {
  return opl2::deepTremolo(chip.regBD);
}
bool deepVibrato(const Ym3812& chip) {
  return opl2::deepVibrato(chip.regBD);
}
bool rhythmMode(const Ym3812& chip) {
  return opl2::rhythmMode(chip.regBD);
}
int feedback(const Ym3812& chip, int ch) {
  return opl2::feedback(chip.regC0[ch]);
}
bool additive(const Ym3812& chip, int ch) {
  return opl2::additive(chip.regC0[ch]);
}

// The drums' keys in BDh.
constexpr int bdKey = opl2::bassDrumKey, sdKey = opl2::snareKey, tomKey = opl2::tomKey,
              tcKey = opl2::cymbalKey, hhKey = opl2::hiHatKey;

int channelOf(int slot) {
  return slot / 6 * 3 + slot % 3;
}

// Slot of an operator register's low five bits, or -1 for the gaps.
int slotOf(int offset) {
  return opl2::operatorSlot(offset);
}

// keyCode - block and the F-number's top bit (or the next, by note select):
// what KSR and the rates scale with.
int keyCode(const Ym3812& chip, int ch) {
  const int bit = (chip.fnum[ch] >> (noteSelect(chip) ? 8 : 9)) & 1;
  return chip.block[ch] << 1 | bit;
}

int keyScaleLevel(int fnum, int block, int field) {
  const int level = kslTable[fnum >> 6] * 4 - (8 - block) * 32;
  return level > 0 ? level >> kslShift[field] : 0;
}

uint32_t vibratoIncrement(const Ym3812& chip, const Ym3812Operator& op, int ch);
int stageRate(const Ym3812Operator& op, int stage);
int waveOf(const Ym3812& chip, const Ym3812Operator& op);
int sustainTarget(const Ym3812Operator& op);

// refresh - the cached values of an operator that follow from its channel's
// frequency and its own registers.
void refresh(Ym3812& chip, int slot) {
  Ym3812Operator& op = chip.ops[slot];
  const int ch = channelOf(slot);
  op.increment =
      ((uint32_t{chip.fnum[ch]} << chip.block[ch]) >> 1) * multiplierTable[multiplier(op)] >> 1;
  op.keyScale = static_cast<uint8_t>(chip.keyCode[ch] >> (fullKeyScale(op) ? 0 : 2));
  op.level = static_cast<uint16_t>(totalLevel(op) * 4 +
                                   keyScaleLevel(chip.fnum[ch], chip.block[ch], kslField(op)));
  for (int stage = attack; stage <= release; ++stage)
    op.rates[stage] = static_cast<uint8_t>(stageRate(op, stage));
  op.step = vibratoIncrement(chip, op, ch);
  op.wave = static_cast<uint8_t>(waveOf(chip, op));
  op.tremoloMask = tremoloOn(op) ? 0xFF : 0;
  op.sustainTarget = static_cast<uint8_t>(sustainTarget(op));
}

// refreshAll - every operator's cached values, after a chip-wide change
// (wave select, vibrato depth or the vibrato's next position).
void refreshAll(Ym3812& chip) {
  for (int slot = 0; slot < 18; ++slot) refresh(chip, slot);
}

void refreshChannel(Ym3812& chip, int ch) {
  chip.keyCode[ch] = static_cast<uint8_t>(keyCode(chip, ch));
  refresh(chip, modulatorSlot[ch]);
  refresh(chip, modulatorSlot[ch] + 3);
}

int rateOf(const Ym3812Operator& op);

void setKey(Ym3812Operator& op, int bit, bool on) {
  const bool was = op.keys != 0;
  op.keys = static_cast<uint8_t>(on ? op.keys | bit : op.keys & ~bit);
  const bool now = op.keys != 0;
  if (now && !was) {
    op.stage = attack;
    op.phase = 0;
    // Quirk: the fastest attacks reach full level with the key-on itself
    // and go straight on to the decay.
    if (rateOf(op) >= 60) {
      op.envelope = 0;
      op.stage = decay;
    }
  } else if (!now && was) {
    op.stage = release;
  }
}

// Rhythm keys from BDh: HH and TOM are the modulators of channels 7 and 8,
// SD and TC their carriers, BD both operators of channel 6.
void rhythmKeys(Ym3812& chip) {
  const int bits = rhythmMode(chip) ? chip.regBD : 0;
  setKey(chip.ops[12], 2, bits & bdKey);
  setKey(chip.ops[15], 2, bits & bdKey);
  setKey(chip.ops[13], 2, bits & hhKey);
  setKey(chip.ops[16], 2, bits & sdKey);
  setKey(chip.ops[14], 2, bits & tomKey);
  setKey(chip.ops[17], 2, bits & tcKey);
}

// stageRate - the effective rate (0-63) of a stage: its 4-bit field times
// four plus the key scale offset, 0 while the field is 0 (a held sustain
// has none).
int stageRate(const Ym3812Operator& op, int stage) {
  int field = 0;
  switch (stage) {
    case attack:
      field = attackRate(op);
      break;
    case decay:
      field = decayRate(op);
      break;
    case sustain:
      field = holdsSustain(op) ? 0 : releaseRate(op);
      break;
    default:
      field = releaseRate(op);
      break;
  }
  if (field == 0) return 0;
  const int rate = field * 4 + op.keyScale;
  return rate < 63 ? rate : 63;
}

int rateOf(const Ym3812Operator& op) {
  return op.rates[op.stage];
}

[[gnu::always_inline]] inline int envelopeStep(int rate, uint32_t clock) {
  const int octave = rate >> 2;
  const int row = rate & 3;
  if (octave == 0) return 0;
  if (octave < 12) {
    const int shift = 12 - octave;
    if (clock & ((1u << shift) - 1)) return 0;
    return stepPattern[row][(clock >> shift) & 7];
  }
  if (octave == 12) return stepPattern[row][clock & 7];
  if (octave == 15) return 4;
  return (1 + doublePattern[row][clock & 7]) << (octave - 13);
}

// sustainTarget - the decay's end, in sixteenths of the attenuation range:
// SL 15 means the whole range (93 dB), the others 3 dB each.
int sustainTarget(const Ym3812Operator& op) {
  return sustainLevel(op) == 15 ? 31 : sustainLevel(op);
}

// stepEnvelope - one envelope step at clock; rate octaves below slowest
// cannot step at this clock (their step times fall on multiples of a higher
// power of two).
[[gnu::always_inline]] inline void stepEnvelope(Ym3812Operator& op, uint32_t clock, int slowest) {
  int env = op.envelope;
  // Quirk: a stage that has reached its end hands over to the next one in a
  // step of its own, which leaves the attenuation as it is.
  if (op.stage == attack && env == 0) {
    op.stage = decay;
    return;
  }
  if (op.stage == decay && (env >> 4) >= op.sustainTarget) {
    op.stage = sustain;
    return;
  }
  const int rate = rateOf(op);
  if ((rate >> 2) < slowest) return;
  const int step = envelopeStep(rate, clock);
  if (op.stage == attack) {
    if (step) env += (~env * step) >> 3;
    if (env < 0) env = 0;
  } else {
    env += step;
    if (env > silence) env = silence;
  }
  op.envelope = env;
}

// slowestOctave - the lowest rate octave that can step at clock: octave o
// steps only where the clock's low 12 - o bits are 0.
int slowestOctave(uint32_t clock) {
  const int zeros = clock ? std::countr_zero(clock) : 32;
  return zeros >= 11 ? 1 : 12 - zeros;
}

// The four waveforms over a whole cycle (1024 phase steps) as log-sine
// attenuation with the sign in bit 15, made from the quarter-wave ROM: sine,
// half sine (silent, 1000h, where the sine is negative), absolute sine, and
// quarter pulses (the rising quarters only).
struct WaveTables {
  uint16_t log[4][1024];
};

constexpr WaveTables makeWaveTables() {
  WaveTables tables{};
  for (uint32_t phase = 0; phase < 1024; ++phase) {
    const uint32_t quarter = (phase & 0x100) ? (~phase & 0xFF) : (phase & 0xFF);
    const bool negative = phase & 0x200;
    const uint16_t sine = logSinTable[quarter];
    tables.log[0][phase] = static_cast<uint16_t>(sine | (negative ? 0x8000 : 0));
    tables.log[1][phase] = negative ? uint16_t{0x1000} : sine;
    tables.log[2][phase] = sine;
    tables.log[3][phase] = (phase & 0x100) ? uint16_t{0x1000} : logSinTable[phase & 0xFF];
  }
  return tables;
}

constexpr WaveTables waveTables = makeWaveTables();

// The exponent ROM read backwards with its implied 1024, doubled: the
// 13-bit magnitude of an attenuation's fraction before its integer shift.
struct ExpTable {
  uint16_t magnitude[256];
};

constexpr ExpTable makeExpTable() {
  ExpTable table{};
  for (int i = 0; i < 256; ++i)
    table.magnitude[i] = static_cast<uint16_t>((expTable[i ^ 0xFF] | 0x400) << 1);
  return table;
}

constexpr ExpTable expMagnitude = makeExpTable();

// operatorOut - one operator at phase with attenuation level (envelope
// units; below 384 the sum with the wave's attenuation stays below 2000h,
// the chip's limit).
[[gnu::always_inline]] inline int32_t operatorOut(int wave, uint32_t phase, int level) {
  // From this level on the exponent's shift leaves nothing of any waveform
  // value; only the sine's sign is left.
  if (level >= inaudible) return wave == 0 ? -static_cast<int32_t>((phase >> 9) & 1) : 0;
  const uint32_t wl = waveTables.log[wave][phase & 0x3FF];
  const uint32_t att = (wl & 0x7FFF) + (static_cast<uint32_t>(level) << 3);
  const int32_t magnitude = expMagnitude.magnitude[att & 0xFF] >> (att >> 8);
  // Quirk: the sign inverts every bit, so a silent operator still gives -1
  // on the negative half of its wave.
  return magnitude ^ -static_cast<int32_t>(wl >> 15);
}

// What every operator of one sample shares.
struct Lfo {
  int tremolo;     // envelope units for the operators with AM
  uint32_t clock;  // envelope clock
  int slowest;     // slowest rate octave that can step at this clock
};

// tremoloAt - the tremolo level of sample count (64 samples a step up or
// down the triangle).
int tremoloAt(const Ym3812& chip, uint64_t count) {
  const int position = static_cast<int>((count >> 6) % tremoloPositions);
  const int value = position <= tremoloPositions / 2 ? position : tremoloPositions - position;
  return deepTremolo(chip) ? value >> 2 : value >> 4;
}

// vibratoIncrement - the phase step with the vibrato's F-number offset: the
// F-number's top three bits, scaled by the position in an eight-step cycle.
uint32_t vibratoIncrement(const Ym3812& chip, const Ym3812Operator& op, int ch) {
  if (!vibratoOn(op)) return op.increment;
  const int position = static_cast<int>((chip.sampleCount >> 10) & 7);
  const int fnum = chip.fnum[ch];
  int range = (fnum >> 7) & 7;
  if ((position & 3) != 2) range >>= 1;
  if (!deepVibrato(chip)) range >>= 1;
  if ((position & 3) == 0) range = 0;
  const int shifted = position & 4 ? fnum - range : fnum + range;
  return ((static_cast<uint32_t>(shifted) << chip.block[ch]) >> 1) *
             multiplierTable[multiplier(op)] >>
         1;
}

// levelOf - the attenuation in envelope units, unclamped: operatorOut takes
// any level from 384 on as silence.
[[gnu::always_inline]] inline int levelOf(const Ym3812Operator& op, int tremolo) {
  return op.envelope + op.level + (tremolo & op.tremoloMask);
}

int waveOf(const Ym3812& chip, const Ym3812Operator& op) {
  return waveSelect(chip) ? waveField(op) : 0;
}

[[gnu::always_inline]] inline void advance(Ym3812Operator& op) {
  op.phase = (op.phase + op.step) & 0x7FFFF;
}

// runOperator - an operator's output at phase; modulators keep their last
// two outputs for the feedback.
[[gnu::always_inline]] inline int32_t runOperator(Ym3812Operator& op, uint32_t phase,
                                                  const Lfo& lfo) {
  return operatorOut(op.wave, phase, levelOf(op, lfo.tremolo));
}

[[gnu::always_inline]] inline int32_t runModulator(Ym3812Operator& op, uint32_t phase,
                                                   const Lfo& lfo) {
  const int32_t out = runOperator(op, phase, lfo);
  op.previous = op.out;
  op.out = out;
  return out;
}

// stepDue - the envelope's step after the operator's output, unless it has
// been released to silence (then it rests).
[[gnu::always_inline]] inline void stepDue(Ym3812Operator& op, const Lfo& lfo) {
  if (op.envelope == silence && op.stage == release) return;
  stepEnvelope(op, lfo.clock, lfo.slowest);
}

// What a channel gives the output: the modulator's share (with CNT set) and
// the carrier's, which for channels 6-8 reaches the output a sample late.
struct ChannelOut {
  int32_t modulator;
  int32_t carrier;
};

// One render block: the per-sample values all channels share, and the mix
// (one more sample for the late carriers of its last sample).
constexpr int maxBlock = 256;

// Filled by renderBlock for the samples it renders (left uninitialised, so
// that a one-sample block costs no more than its sample).
struct Block {
  int count;
  uint32_t clock;  // envelope clock of the first sample
  uint8_t tremolo[maxBlock];
  uint8_t slowest[maxBlock];
  int32_t mix[maxBlock + 1];

  Lfo lfo(int i) const { return {tremolo[i], clock + static_cast<uint32_t>(i), slowest[i]}; }
};

// channelOutput - one sample of a two-operator channel: both phases
// advance, the modulator (with its feedback) and the carrier sound.
[[gnu::always_inline]] inline ChannelOut channelOutput(Ym3812Operator& mod, Ym3812Operator& car,
                                                       int fb, bool add, const Lfo& lfo) {
  advance(mod);
  advance(car);
  uint32_t modPhase = mod.phase >> 9;
  if (fb) modPhase += static_cast<uint32_t>((mod.out + mod.previous) >> (9 - fb));
  const int32_t m = runModulator(mod, modPhase, lfo);
  return add ? ChannelOut{m, runOperator(car, car.phase >> 9, lfo)}
             : ChannelOut{0, runOperator(car, (car.phase >> 9) + static_cast<uint32_t>(m), lfo)};
}

// channelSample - the sample's output, then both envelopes step.
[[gnu::always_inline]] inline ChannelOut channelSample(Ym3812Operator& mod, Ym3812Operator& car,
                                                       int fb, bool add, const Lfo& lfo) {
  const ChannelOut out = channelOutput(mod, car, fb, add, lfo);
  stepDue(mod, lfo);
  stepDue(car, lfo);
  return out;
}

// nextStep - the first of the block's samples from `from` on at which
// stepDue can change the operator (count when none can): at once when its
// stage has reached its end, never while it rests or its rate is 0, else
// where the envelope clock is a multiple of its rate octave's period (the
// samples where the octave is not below the slowest one that can step).
// Between two such samples the envelope stands.
[[gnu::always_inline]] inline int nextStep(const Ym3812Operator& op, uint32_t clock, int from,
                                           int count) {
  if ((op.stage == attack && op.envelope == 0) ||
      (op.stage == decay && (op.envelope >> 4) >= op.sustainTarget))
    return from;
  if (op.stage == release && op.envelope == silence) return count;
  const int octave = rateOf(op) >> 2;
  if (octave == 0) return count;
  if (octave >= 12) return from;
  const uint32_t mask = (1u << (12 - octave)) - 1;
  return from + static_cast<int>(-(clock + static_cast<uint32_t>(from)) & mask);
}

// channelLoop - the channel over the block; each envelope steps only at
// the samples where it can change.
[[gnu::always_inline]] inline void channelLoop(Ym3812Operator& mod, Ym3812Operator& car, int fb,
                                               bool add, Block& block, int lateBy) {
  int modNext = nextStep(mod, block.clock, 0, block.count);
  int carNext = nextStep(car, block.clock, 0, block.count);
  for (int i = 0; i < block.count; ++i) {
    const Lfo lfo = block.lfo(i);
    const ChannelOut out = channelOutput(mod, car, fb, add, lfo);
    block.mix[i] += out.modulator;
    block.mix[i + lateBy] += out.carrier;
    if (i == modNext) {
      stepDue(mod, lfo);
      modNext = nextStep(mod, block.clock, i + 1, block.count);
    }
    if (i == carNext) {
      stepDue(car, lfo);
      carNext = nextStep(car, block.clock, i + 1, block.count);
    }
  }
}

bool resting(const Ym3812Operator& op) {
  return op.stage == release && op.envelope == silence;
}

// restingLoop - the block's samples of a channel whose operators are both
// released to silence (nothing can wake them before the next write): their
// envelopes rest, and each output is only the sign its wave gives, -1 on the
// sine's negative half; the phases advance as always.
void restingLoop(Ym3812Operator& mod, Ym3812Operator& car, int fb, bool add, Block& block,
                 int lateBy) {
  const bool modSigned = mod.wave == 0;
  const bool carSigned = car.wave == 0;
  uint32_t modPhase = mod.phase;
  uint32_t carPhase = car.phase;
  int32_t out = mod.out;
  int32_t previous = mod.previous;
  for (int i = 0; i < block.count; ++i) {
    modPhase = (modPhase + mod.step) & 0x7FFFF;
    carPhase = (carPhase + car.step) & 0x7FFFF;
    uint32_t modulated = modPhase >> 9;
    if (fb) modulated += static_cast<uint32_t>((out + previous) >> (9 - fb));
    const int32_t m = modSigned ? -static_cast<int32_t>((modulated >> 9) & 1) : 0;
    previous = out;
    out = m;
    const uint32_t carried = (carPhase >> 9) + (add ? 0 : static_cast<uint32_t>(m));
    const int32_t c = carSigned ? -static_cast<int32_t>((carried >> 9) & 1) : 0;
    if (add) block.mix[i] += m;
    block.mix[i + lateBy] += c;
  }
  mod.phase = modPhase;
  car.phase = carPhase;
  mod.out = out;
  mod.previous = previous;
}

// melodicChannel - a channel over the block; the carrier lands lateBy
// samples on (channels 6-8 a sample late). Over a long block the operators
// are held in locals, which the compiler keeps in registers.
void melodicChannel(Ym3812& chip, int ch, Block& block, int lateBy) {
  Ym3812Operator& mod = chip.ops[modulatorSlot[ch]];
  Ym3812Operator& car = chip.ops[modulatorSlot[ch] + 3];
  const int fb = feedback(chip, ch);
  const bool add = additive(chip, ch);
  if (resting(mod) && resting(car)) {
    restingLoop(mod, car, fb, add, block, lateBy);
    return;
  }
  if (block.count < 16) {
    channelLoop(mod, car, fb, add, block, lateBy);
    return;
  }
  Ym3812Operator localMod = mod;
  Ym3812Operator localCar = car;
  channelLoop(localMod, localCar, fb, add, block, lateBy);
  mod = localMod;
  car = localCar;
}

uint32_t noiseBit(const Ym3812& chip);

// cymbalBit - the phase bit HH and TC share: bits of HH's and TC's phases
// combined (the rhythm section's ring modulation).
uint32_t cymbalBit(uint32_t h, uint32_t t) {
  return (((h >> 2) ^ (h >> 7)) | (h >> 3) | ((t >> 3) ^ (t >> 5))) & 1;
}

// rhythmOut - channels 6-8 as the drums: BD is channel 6's voice, HH and TOM
// sound at once, BD, SD and TC a sample late like the carriers they are.
ChannelOut rhythmOut(Ym3812& chip, const Lfo& lfo) {
  const ChannelOut bd =
      channelSample(chip.ops[12], chip.ops[15], feedback(chip, 6), additive(chip, 6), lfo);
  for (int slot = 13; slot < 18; ++slot)
    if (slot != 15) advance(chip.ops[slot]);
  Ym3812Operator& hh = chip.ops[13];
  Ym3812Operator& tom = chip.ops[14];
  Ym3812Operator& sd = chip.ops[16];
  Ym3812Operator& tc = chip.ops[17];
  const uint32_t h = hh.phase >> 9;
  const uint32_t noise = noiseBit(chip);
  // Quirk: HH takes TC's phase of the sample before (TC, a late carrier, has
  // not advanced yet when HH is computed).
  const uint32_t hhBit = cymbalBit(h, chip.previousTcPhase);
  const uint32_t tcBit = cymbalBit(h, tc.phase >> 9);
  const uint32_t hhPhase = hhBit << 9 | ((hhBit ^ noise) ? 0x34 : 0xD0);
  const uint32_t sdPhase = ((h >> 8) & 1) << 9 | (((h >> 8) ^ noise) & 1) << 8;
  const uint32_t tcPhase = tcBit << 9 | 0x100;
  ChannelOut out{0, bd.carrier};
  out.modulator += runModulator(hh, hhPhase, lfo);
  out.modulator += runModulator(tom, tom.phase >> 9, lfo);
  out.carrier += runOperator(sd, sdPhase, lfo);
  out.carrier += runOperator(tc, tcPhase, lfo);
  for (int slot = 13; slot < 18; ++slot)
    if (slot != 15) stepDue(chip.ops[slot], lfo);
  return out;
}

// stepNoise - the noise generator (x^23 + x^14 + 1) steps once for each of
// the 18 operator slots of a sample, nine steps at a time.
void stepNoise(Ym3812& chip) {
  for (int half = 0; half < 2; ++half)
    chip.noise = (chip.noise >> 9) | (((chip.noise ^ (chip.noise >> 14)) & 0x1FF) << 14);
}

// The noise bit the drums hear: bit 8 of the generator, inverted (as the
// reference's drums show it).
uint32_t noiseBit(const Ym3812& chip) {
  return ~(chip.noise >> 8) & 1;
}

}  // namespace

void ym3812Reset(Ym3812& chip) {
  chip = Ym3812{};
  for (int slot = 0; slot < 18; ++slot) refresh(chip, slot);
}

void ym3812Write(Ym3812& chip, int reg, int value) {
  reg &= 0xFF;
  value &= 0xFF;
  const auto byte = static_cast<uint8_t>(value);
  if (reg == opl2::waveSelectRegister) {
    chip.reg01 = byte;
    refreshAll(chip);
  } else if (reg == opl2::noteSelectRegister) {
    // Quirk: a new note select reaches a channel's key code only with its
    // next A0h or B0h write. CSM speech mode is not modelled: the timers are
    // the ports' and never reach a generator (nor the reference's).
    chip.reg08 = byte;
  } else if (reg == opl2::rhythmRegister) {
    chip.regBD = byte;
    rhythmKeys(chip);
    refreshAll(chip);
  } else if (reg >= opl2::characterRow && reg < opl2::fNumberRow) {
    const int slot = slotOf(reg & 0x1F);
    if (slot < 0) return;
    chip.ops[slot].regs[(reg >> 5) - 1] = byte;
    refresh(chip, slot);
  } else if (reg >= opl2::waveformRow) {
    const int slot = slotOf(reg & 0x1F);
    if (slot < 0) return;
    chip.ops[slot].regs[4] = byte;
    refresh(chip, slot);
  } else if ((reg & 0x0F) < opl2::channels) {
    const int ch = reg & 0x0F;
    switch (reg & 0xF0) {
      case opl2::fNumberRow:
        chip.fnum[ch] = static_cast<uint16_t>((chip.fnum[ch] & 0x300) | value);
        refreshChannel(chip, ch);
        break;
      case opl2::keyBlockRow:
        chip.fnum[ch] =
            static_cast<uint16_t>((chip.fnum[ch] & 0xFF) | opl2::fNumberHigh(value) << 8);
        chip.block[ch] = static_cast<uint8_t>(opl2::block(value));
        refreshChannel(chip, ch);
        setKey(chip.ops[modulatorSlot[ch]], 1, opl2::keyOn(value));
        setKey(chip.ops[modulatorSlot[ch] + 3], 1, opl2::keyOn(value));
        break;
      case opl2::feedbackRow:
        chip.regC0[ch] = byte;
        break;
      default:
        break;
    }
  }
}

namespace {

// rhythmBlock - channels 6-8 as the drums over the block, sample by sample
// (HH and TC share phase bits, SD and HH the noise).
void rhythmBlock(Ym3812& chip, Block& block) {
  int32_t late = chip.lateMix;
  for (int i = 0; i < block.count; ++i) {
    chip.previousTcPhase = chip.ops[17].phase >> 9;
    const ChannelOut out = rhythmOut(chip, block.lfo(i));
    block.mix[i] += (out.modulator + late) * 2;
    late = out.carrier;
    stepNoise(chip);
  }
  chip.lateMix = late;
}

// renderBlock - count samples (at most maxBlock, within one vibrato step).
void renderBlock(Ym3812& chip, int16_t* out, int count) {
  // The vibrato moves on every 1024 samples.
  if ((chip.sampleCount & 1023) == 0) refreshAll(chip);
  Block block;
  block.count = count;
  // The envelope clock is the sample count's low 32 bits.
  block.clock = static_cast<uint32_t>(chip.sampleCount);
  // Quirk: the tremolo level is taken a sample ahead, so a new depth in BDh
  // is heard one sample after the write.
  block.tremolo[0] = chip.tremolo;
  int tremolo = -1;  // the level moves only every 64 samples
  for (int i = 0; i < count; ++i) {
    const uint64_t sample = chip.sampleCount + static_cast<uint64_t>(i);
    if (i > 0) {
      if (tremolo < 0 || (sample & 63) == 0) tremolo = tremoloAt(chip, sample);
      block.tremolo[i] = static_cast<uint8_t>(tremolo);
    }
    block.slowest[i] = static_cast<uint8_t>(slowestOctave(static_cast<uint32_t>(sample)));
    block.mix[i] = 0;
  }
  block.mix[count] = 0;
  for (int ch = 0; ch < 6; ++ch) melodicChannel(chip, ch, block, 0);
  // Quirk: the carriers of channels 6-8 reach the output one sample after
  // everything else; in rhythm mode the output takes channels 6-8 twice,
  // the late carriers of the sample before included.
  if (rhythmMode(chip)) {
    rhythmBlock(chip, block);
  } else {
    block.mix[0] += chip.lateMix;
    for (int ch = 6; ch < 9; ++ch) melodicChannel(chip, ch, block, 1);
    chip.lateMix = block.mix[count];
    for (int i = 0; i < count; ++i) stepNoise(chip);
  }
  chip.sampleCount += static_cast<uint64_t>(count);
  chip.tremolo = static_cast<uint8_t>(tremoloAt(chip, chip.sampleCount));
  for (int i = 0; i < count; ++i) {
    const int32_t mix = block.mix[i];
    out[i] = static_cast<int16_t>(mix > 32767 ? 32767 : mix < -32768 ? -32768 : mix);
  }
}

}  // namespace

int16_t ym3812Sample(Ym3812& chip) {
  int16_t sample;
  renderBlock(chip, &sample, 1);
  return sample;
}

void ym3812Render(Ym3812& chip, int16_t* out, int count) {
  while (count > 0) {
    const int toVibratoStep = 1024 - static_cast<int>(chip.sampleCount & 1023);
    int n = count < maxBlock ? count : maxBlock;
    if (n > toVibratoStep) n = toVibratoStep;
    renderBlock(chip, out, n);
    out += n;
    count -= n;
  }
}

int ym3812LogSin(int index) {
  return logSinTable[index & 0xFF];
}
int ym3812Exp(int index) {
  return expTable[index & 0xFF];
}
int ym3812KeyScaleLevel(int fnumHigh, int block) {
  return keyScaleLevel((fnumHigh & 15) << 6, block & 7, 3);
}
int ym3812Multiplier(int mult) {
  return multiplierTable[mult & 15];
}
int ym3812EnvelopeStep(int rate, uint32_t clock) {
  return envelopeStep(rate, clock);
}
