// song_playback.cpp - the card player's sequencing, without the sound.
#include "tools/song/song_playback.h"

namespace {

// Command numbers follow the alphabet from A = 1, so S is 19 and T is 20.
constexpr uint8_t cmdA = 1, cmdB = 2, cmdC = 3, cmdS = 19, cmdT = 20;
constexpr int maxEvents = 1 << 22;  // about eight hours at any tempo

// Sequencer state carried from tick to tick. row counts finished rows and drives breaks and loops,
// while readRow picks the cells to load; pending asks the next rowStart to fetch a pattern,
// entering it at rowsToSkip.
struct Walk {
  const SongModule* module = nullptr;
  SongPlayback result;
  int event = 0;
  double seconds = 0;
  int speed = 6, tempo = 125, tickCountdown = 0;
  int order = 0, row = 0, readRow = 0, pattern = -1, rowsToSkip = 0;
  bool pending = true, loopRequested = false, wrapping = false;
  int loopStartRow = 0, loopCount = 0, patternDelay = 0, patternDelayLength = 0;
  int currentInstrument[playedChannels] = {};
  SongCell cells[channelCount];
};

// The order position's pattern, passing over the markers 254 and 255.
void fetchPattern(Walk& w) {
  const std::vector<uint8_t>& orders = w.module->orders;
  int count = static_cast<int>(orders.size());
  // Bounded by the list's length, so a list made only of markers still ends the search.
  for (int tries = 0; tries < count && orders[static_cast<size_t>(w.order)] >= 254; ++tries)
    w.order = (w.order + 1) % count;
  w.pattern = orders[static_cast<size_t>(w.order)];
  w.row = 0;
  w.readRow = 0;
  w.pending = false;
  // Only the first arrival at order 0, row 0 through a pattern change counts; the initial fetch
  // and pattern loop jumps leave wrapping false.
  if (w.wrapping && w.order == 0 && w.rowsToSkip == 0 && w.result.loopEvent < 0) {
    w.result.loopEvent = w.event;
    w.result.loopSeconds = w.seconds;
  }
  w.wrapping = false;
}

void rowStart(Walk& w) {
  // While a pattern delay runs, the row's cells stay loaded and only the tick countdown restarts.
  if (w.patternDelay == 0) {
    if (w.pending) fetchPattern(w);
    for (; w.rowsToSkip > 0; --w.rowsToSkip) ++w.row, ++w.readRow;
    bool known = w.pattern >= 0 && w.pattern < static_cast<int>(w.module->patterns.size());
    for (int c = 0; c < channelCount; ++c) {
      w.cells[c] = known && w.readRow < rowsPerPattern
                       ? w.module->patterns[static_cast<size_t>(w.pattern)].cells[w.readRow][c]
                       : SongCell{};
      if (w.cells[c].command == cmdA) w.speed = w.cells[c].info;
      if (w.cells[c].command == cmdT) w.tempo = w.cells[c].info;
    }
    ++w.readRow;
  }
  w.tickCountdown = w.speed;
}

void channelStep(Walk& w, int c, int tick) {
  const SongCell& cell = w.cells[c];
  int delayTick = 0, hi = cell.info >> 4, lo = cell.info & 15;
  if (cell.command == cmdS) {
    if (hi == 0xB && tick == 0) {
      if (lo == 0)
        w.loopStartRow = w.row;
      else if (w.loopCount == 0)
        w.loopCount = lo + 1;
    }
    if (hi == 0xB && lo > 0) w.loopRequested = true;
    if (hi == 0xD) delayTick = lo;
    if (hi == 0xE && tick == 0) {
      // SE2 sets 2 on the first pass; the next two passes lower it to 1 and 0, and only then may
      // the row end.
      if (w.patternDelay == 0)
        w.patternDelay = w.patternDelayLength = lo;
      else
        --w.patternDelay;
    }
  }
  // A count below its starting length marks a repeated pass, which must not strike tick 0 notes
  // again. A delay tick at or beyond the speed is never reached, so that note is dropped.
  if (tick != delayTick || (tick == 0 && w.patternDelayLength != w.patternDelay)) return;
  int ins = cell.instrument ? cell.instrument : w.currentInstrument[c];
  w.currentInstrument[c] = ins;
  if (ins == 0 || cell.note >= noteOff) return;
  w.result.notes.push_back({w.event, w.seconds, c, cell.note, static_cast<uint8_t>(ins)});
}

void rowEnd(Walk& w) {
  w.patternDelayLength = 0;
  int jump = -1, breakRow = -1;
  if (++w.row == rowsPerPattern) breakRow = 0;
  bool loopJump = false;
  if (w.loopCount > 0 && w.loopRequested) {
    if (--w.loopCount == 0) {
      // Moves the start past the finished loop, so a later SBx without its own SB0 does not replay
      // it.
      w.loopStartRow = w.row;
    } else {
      jump = w.order;
      breakRow = w.loopStartRow;
      loopJump = true;
    }
  }
  // A loop jump overrides any B or C on the same row.
  for (int c = 0; c < playedChannels && !loopJump; ++c) {
    const SongCell& cell = w.cells[c];
    if (cell.command == cmdB) jump = cell.info, w.loopStartRow = 0;
    if (cell.command == cmdC)
      breakRow = (cell.info >> 4) * 10 + (cell.info & 15), w.loopStartRow = 0;
  }
  if (jump >= 0 && breakRow < 0) breakRow = 0;
  if (breakRow < 0) return;
  w.order = (w.order + 1) % static_cast<int>(w.module->orders.size());
  if (jump >= 0) w.order = jump;
  w.pending = true;
  w.rowsToSkip = breakRow;
  w.wrapping = !loopJump;
}

void sequencerTick(Walk& w) {
  if (w.tickCountdown == 0) rowStart(w);
  // Cleared every tick and set again by channelStep, so rowEnd sees requests from the row's last
  // tick only.
  w.loopRequested = false;
  int tick = w.speed - w.tickCountdown;
  for (int c = 0; c < playedChannels; ++c) channelStep(w, c, tick);
  if (--w.tickCountdown == 0 && w.patternDelay == 0) rowEnd(w);
}

}  // namespace

SongPlayback playSong(const SongModule& module, double maxSeconds) {
  Walk w;
  w.module = &module;
  w.speed = module.speed;
  w.tempo = module.tempo;
  double fraction = 0;
  // An empty order list would lead to a modulo by zero, and speed 0 gives no ticks to count.
  if (module.orders.empty() || module.speed == 0) return w.result;
  for (w.event = 1; w.event < maxEvents && w.seconds < maxSeconds; ++w.event) {
    // Each event queues a pause of 1/n whole note at 255 quarter notes per
    // minute, n following the tempo with its fraction carried on.
    double value = w.tempo * 240.0 / 1275.0 + fraction;
    // Tempo 125 gives 23.53: a pause of 1/23, then 23.53 + 0.53 = 24.06 gives 1/24.
    if (value < 1)
      value = 1;
    else if (value > 64)
      value = 64;
    int pauseLength = static_cast<int>(value);
    fraction = value - pauseLength;
    sequencerTick(w);
    sequencerTick(w);
    w.seconds += 240.0 / (255.0 * pauseLength);
  }
  return w.result;
}
