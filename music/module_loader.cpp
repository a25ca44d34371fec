#include "music/module_loader.h"

#include "music/fm_access.h"
#include "music/music.h"
#include "music/pattern_stream.h"
#include "platform/platform.h"

namespace {

// Empties the row cells of every channel and forgets its instrument and
// volume; memories, period and vibrato stay.
void resetChannels() {
  clearRowCells();
  for (ChannelState& ch : songTables.channels) {
    ch.currentInstrument = 0;
    ch.currentVolume = 0;
  }
}

// Back to order position 0, row 0, with the first row due at the next tick.
// Quirk: patternDelay and patternDelayLength are left as they are.
void resetPosition() {
  SongTables& song = songTables;
  song.currentRow = 0;
  song.currentOrder = 0;
  song.rowsToSkip = 0;
  song.patternPending = true;
  song.loopStartRow = 0;
  song.loopCount = 0;
  song.tickCountdown = 0;
  song.loadedPattern = -1;
}

}  // namespace

void loadModule(const char* fileName) {
  // songFileName is emptied before the hold, so a tick that still comes finds
  // no song. The platform delivers the event only at clock reads and keyboard
  // polls, none of which lie between here and the hold, so the clock chain
  // cannot be lost in that window.
  songTables.songFileName.clear();
  holdMusicEvent();
  silenceFm();
  ModuleFile file;
  file.handle = openFile(fileName);
  if (file.handle < 0) return;
  file.length = fileLength(file.handle);
  if (file.length <= 0) {
    closeFile(file.handle);
    return;
  }
  const ModuleCounts counts = readModuleHeader(file);
  readOrderList(file);
  readInstruments(file, counts);
  resetChannels();
  resetPosition();
  closeFile(file.handle);
  songTables.songFileName = fileName;
  // A module whose first order is the end marker is loaded but not played.
  if (songTables.orderList[1] < orderEndMarker) enableMusicEvent();
}
