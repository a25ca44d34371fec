// music.h - the music engine: an S3M module with AdLib instruments played on
// the FM synthesiser, clocked by the platform's background music queue.
//
// Start-up calls initSound once; the card then loads its song with
// loadModule("adlib.s3m") and stops with stopMusic. Each music-queue event
// runs onMusicEvent, which calls musicTick.
#pragma once

#include <cstdint>

#include "music/song_tables.h"

// initSound - -1 when no FM synthesiser answers (nothing else is done);
// otherwise 1, with the period table filled, the synthesiser cleared,
// onMusicEvent registered, the first pause queued, "effects.s3m" loaded and
// its instruments copied to numbers 71 onwards. The player may name another
// sound-effects module.
int16_t initSound(const char* effectsFile = "effects.s3m");

// musicTick - false, doing nothing, before initSound or without a song;
// otherwise queues the next pause and performs two sequencer ticks.
bool musicTick();

// Disables the music-queue event and clears the synthesiser.
void stopMusic();

// Loads an S3M module's header, orders and instruments into songTables; its
// patterns are streamed from the file during playback. Holds the music event
// while the tables change and resumes it when the first order is below 255.
void loadModule(const char* fileName);

// Where the song is: the order (0-based) and the row that play now, and how
// many more times a running pattern loop goes back (0: none runs).
struct MusicPosition {
  int order = 0;
  int row = 0;
  int loopPassesLeft = 0;
};
MusicPosition musicPosition();
// The instrument number the row just decoded names on channel c (0: none).
int rowInstrument(int channel);
// How many of the instruments 71..100 hold any register byte: the sound-effects
// module's, copied there by initSound.
int effectInstrumentsHeld();

// Handler of the music-queue event.
void onMusicEvent();

// The player's music log: when set, called by musicTick once it has computed
// pauseLength, before its two sequencer ticks. Null by default.
extern void (*musicTickObserver)(int pauseLength);
// The player: when set, called each time a row has been decoded into the
// channels' cells (musicPosition names it, rowInstrument its instruments).
// Null by default; observing changes nothing in the playback.
extern void (*musicRowObserver)();
