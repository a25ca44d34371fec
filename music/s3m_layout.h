// s3m_layout.h - the facts of an S3M module with AdLib instruments that the
// player, the module tools and the tests all share: where the fields sit in
// the file, what the cell bytes mean, the command letters, the instrument
// numbers the player keeps, and how a note becomes a period and a period an
// F-number and block.
#pragma once

#include <cmath>
#include <cstdint>

// Module file layout (little-endian; a parapointer x 16 is a file offset):
//
//   module header, from the start of the file
//     0x00  song name, 28 bytes, zero padded      0x1C  u8   1Ah
//     0x1D  u8   type 16                          0x20  u16  order count
//     0x22  u16  instrument count                 0x24  u16  pattern count
//     0x26  u16  flags                            0x28  u16  tracker version
//     0x2A  u16  sample format                    0x2C  "SCRM"
//     0x30  u8   global volume                    0x31  u8   initial speed
//     0x32  u8   initial tempo                    0x33  u8   master volume
//     0x34  u8   ultra-click                      0x35  u8   default panning
//     0x40  u8   32 channel settings (16 + c: AdLib melody channel c, 255 unused)
//     0x60  u8   orders[order count]
//           u16  instrument parapointers[instrument count], instrument 1 first
//           u16  pattern parapointers, pattern 0 first
//   instrument header, 80 bytes from 16 x its parapointer
//     0x00  u8   type (2: AdLib melody)           0x01  file name, 12 bytes
//     0x10  u8   AdLib register bytes 0..11       0x1C  u8   default volume
//     0x20  u32  middle-C rate                    0x30  name, 28 bytes
//     0x4C  "SCRI"
//   packed pattern, from 16 x its parapointer
//     0     u16  length L (trackers count the field itself)   2  packed rows
namespace moduleLayout {
constexpr long songName = 0x00;
constexpr long nameEnd = 0x1C;
constexpr long fileType = 0x1D;
constexpr long orderCount = 0x20;
constexpr long instrumentCount = 0x22;
constexpr long patternCount = 0x24;
constexpr long trackerVersion = 0x28;
constexpr long sampleFormat = 0x2A;
constexpr long signature = 0x2C;
constexpr long globalVolume = 0x30;
constexpr long initialSpeed = 0x31;
constexpr long initialTempo = 0x32;
constexpr long masterVolume = 0x33;
constexpr long ultraClick = 0x34;
constexpr long channelSettings = 0x40;
constexpr long orderList = 0x60;  // also the size of the module header
constexpr long instrumentType = 0x00;
constexpr long instrumentFileName = 0x01;
constexpr long instrumentAdlib = 0x10;
constexpr long instrumentVolume = 0x1C;
constexpr long instrumentC2spd = 0x20;
constexpr long instrumentName = 0x30;
constexpr long instrumentSignature = 0x4C;
constexpr long instrumentHeaderSize = 0x50;
constexpr long parapointerUnit = 16;
constexpr int adlibMelodyType = 2;
constexpr int adlibChannelBase = 16;  // channel setting of AdLib melody channel 0
constexpr int unusedChannel = 255;
// The most a tool reads of a module file: the engine reaches nothing past a
// parapointer of 7FFFh (511 KiB) and the 64 KiB pattern there.
constexpr long fileLimit = 1L << 20;
}  // namespace moduleLayout

// Packed row entry: a what-byte, then the data bytes its bits announce, in
// this order. A zero what-byte ends the row.
//   what  ---xxxxx channel 0..31
//         --x----- note byte (octave << 4 | semitone; 254 off, 255 none), instrument byte
//         -x------ volume byte
//         x------- command byte (1..26 = A..Z), info byte
constexpr int entryChannelMask = 0x1F;
constexpr int entryNoteBit = 0x20;
constexpr int entryVolumeBit = 0x40;
constexpr int entryCommandBit = 0x80;

