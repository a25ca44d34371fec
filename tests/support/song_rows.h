// song_rows.h - patterns whose rows say who they are, and the rows a song
// plays as it is ticked: channel 31 of every row carries the pattern's tag as
// its instrument and the row number as the info of a command Z, which the
// engine stores and never plays.
#pragma once

#include <utility>
#include <vector>

#include "support/s3m_builder.h"

constexpr int tagChannel = 31;

// Packed rows 0..rows-1 of a pattern tagged tag, holding cells as well.
std::vector<uint8_t> taggedPattern(int tag, std::vector<S3mCell> cells = {}, int rows = 64);

struct PlayedRow {
  int tag;
  int row;
  bool operator==(const PlayedRow&) const = default;
};

// Ticks the sequencer until count rows have started; returns their tags and
// row numbers (tag 0, row 0 for an empty row).
std::vector<PlayedRow> playRows(int count);
