#include <algorithm>

#include "music/module_loader.h"
#include "music/song_tables.h"

namespace {
constexpr int16_t fallbackSpeed = 6;
}

ModuleCounts readModuleHeader(const ModuleFile& file) {
  // A negative count (top bit set) counts as 0; counts above the
  // tables are clamped to 256 orders and 100 instruments, while the file's own
  // counts still place its parapointer tables.
  ModuleCounts counts;
  counts.orders = std::max<int16_t>(0, readModuleWord(file, moduleLayout::orderCount));
  counts.instruments = std::max<int16_t>(0, readModuleWord(file, moduleLayout::instrumentCount));
  SongTables& song = songTables;
  song.orderCount = to16(static_cast<int>(std::min<long>(counts.orders, maxOrders)));
  song.instrumentCount = to16(static_cast<int>(std::min<long>(counts.instruments, maxInstruments)));
  song.speed = to16(readModuleByte(file, moduleLayout::initialSpeed));
  // An initial speed of 0 would stop the song at its first row; it
  // is taken as 6.
  if (song.speed == 0) song.speed = fallbackSpeed;
  song.tempo = to16(readModuleByte(file, moduleLayout::initialTempo));
  song.patternPointerBase = moduleLayout::orderList + counts.orders + 2 * counts.instruments;
  return counts;
}
