// sequencer.h - the song position on a tempo-driven tick: rows, the channel
// steps that strike notes, and where the song goes at each row end.
#pragma once

// One sequencer tick: the row start when a row is due, a channel step for
// channels 0..8, then the row end after the row's last tick.
void sequencerTick();

// The pause the next music event waits for, in 1/pauseLength whole notes:
// tempo x 240 / 1275 plus the carried fraction, clamped to 1..64; the
// fraction left over is carried in tickFraction.
int nextPauseLength();

// Channel c at row tick t: the S evaluation, the trigger of its cell, the
// effects and the return from vibrato.
void channelStep(int c, int t);

// After the last tick of a row: pattern loop, position jump, pattern break,
// or simply the next row.
void rowEnd();
