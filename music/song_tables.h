// song_tables.h - the music engine's one set of in-memory tables: module
// header values, order list, instruments, base periods, the 32 tracker
// channels, the held pattern and the sequencer position. Every part of the
// engine reaches the single instance songTables directly.
//
// Numbers are 16-bit signed unless a field says otherwise; tables whose index
// starts at 1 (orders, instruments) simply leave element 0 unused.
#pragma once

#include <cstdint>
#include <string>

#include "music/s3m_layout.h"

constexpr int maxOrders = 256;          // orderList entries 1..256
constexpr int maxPatternBytes = 32767;  // the one held packed pattern

struct InstrumentInfo {
  int16_t c2spd = 0;          // middle-C sample rate in Hz, low 16 bits of the file's field
  int16_t defaultVolume = 0;  // 0..64, used when a cell names the instrument but no volume
};

// One tracker channel: the five row cells of the current row, then what is
// playing on it.
struct ChannelState {
  int16_t note = noNote;          // octave in the high four bits, semitone in the low; 254 off
  int16_t instrument = 0;         // 0 = none
  int16_t volume = noVolume;      // 0..64
  int16_t command = 0;            // 1..26 for A..Z, 0 = none
  int16_t info = 0;               // the command's parameter byte
  int16_t volumeSlideMemory = 0;  // last nonzero D/K parameter
  int16_t portamentoMemory = 0;   // last nonzero E/F parameter
  int16_t vibratoMemory = 0;      // last nonzero H parameter
  int16_t currentInstrument = 0;  // instrument assigned to the channel, 0 = none
  int16_t currentVolume = 0;      // 0..64 now applied
  int16_t currentPeriod = 0;      // pitch now applied (period units, 1712 = C-4 at 8363 Hz)
  int16_t vibratoPosition = 0;    // sine phase 0..63
  int16_t vibratoState = 0;       // 0 none, 2 applied this tick, 1 plain pitch to restore
};

struct SongTables {
  // Module header values.
  int16_t orderCount = 0;
  int16_t instrumentCount = 0;
  int16_t speed = 0;  // sequencer ticks per row
  int16_t tempo = 0;  // sets the tick rate: 2 * tempo / 5 ticks a second

  // orderList[k]: pattern number 0..253 of the k-th order, or a marker 254/255.
  uint8_t orderList[maxOrders + 1] = {};
  // adlibParams[i][b]: AdLib register byte b of instrument i, in file order
  // (voice_output.h says which register each byte feeds).
  uint8_t adlibParams[maxInstruments + 1][adlibByteCount] = {};
  InstrumentInfo instrumentTable[maxInstruments + 1] = {};
  // Base periods of the twelve semitones C..B of octave 4 at 8363 Hz; entry 0
  // stays 0 until the engine has started.
  int16_t periodTable[12] = {};
  ChannelState channels[channelCount] = {};

  // Pattern stream.
  std::string songFileName;                   // file whose patterns are streamed; empty = no song
  uint8_t patternData[maxPatternBytes] = {};  // packed rows of the held pattern
  int patternLength = 0;                      // bytes held in patternData
  int16_t loadedPattern = -1;                 // pattern number held, -1 = none
  bool patternPending = false;  // fetch the current order's pattern before the next row
  // 1-based position in patternData of the next row's first byte; 32 bits,
  // since the position after the last of 32,767 bytes is 32,768.
  int rowReadPos = 1;
  // File offset of the pattern parapointer table, found with the file's own
  // order and instrument counts (see loader_header.cpp).
  long patternPointerBase = 0;

  // Sequencer position.
  int16_t currentOrder = 0;   // 0-based; addresses orderList[currentOrder + 1]
  int16_t currentRow = 0;     // 0..63
  int16_t tickCountdown = 0;  // ticks left before the next row is decoded
  int16_t rowsToSkip = 0;     // rows stepped over at the start of the next pattern
  int16_t loopStartRow = 0;
  int16_t loopCount = 0;
  int16_t patternDelay = 0;        // passes of the row still to come (SE); not reset by a load
  int16_t patternDelayLength = 0;  // what patternDelay was set to for this row

  // The sequencer's own values; a module load leaves them alone.
  double tickFraction = 0;     // fraction of a pause carried to the next, 0 <= value < 1
  bool loopRequested = false;  // a pattern loop with a count was seen in this tick
};

extern SongTables songTables;

// Narrows a value the caller knows to fit 16 bits.
constexpr int16_t to16(int value) {
  return static_cast<int16_t>(value);
}
// Saturates a value to the 16-bit range.
constexpr int16_t saturate16(long value) {
  return static_cast<int16_t>(value > 32767 ? 32767 : value < -32768 ? -32768 : value);
}

// Fills periodTable: 1712 divided by 2^(1/12) step by step in double
// precision, each entry rounded to the nearest (ties to even). The ratio comes
// from the single-precision value of 1/12.
void fillPeriodTable();
