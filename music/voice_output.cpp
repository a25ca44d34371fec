// What one voice v writes (the rows of ym3812/ym3812_registers.h); op =
// operatorOffset[v] is its first operator (the modulator), the second (the
// carrier) sits at op + 3. The last column is the instrument byte
// (adlibParams, file order; the carrier's in brackets).
//
//   register  field                                        byte
//   20h+op    tremolo, vibrato, sustain, KSR, multiplier   0 (1)
//   40h+op    key-scale level                              2 (3), kept
//             total level                                  2 (3), by volume
//   60h+op    attack and decay rates                       4 (5)
//   80h+op    sustain level, release                       6 (7)
//   E0h+op    waveform                                     8 (9)
//   A0h+v     F-number bits 0-7                            (period)
//   B0h+v     key on, block, F-number bits 8-9             (period)
//   C0h+v     feedback, connection                         10
//
// Instrument byte 11 is not used.
#include "music/voice_output.h"

#include "music/fm_access.h"
#include "music/song_tables.h"
#include "ym3812/ym3812_registers.h"

const int operatorOffset[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};

namespace {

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
  return (t & opl2::keyScaleBits) |
         (quietestLevel - v + (t & opl2::totalLevelBits) * v / quietestLevel);
}

// The envelope and waveform of one operator, in the order the voice is set up.
void writeOperator(int op, const uint8_t* p, const OperatorBytes& bytes) {
  writeFmRegister(opl2::characterRow + op, p[bytes.character]);
  writeFmRegister(opl2::attackDecayRow + op, p[bytes.attackDecay]);
  writeFmRegister(opl2::sustainReleaseRow + op, p[bytes.sustainRelease]);
  writeFmRegister(opl2::waveformRow + op, opl2::waveform(p[bytes.waveform]));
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
  writeFmRegister(opl2::levelRow + opOffset, scaledLevel(p[modulatorBytes.level], volume));
  writeFmRegister(opl2::levelRow + carrierOf(opOffset), scaledLevel(p[carrierBytes.level], volume));
}

void playNote(int voice, int opOffset, int period, int instrument, int volume) {
  // Instrument 0 or less plays nothing, and neither does one above 100.
  if (!knownInstrument(instrument)) return;
  const uint8_t* p = songTables.adlibParams[instrument];
  writeOperator(opOffset, p, modulatorBytes);
  writeOperator(carrierOf(opOffset), p, carrierBytes);
  writeFmRegister(opl2::feedbackRow + voice, p[feedbackByte]);
  setVoiceVolume(opOffset, volume, instrument);
  const FmPitch pitch = fmPitch(period, songTables.periodTable[0]);
  writeFmRegister(opl2::fNumberRow + voice, opl2::fNumberLow(pitch.fNumber));
  writeFmRegister(opl2::keyBlockRow + voice, opl2::keyBlock(true, pitch.block, pitch.fNumber));
}

void releaseVoice(int voice, int opOffset) {
  writeFmRegister(opl2::keyBlockRow + voice, 0);
  writeFmRegister(opl2::levelRow + opOffset, releaseLevel);
  writeFmRegister(opl2::levelRow + carrierOf(opOffset), releaseLevel);
}
