// song_playback.h - walks a module record the way the card's player sequences
// it (music events of two ticks, rows, orders, loops, delays) without making
// sound: how long the song plays before it comes back to its start, and which
// notes are struck when.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/song/s3m_writer.h"

struct StruckNote {
  int event = 0;       // music event (1 = the first) whose ticks strike it
  double seconds = 0;  // music time of that event, the first at 0
  int channel = 0;     // 0-8
  uint8_t note = 0;    // note byte
  uint8_t instrument = 0;
};

struct SongPlayback {
  double loopSeconds = -1;  // music time at which order 0, row 0 is played again
  int loopEvent = -1;       // the event in which that happens
  std::vector<StruckNote> notes;
};

// playSong - struck notes of the first maxSeconds of music (from the first
// event on), and where the song first comes back to its start.
SongPlayback playSong(const SongModule& module, double maxSeconds);