constexpr int channelCount = 32;    // tracker channels 0..31
constexpr int playedChannels = 9;   // channels 0..8 sound, on FM voices 0..8
constexpr int rowsPerPattern = 64;  // a pattern's rows; the player ends one at row 64
constexpr int adlibByteCount = 12;  // AdLib register bytes per instrument

// Cell and order values with a meaning of their own.
constexpr int noNote = 255;
constexpr int noteOff = 254;
constexpr int noVolume = 255;
constexpr int maxVolume = 64;
constexpr int orderSkipMarker = 254;  // order list entries passed over by the fetch
constexpr int orderEndMarker = 255;

// Instrument numbers the player holds: 1..70 for the song, 71..100 for the
// sound-effects module's instruments, copied there at start-up; a cell naming
// one above 100 names no instrument.
constexpr int maxInstruments = 100;
constexpr int songInstrumentLimit = 70;
constexpr int effectInstrumentCount = maxInstruments - songInstrumentLimit;

// Note bytes: octave in the high four bits, semitone 0..11 in the low.
constexpr int noteByte(int octave, int semitone) {
  return octave * 16 + semitone;
}
constexpr int noteSemitone(int note) {
  return note & 15;
}
constexpr int noteOctave(int note) {
  return note >> 4;
}

// Command numbers, 1 for A; the player acts on these (effects.h says how).
namespace command {
constexpr int setSpeed = 1;       // A
constexpr int positionJump = 2;   // B
constexpr int patternBreak = 3;   // C
constexpr int volumeSlide = 4;    // D
constexpr int portaDown = 5;      // E
constexpr int portaUp = 6;        // F
constexpr int vibrato = 8;        // H
constexpr int vibratoSlide = 11;  // K
constexpr int special = 19;       // S
constexpr int setTempo = 20;      // T
}  // namespace command
constexpr int commandNumber(char letter) {
  return letter - 'A' + 1;
}
constexpr char commandLetter(int number) {
  return static_cast<char>('A' + number - 1);
}

// Pitch. The base periods are those of the semitones C..B of octave 4 for an
// instrument whose middle-C rate is 8363 Hz; the player computes them at
// start-up (fillPeriodTable) and they come out as these.
constexpr int standardC2spd = 8363;
constexpr int16_t basePeriods[12] = {1712, 1616, 1525, 1440, 1359, 1283,
                                     1211, 1143, 1078, 1018, 961,  907};
constexpr int32_t periodNumerator = standardC2spd * 16;  // 133,808

// The period of a note with base period base (of its semitone) and octave for
// a middle-C rate c2spd other than 0: 133,808 x base, halved octave times in
// integers, divided by c2spd and rounded to the nearest.
inline long scaledPeriod(int base, int octave, long c2spd) {
  const int32_t q = periodNumerator * base / (int32_t{1} << (octave & 15));
  return std::lrint(static_cast<double>(q) / static_cast<double>(c2spd));
}

// The chip's pitch of a period: F-number 5,500 x the base period of C
// (9,416,000 with the standard 1712) divided by the period, rounded, then
// halved (and the block raised) until it fits the F-number's 9 bits. A
// period of 0 gives F-number 0, block 0.
struct FmPitch {
  int32_t fNumber = 0;
  int block = 0;
};
constexpr int frequencyFactor = 5500;
constexpr int fNumberLimit = 512;
inline FmPitch fmPitch(int period, int basePeriodC) {
  FmPitch pitch;
  if (period != 0)
    pitch.fNumber = static_cast<int32_t>(
        std::lrint(frequencyFactor * static_cast<double>(basePeriodC) / period));
  // Quirk: a negative period (negative c2spd) skips the loop and leaves
  // block 0; a block of 8 or more keeps only its low three bits when written.
  while (pitch.fNumber >= fNumberLimit) {
    ++pitch.block;
    pitch.fNumber /= 2;
  }
  return pitch;
}
