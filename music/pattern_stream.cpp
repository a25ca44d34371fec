#include "music/pattern_stream.h"

#include <algorithm>

#include "music/effects.h"
#include "music/module_file.h"
#include "music/music.h"
#include "music/song_tables.h"
#include "platform/platform.h"

namespace {

// Bytes of an entry with what-byte b, the what-byte included.
int entrySize(int b) {
  return 1 + ((b & entryNoteBit) ? 2 : 0) + ((b & entryVolumeBit) ? 1 : 0) +
         ((b & entryCommandBit) ? 2 : 0);
}

std::span<const uint8_t> heldBytes() {
  return {songTables.patternData, static_cast<size_t>(songTables.patternLength)};
}

// Reads the pattern numbered pattern from the song file into patternData.
void readPattern(int pattern) {
  SongTables& song = songTables;
  song.patternLength = 0;
  ModuleFile file;
  file.handle = openFile(song.songFileName.c_str());
  // A song file that has gone leaves an empty pattern (silent
  // rows) and the song goes on; a shrunk one gives what its bytes still hold.
  if (file.handle < 0) return;
  file.length = fileLength(file.handle);
  const int16_t pointer = readModuleWord(file, song.patternPointerBase + 2L * pattern);
  // Quirk: a parapointer of 0 is read like any other, from the file's start.
  const long base = parapointerOffset(pointer);
  // L is taken unsigned and clamped to the 32,767 bytes held.
  // Trackers count the length field itself in L, so the last pattern of a
  // file asks for two bytes past its end: only the bytes there are taken.
  const long length =
      std::min<long>(static_cast<uint16_t>(readModuleWord(file, base)), maxPatternBytes);
  song.patternLength = static_cast<int>(readModuleBytes(file, base + 2, song.patternData, length));
  closeFile(file.handle);
}

// Finds the pattern of the current order, passing over markers, and holds it.
void fetchPattern() {
  SongTables& song = songTables;
  int pattern = orderEndMarker;
  for (int tries = 0; tries < song.orderCount; ++tries) {
    pattern = song.orderList[song.currentOrder + 1];
    if (pattern < orderSkipMarker) break;
    song.currentOrder = to16((song.currentOrder + 1) % song.orderCount);
  }
  if (pattern >= orderSkipMarker) {
    // No order at all, or only markers: no pattern is held and the
    // song plays empty rows, with the clock still running.
    song.patternLength = 0;
    song.loadedPattern = -1;
  } else if (pattern != song.loadedPattern) {
    song.loadedPattern = to16(pattern);
    readPattern(pattern);
  }
  song.currentRow = 0;
  song.patternPending = false;
  song.rowReadPos = 1;
}

}  // namespace

void clearRowCells() {
  for (ChannelState& ch : songTables.channels) {
    ch.note = noNote;
    ch.instrument = 0;
    ch.volume = noVolume;
    ch.command = 0;
    ch.info = 0;
  }
}

void skipRow(std::span<const uint8_t> bytes, int& readPos) {
  const int end = static_cast<int>(bytes.size()) + 1;
  while (readPos >= 1 && readPos < end) {
    const int b = bytes[static_cast<size_t>(readPos - 1)];
    if (b == 0) {
      ++readPos;
      return;
    }
    readPos += entrySize(b);
  }
  // A row running past the held bytes ends there.
  readPos = end;
}

void decodeRow(std::span<const uint8_t> bytes, int& readPos) {
  if (bytes.empty()) return;
  clearRowCells();
  const int end = static_cast<int>(bytes.size()) + 1;
  for (;;) {
    // Past the held bytes every row reads as empty, and an entry
    // cut off by the end is dropped whole.
    if (readPos < 1 || readPos >= end) break;
    const uint8_t* p = &bytes[static_cast<size_t>(readPos - 1)];
    const int b = *p++;
    if (b == 0) {
      ++readPos;
      return;
    }
    if (readPos + entrySize(b) > end) break;
    readPos += entrySize(b);
    ChannelState& ch = songTables.channels[b & entryChannelMask];
    if (b & entryNoteBit) {
      ch.note = *p++;
      ch.instrument = *p++;
    }
    if (b & entryVolumeBit) ch.volume = *p++;
    if (!(b & entryCommandBit)) continue;
    ch.command = p[0];
    ch.info = p[1];
    // A00 would stop the song at this row; it keeps the speed.
    if (ch.command == command::setSpeed && ch.info != 0) songTables.speed = ch.info;
    if (ch.command == command::setTempo) songTables.tempo = ch.info;
  }
  readPos = end;
}

void rowStart() {
  SongTables& song = songTables;
  if (song.patternDelay <= 0) {
    if (song.patternPending) fetchPattern();
    for (; song.rowsToSkip > 0; --song.rowsToSkip, ++song.currentRow)
      skipRow(heldBytes(), song.rowReadPos);
    // An empty held pattern (length 0, no pattern, a failed fetch)
    // plays as empty rows; decodeRow itself leaves the cells of an empty byte
    // string as they were.
    if (song.patternLength == 0)
      clearRowCells();
    else
      decodeRow(heldBytes(), song.rowReadPos);
    if (musicRowObserver) musicRowObserver();
  }
  song.tickCountdown = song.speed;
}
