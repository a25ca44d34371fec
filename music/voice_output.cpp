// Registers of one voice v (YM3812); op = operatorOffset[v] is its first
// operator (the modulator), the second (the carrier) sits at op + 3. The
// accessors below follow this map row for row; the last column is the
// instrument byte (adlibParams, file order; the carrier's in brackets).
//
//   register  bits      field                      accessor                byte
//   20h+op    xxxxxxxx  tremolo, vibrato, sustain, characterRegister       0 (1)
//                       key-scale rate, multiplier
//   40h+op              levels                     levelRegister
//             xx------  key-scale level            keyScaleBits            2 (3), kept
//             --xxxxxx  total level                totalLevelBits          2 (3), by volume
//   60h+op    xxxxxxxx  attack and decay rates     attackDecayRegister     4 (5)
//   80h+op    xxxxxxxx  sustain level, release     sustainReleaseRegister  6 (7)
//   E0h+op              waveform select            waveformRegister
//             ------xx  waveform                   waveformBits            8 (9)
//   A0h+v               F-number, low part         fNumberRegister
//             xxxxxxxx  F-number bits 0-7          fNumberLowBits          (period)
//   B0h+v               key on, block, F-number    keyBlockRegister
//             --x-----  key on                     keyOnBit
//             ---xxx--  block                      blockBits               (period)
//             ------xx  F-number bits 8-9          fNumberHighBits         (period)
//   C0h+v     ----xxxx  feedback, connection       feedbackRegister        10
//
// Instrument byte 11 is not used.
#include "music/voice_output.h"

#include "music/fm_access.h"
#include "music/song_tables.h"

const int operatorOffset[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};

namespace {

constexpr int characterRegister(int op) {
  return 0x20 + op;
}
constexpr int levelRegister(int op) {
  return 0x40 + op;
}
constexpr int keyScaleBits(int level) {
  return level & 0xC0;
}
constexpr int totalLevelBits(int level) {
  return level & 0x3F;
}
constexpr int attackDecayRegister(int op) {
  return 0x60 + op;
}
constexpr int sustainReleaseRegister(int op) {
  return 0x80 + op;
}
constexpr int waveformRegister(int op) {
  return 0xE0 + op;
}
constexpr int waveformBits(int byte) {
  return byte & 0x03;
}
constexpr int fNumberRegister(int v) {
  return 0xA0 + v;
}
constexpr int fNumberLowBits(int32_t fNumber) {
  return fNumber & 0xFF;
}
constexpr int keyBlockRegister(int v) {
  return 0xB0 + v;
}
constexpr int keyOnBit = 0x20;
constexpr int blockBits(int block) {
  return (block & 7) * 4;
}
constexpr int fNumberHighBits(int32_t fNumber) {
  return (fNumber / 256) & 3;
}
constexpr int feedbackRegister(int v) {
  return 0xC0 + v;
}

constexpr int carrierOf(int op) {
  return op + 3;
}
constexpr int quietestLevel = 0x3F;
constexpr int releaseLevel = 0xFF;  // key-scale level 3, total level 63

// The instrument bytes of one operator.
struct OperatorBytes {
  int character, level, attackDecay, sustainRelease, waveform;
};
constexpr OperatorBytes modulatorBytes{0, 2, 4, 6, 8};
constexpr OperatorBytes carrierBytes{1, 3, 5, 7, 9};
constexpr int feedbackByte = 10;

bool knownInstrument(int instrument) {
  return instrument >= 1 && instrument <= maxInstruments;
}

// The level written for one operator: the instrument's total level t moved
// linearly towards 63 as the volume falls, its key-scale bits kept.
// Quirk: nothing bounds the volume, so one above 64 (a cell's volume byte
// holds up to 254) can take the sum below 0, and its high bits then spill
// into the key-scale bits.
int scaledLevel(int t, int volume) {
  const int v = volume * quietestLevel / maxVolume;
  return keyScaleBits(t) | (quietestLevel - v + totalLevelBits(t) * v / quietestLevel);
}

// The envelope and waveform of one operator, in the order the voice is set up.
void writeOperator(int op, const uint8_t* p, const OperatorBytes& bytes) {
  writeFmRegister(characterRegister(op), p[bytes.character]);
  writeFmRegister(attackDecayRegister(op), p[bytes.attackDecay]);
  writeFmRegister(sustainReleaseRegister(op), p[bytes.sustainRelease]);
  writeFmRegister(waveformRegister(op), waveformBits(p[bytes.waveform]));
}

}  // namespace

int16_t notePeriod(int semitone, int octave, int instrument) {
  // An instrument outside 1..100 or a semitone outside 0..11 (note bytes with
  // low bits 12-15) names nothing in the tables: period 0.
  if (!knownInstrument(instrument) || semitone < 0 || semitone > 11) return 0;
  const int c = songTables.instrumentTable[instrument].c2spd;
  if (c == 0) return 0;
  // A result outside 16 bits (a low octave with a small c2spd) is saturated
  // to the 16-bit range, so it plays as the lowest pitch there is.
  return saturate16(scaledPeriod(songTables.periodTable[semitone], octave, c));
}

void setVoiceVolume(int opOffset, int volume, int instrument) {
  // An instrument outside 1..100 has no bytes in the tables: nothing is written.
  if (!knownInstrument(instrument)) return;
  const uint8_t* p = songTables.adlibParams[instrument];
  writeFmRegister(levelRegister(opOffset), scaledLevel(p[modulatorBytes.level], volume));
  writeFmRegister(levelRegister(carrierOf(opOffset)), scaledLevel(p[carrierBytes.level], volume));
}

void playNote(int voice, int opOffset, int period, int instrument, int volume) {
  // Instrument 0 or less plays nothing, and neither does one above 100.
  if (!knownInstrument(instrument)) return;
  const uint8_t* p = songTables.adlibParams[instrument];
  writeOperator(opOffset, p, modulatorBytes);
  writeOperator(carrierOf(opOffset), p, carrierBytes);
  writeFmRegister(feedbackRegister(voice), p[feedbackByte]);
  setVoiceVolume(opOffset, volume, instrument);
  const FmPitch pitch = fmPitch(period, songTables.periodTable[0]);
  writeFmRegister(fNumberRegister(voice), fNumberLowBits(pitch.fNumber));
  writeFmRegister(keyBlockRegister(voice),
                  keyOnBit | blockBits(pitch.block) | fNumberHighBits(pitch.fNumber));
}

void releaseVoice(int voice, int opOffset) {
  writeFmRegister(keyBlockRegister(voice), 0);
  writeFmRegister(levelRegister(opOffset), releaseLevel);
  writeFmRegister(levelRegister(carrierOf(opOffset)), releaseLevel);
}
