// Register map of one voice v (YM3812), first operator at 00h + op, second
// at 03h + op, op = operatorOffset[v]:
//
//   20h+op  x------- tremolo    -x------ vibrato   --x----- sustain
//           ---x---- key-scale rate                ----xxxx multiplier
//   40h+op  xx------ key-scale level  --xxxxxx total level (0.75 dB steps, 63 quietest)
//   60h+op  xxxx---- attack rate      ----xxxx decay rate
//   80h+op  xxxx---- sustain level    ----xxxx release rate
//   E0h+op  ------xx waveform
//   A0h+v   xxxxxxxx F-number bits 0-7
//   B0h+v   --x----- key on  ---xxx-- block  ------xx F-number bits 8-9
//   C0h+v   ----xxx- feedback  -------x connection
//
// Instrument bytes (adlibParams, file order) and where they go:
//   0 -> 20h+op   1 -> 23h+op   2 -> 40h+op scaled   3 -> 43h+op scaled
//   4 -> 60h+op   5 -> 63h+op   6 -> 80h+op          7 -> 83h+op
//   8 -> E0h+op AND 03h   9 -> E3h+op AND 03h   10 -> C0h+v   11 unused
#include "music/voice_output.h"

#include <cmath>

#include "music/fm_access.h"
#include "music/song_tables.h"

const int operatorOffset[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};

namespace {

constexpr int32_t periodNumerator = 8363 * 16;  // 133,808: c2spd of the base periods x 16
constexpr int frequencyFactor = 5500;           // x periodTable[0]: 9,416,000 / period
constexpr int fNumberLimit = 512;               // F-numbers are 9 bits
constexpr int keyOnBit = 0x20;
constexpr int releaseLevel = 0xFF;  // key-scale level 3, total level 63

bool knownInstrument(int instrument) {
  return instrument >= 1 && instrument <= maxInstruments;
}

// The level written for one operator: the instrument's total level t moved
// linearly towards 63 as the volume falls, its key-scale bits kept.
int scaledLevel(int t, int volume) {
  const int v = volume * 63 / 64;
  return (t & 0xC0) | (63 - v + (t & 0x3F) * v / 63);
}

}  // namespace

int16_t notePeriod(int semitone, int octave, int instrument) {
  // Decision: an instrument outside 1..100 or a semitone outside 0..11 (note
  // bytes with low bits 12-15) names nothing in the tables: period 0.
  if (!knownInstrument(instrument) || semitone < 0 || semitone > 11) return 0;
  const int c = songTables.instrumentTable[instrument].c2spd;
  if (c == 0) return 0;
  const int32_t product = periodNumerator * songTables.periodTable[semitone];
  const int32_t q = product / (int32_t{1} << (octave & 15));
  // Decision: a result outside 16 bits (a low octave with a small c2spd) is
  // saturated to the 16-bit range, so it plays as the lowest pitch there is.
  return saturate16(std::lrint(static_cast<double>(q) / c));
}

void setVoiceVolume(int /*voice*/, int opOffset, int volume, int instrument) {
  // Decision: an instrument outside 1..100 has no bytes in the tables; nothing
  // is written.
  if (!knownInstrument(instrument)) return;
  const uint8_t* p = songTables.adlibParams[instrument];
  writeFmRegister(0x40 + opOffset, scaledLevel(p[2], volume));
  writeFmRegister(0x43 + opOffset, scaledLevel(p[3], volume));
}

void playNote(int voice, int opOffset, int period, int instrument, int volume) {
  // Instrument 0 or less plays nothing; Decision: neither does one above 100.
  if (!knownInstrument(instrument)) return;
  const uint8_t* p = songTables.adlibParams[instrument];
  writeFmRegister(0x20 + opOffset, p[0]);
  writeFmRegister(0x60 + opOffset, p[4]);
  writeFmRegister(0x80 + opOffset, p[6]);
  writeFmRegister(0xE0 + opOffset, p[8] & 0x03);
  writeFmRegister(0x23 + opOffset, p[1]);
  writeFmRegister(0x63 + opOffset, p[5]);
  writeFmRegister(0x83 + opOffset, p[7]);
  writeFmRegister(0xE3 + opOffset, p[9] & 0x03);
  writeFmRegister(0xC0 + voice, p[10]);
  setVoiceVolume(voice, opOffset, volume, instrument);

  int32_t fmFrequency = 0;
  int block = 0;
  if (period != 0)
    fmFrequency = static_cast<int32_t>(
        std::lrint(frequencyFactor * static_cast<double>(songTables.periodTable[0]) / period));
  // Quirk: a negative period (negative c2spd) skips the loop and leaves
  // block 0; a block of 8 or more keeps only its low three bits.
  while (fmFrequency >= fNumberLimit) {
    ++block;
    fmFrequency /= 2;
  }
  writeFmRegister(0xA0 + voice, fmFrequency & 0xFF);
  writeFmRegister(0xB0 + voice, keyOnBit | ((block & 7) * 4) | ((fmFrequency / 256) & 3));
}

void releaseVoice(int voice, int opOffset) {
  writeFmRegister(0xB0 + voice, 0);
  writeFmRegister(0x40 + opOffset, releaseLevel);
  writeFmRegister(0x43 + opOffset, releaseLevel);
}
