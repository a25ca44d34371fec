#include "music/module_loader.h"
#include "music/song_tables.h"

void readInstruments(const ModuleFile& file, const ModuleCounts& counts) {
  const long pointers = moduleLayout::orderList + counts.orders;
  for (int i = 1; i <= songTables.instrumentCount; ++i) {
    // A parapointer with its top bit set gives a negative offset;
    // like any place outside the file it reads as zero bytes, so the
    // instrument is all zeros (c2spd 0: it plays at period 0).
    const long base = parapointerOffset(readModuleWord(file, pointers + 2L * (i - 1)));
    readModuleBytes(file, base + moduleLayout::instrumentAdlib, songTables.adlibParams[i],
                    adlibByteCount);
    InstrumentInfo& info = songTables.instrumentTable[i];
    info.defaultVolume = to16(readModuleByte(file, base + moduleLayout::instrumentVolume));
    info.c2spd = readModuleWord(file, base + moduleLayout::instrumentC2spd);
  }
}
