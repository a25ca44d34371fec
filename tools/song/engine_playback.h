// engine_playback.h - a module record played by the card's own music engine
// on the simulated machine, its files in memory and its sound never made:
// how long the song plays before it comes back to its start, and which notes
// reach the synthesiser when.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/song/s3m_writer.h"

struct StruckNote {
  int event = 0;       // music event (1 = the first) whose ticks strike it
  double seconds = 0;  // music time of that event, the first at 0
  int channel = 0;     // 0-8, the FM voice it keys on
  uint8_t note = 0;    // note byte
  uint8_t instrument = 0;
};

struct SongPlayback {
  double loopSeconds = -1;  // music time of the event that plays order 0, row 0 again
  int loopEvent = -1;       // that event; -1 when the song never came back
  int events = 0;           // music events played
  std::vector<StruckNote> notes;
};

// playSong - the notes struck in the music events that start within the first
// maxSeconds of music, and where the song first comes back to its start (a
// pattern loop's repeats of order 0, row 0 aside). With effects, that bank is
// loaded as the player loads its sound-effects module.
SongPlayback playSong(const SongModule& song, double maxSeconds,
                      const SongModule* effects = nullptr);
// The same for a module file's bytes (and, if not null, an effects file's).
SongPlayback playModuleFile(const std::vector<uint8_t>& song, double maxSeconds,
                            const std::vector<uint8_t>* effects = nullptr);
