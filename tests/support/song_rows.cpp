#include "support/song_rows.h"

#include "music/sequencer.h"
#include "music/song_tables.h"

std::vector<uint8_t> taggedPattern(int tag, std::vector<S3mCell> cells, int rows) {
  for (int row = 0; row < rows; ++row)
    cells.push_back({row, tagChannel, -1, tag, -1, s3mCommand('Z'), row});
  return packPattern(cells, rows);
}

std::vector<PlayedRow> playRows(int count) {
  std::vector<PlayedRow> played;
  // A tick starts a row when tickCountdown is 0 before it, and no pattern
  // delay is running.
  for (int guard = 0; static_cast<int>(played.size()) < count && guard < 100000; ++guard) {
    const bool starts = songTables.tickCountdown == 0 && songTables.patternDelay == 0;
    sequencerTick();
    if (starts) {
      const ChannelState& tag = songTables.channels[tagChannel];
      played.push_back({tag.instrument, tag.info});
    }
  }
  return played;
}
