#include "music/sequencer.h"

#include "music/effects.h"
#include "music/pattern_stream.h"
#include "music/song_tables.h"
#include "music/voice_output.h"

namespace {

constexpr int shortestPause = 64;  // 1/64 whole note
constexpr int longestPause = 1;    // a whole note

// Strikes, changes or keeps what channel c's cell names.
void triggerCell(int c) {
  ChannelState& ch = songTables.channels[c];
  int vol = ch.volume;
  const int note = ch.note;
  // An instrument number above 100 names nothing in the tables and
  // counts as no instrument.
  int ins = ch.instrument <= maxInstruments ? ch.instrument : 0;
  if (ins == 0)
    ins = ch.currentInstrument;
  else
    ch.currentInstrument = to16(ins);
  if (ins == 0) return;
  if (vol == noVolume) {
    vol = songTables.instrumentTable[ins].defaultVolume;
  } else {
    setVoiceVolume(operatorOffset[c], vol, ins);
    ch.currentVolume = to16(vol);
  }
  if (note >= noNote) return;
  // A note whose semitone is 12 to 15 names no period and counts
  // as no note (254, the note off, is not one of them).
  if (note != noteOff && (note & 15) > 11) return;
  releaseVoice(c, operatorOffset[c]);
  if (note == noteOff) return;
  ch.currentPeriod = notePeriod(note & 15, note >> 4, ins);
  playNote(c, operatorOffset[c], ch.currentPeriod, ins, vol);
  ch.currentVolume = to16(vol);
}

// The row to continue at for a C parameter, read as two decimal digits.
// Quirk: a low digit above 9 is simply added: C1A is row 20.
int breakTarget(int info) {
  return (info >> 4) * 10 + (info & 15);
}

}  // namespace

int nextPauseLength() {
  SongTables& song = songTables;
  // tempo x 240 / 1275 in this order: the product is exact, so the quotient
  // is correctly rounded and the carried fractions come back to 0 where the
  // exact sums do (at tempo 125 every 17 events). A rounded factor 240 / 1275
  // would land just below such a sum and shorten a pause there.
  double value = song.tempo * 240.0 / 1275.0 + song.tickFraction;
  if (value < longestPause)
    value = longestPause;
  else if (value > shortestPause)
    value = shortestPause;
  const int pauseLength = static_cast<int>(value);
  song.tickFraction = value - pauseLength;
  return pauseLength;
}

void channelStep(int c, int t) {
  ChannelState& ch = songTables.channels[c];
  if (ch.vibratoState == 2) ch.vibratoState = 1;
  StepTicks ticks;
  if (ch.command == command::special) evaluateSpecial(c, t, ticks);
  if (actsAtTick(t, ticks.delayTick)) triggerCell(c);
  if (ch.currentInstrument > 0) effectStep(c, t, ticks);
  if (ch.vibratoState == 1) {
    // No vibrato in this tick: back to the plain period.
    ch.vibratoState = 0;
    playNote(c, operatorOffset[c], ch.currentPeriod, ch.currentInstrument, ch.currentVolume);
  }
}

void rowEnd() {
  SongTables& song = songTables;
  song.patternDelayLength = 0;
  int jumpOrder = -1;
  int breakRow = -1;
  ++song.currentRow;
  // Any row from 64 on ends the pattern, so a break to row 64 or
  // beyond plays one empty row and moves on instead of running on for good.
  if (song.currentRow >= rowsPerPattern) breakRow = 0;
  bool loopJump = false;
  if (song.loopCount > 0 && song.loopRequested) {
    if (--song.loopCount == 0) {
      song.loopStartRow = song.currentRow;  // the row after the loop's last
    } else {
      jumpOrder = song.currentOrder;
      breakRow = song.loopStartRow;
      loopJump = true;
    }
  }
  for (int c = 0; c < playedChannels && !loopJump; ++c) {
    const ChannelState& ch = song.channels[c];
    if (ch.command == command::positionJump) jumpOrder = ch.info;
    if (ch.command == command::patternBreak) breakRow = breakTarget(ch.info);
    if (ch.command == command::positionJump || ch.command == command::patternBreak)
      song.loopStartRow = 0;
  }
  if (jumpOrder >= 0 && breakRow == -1) breakRow = 0;
  if (breakRow < 0) return;
  // With no orders at all the position stays at order 0.
  song.currentOrder = song.orderCount > 0 ? to16((song.currentOrder + 1) % song.orderCount) : 0;
  song.patternPending = true;
  // A jump to an order the song does not have goes to order 0.
  if (jumpOrder >= 0) song.currentOrder = to16(jumpOrder < song.orderCount ? jumpOrder : 0);
  song.rowsToSkip = to16(breakRow);
}

void sequencerTick() {
  SongTables& song = songTables;
  if (song.tickCountdown == 0) rowStart();
  song.loopRequested = false;
  const int rowTick = song.speed - song.tickCountdown;
  for (int c = 0; c < playedChannels; ++c) channelStep(c, rowTick);
  --song.tickCountdown;
  if (song.tickCountdown == 0 && song.patternDelay == 0) rowEnd();
}
