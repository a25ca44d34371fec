// pattern_stream.h - the one held pattern of the song: fetched from the
// module file when the order changes, decoded one row at a time straight
// into the channels' row cells.
#pragma once

#include <cstdint>
#include <span>

#include "music/s3m_layout.h"

// The row start, at a tick whose tickCountdown is 0: unless a pattern delay
// runs, fetch the current order's pattern if one is pending, step over
// rowsToSkip rows and decode the next row; then tickCountdown = speed.
void rowStart();

// Decodes the row at readPos (1-based) of bytes into the row cells of all 32
// channels and moves readPos past it; A and T set speed and tempo at once.
// An empty byte string changes nothing.
void decodeRow(std::span<const uint8_t> bytes, int& readPos);

// Moves readPos past one row without decoding it.
void skipRow(std::span<const uint8_t> bytes, int& readPos);

// Empties the five row cells of every channel.
void clearRowCells();
