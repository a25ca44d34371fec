// player_song.h - a short song for end-to-end runs of the programs: a few
// channels with notes, note off, volume-only cells and most effect commands,
// two tempos (255 and 125), order markers, a break and a jump back, and an
// instrument from the sound-effects module.
#pragma once

#include "support/s3m_builder.h"

// The song (speed 3, tempo 255; order list 0, marker, 1, end marker). Order
// 0 plays rows 0-14 of pattern 0 and breaks to row 2 of pattern 1, which
// loops, delays and jumps back to order 0.
S3mModule playerSong();
// A sound-effects module: two instruments (71 and 72 in the song), first
// order the end marker.
S3mModule playerEffects();
// A pure tone: a sine carrier held at full level, the modulator silent.
S3mInstrument sineInstrument();
