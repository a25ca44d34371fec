// player.h - what the music player asks of the platform beyond the card's
// services: where the music is, where it stops, its pause, and every FM
// register write it logs.
#pragma once

// Seconds of music played (or rendered) so far.
double platformMusicSeconds();
// The queued pauses have run out: the music timeline has reached their end.
bool platformMusicQueueEmpty();
// The music stops at this many seconds, rounded to a sample: rendering to a
// file goes no further, and platformMusicLimitReached turns true once that
// many samples are rendered or played.
void platformRenderLimit(double seconds);
bool platformMusicLimitReached();
// During a music event: the music time at which it is due.
double platformMusicEventSeconds();
// The music timeline (the audio device) pauses or goes on.
void platformPauseAudio(bool paused);
// Called for every FM register write that reaches the chip.
void setFmWriteObserver(void (*observer)(int reg, int value));
