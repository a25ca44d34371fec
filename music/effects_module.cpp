#include "music/effects_module.h"

#include <cstring>

#include "music/song_tables.h"

void copyEffectInstruments() {
  SongTables& song = songTables;
  // A sound-effects module with more than 30 instruments is cut
  // off: the copy stops at instrument 100.
  for (int i = 1; i <= song.instrumentCount && songInstrumentLimit + i <= maxInstruments; ++i) {
    std::memcpy(song.adlibParams[songInstrumentLimit + i], song.adlibParams[i], adlibByteCount);
    song.instrumentTable[songInstrumentLimit + i] = song.instrumentTable[i];
  }
}
