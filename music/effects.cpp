#include "music/effects.h"

#include <algorithm>
#include <cmath>

#include "music/song_tables.h"
#include "music/voice_output.h"

namespace {

constexpr int subLoop = 0xB;                   // SB
constexpr int subCut = 0xC;                    // SC
constexpr int subDelay = 0xD;                  // SD
constexpr int subRepeat = 0xE;                 // SE
constexpr double vibratoPi = 3.1415926535968;  // as the sine has always been computed

// The parameter of a command with a memory: 0 takes the memory, any other
// value replaces it.
int withMemory(int info, int16_t& memory) {
  if (info == 0) return memory;
  memory = to16(info);
  return info;
}

void volumeSlide(int c, int t) {
  ChannelState& ch = songTables.channels[c];
  int vol = ch.currentVolume;
  const int p = withMemory(ch.info, ch.volumeSlideMemory);
  const int hi = p >> 4;
  const int lo = p & 15;
  if (p == 0xFF)
    vol = maxVolume;
  else if (p >= 0xF0)
    vol -= t == 0 ? lo : 0;  // fine slide down
  else if (p < 0x10)
    vol -= p;
  else if (lo == 15)
    vol += t == 0 ? hi : 0;  // fine slide up
  else
    vol += hi;
  vol = std::clamp(vol, 0, maxVolume);
  ch.currentVolume = to16(vol);
  setVoiceVolume(operatorOffset[c], vol, ch.currentInstrument);
}

void portamento(int c, int direction) {
  ChannelState& ch = songTables.channels[c];
  const int p = withMemory(ch.info, ch.portamentoMemory);
  // The period saturates at the 16-bit limits instead of wrapping,
  // so a long slide stays at the highest (or lowest) pitch it reached.
  ch.currentPeriod = saturate16(ch.currentPeriod + direction * 4L * p);
  playNote(c, operatorOffset[c], ch.currentPeriod, ch.currentInstrument, ch.currentVolume);
}

void vibrato(int c, int info) {
  ChannelState& ch = songTables.channels[c];
  const int p = withMemory(info, ch.vibratoMemory);
  if (ch.vibratoState == 0) ch.vibratoPosition = 0;
  const int rate = p >> 4;
  const int depth = p & 15;
  const int delta = depth * vibratoWaveform(ch.vibratoPosition) / 32;
  // The modulated period saturates at the 16-bit limits as well.
  playNote(c, operatorOffset[c], saturate16(ch.currentPeriod + delta), ch.currentInstrument,
           ch.currentVolume);
  ch.vibratoPosition = to16(ch.vibratoPosition + rate);
  ch.vibratoState = 2;
}

}  // namespace

bool actsAtTick(int rowTick, int tick) {
  const SongTables& song = songTables;
  return rowTick == tick && (rowTick > 0 || song.patternDelayLength == song.patternDelay);
}

int16_t vibratoWaveform(int16_t& position) {
  // Quirk: set back to 0, not reduced modulo 64: rate 5 runs 0, 5, ..., 60,
  // then 0 again, a cycle of 13 ticks.
  if (position >= 64) position = 0;
  return to16(static_cast<int>(std::nearbyint(std::sin(position * vibratoPi / 32) * 255)));
}

void evaluateSpecial(int c, int t, StepTicks& ticks) {
  SongTables& song = songTables;
  const int info = song.channels[c].info;
  const int lo = info & 15;
  switch (info >> 4) {
    case subLoop:
      if (t == 0) {
        if (lo == 0)
          song.loopStartRow = song.currentRow;
        else if (song.loopCount == 0)
          song.loopCount = to16(lo + 1);  // a running loop keeps its count
      }
      if (lo > 0) song.loopRequested = true;
      break;
    case subCut:
      ticks.cutTick = lo;
      break;
    case subDelay:
      ticks.delayTick = lo;
      break;
    case subRepeat:
      if (t != 0) break;
      if (song.patternDelay == 0) {
        song.patternDelay = to16(lo);
        song.patternDelayLength = to16(lo);
      } else {
        --song.patternDelay;
      }
      break;
    default:
      break;
  }
}

void effectStep(int c, int t, const StepTicks& ticks) {
  const ChannelState& ch = songTables.channels[c];
  const int cmd = ch.command;
  if (cmd == command::volumeSlide || cmd == command::vibratoSlide) volumeSlide(c, t);
  if (cmd == command::portaDown) portamento(c, +1);
  if (cmd == command::portaUp) portamento(c, -1);
  if (cmd == command::vibrato) vibrato(c, ch.info);
  if (cmd == command::vibratoSlide) vibrato(c, 0);
  if (actsAtTick(t, ticks.cutTick)) releaseVoice(c, operatorOffset[c]);
}
