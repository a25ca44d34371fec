/*
 * Runs the music engine on the simulated machine and records its FM register writes for tests to
 * count. SetUp starts the machine, resets the song tables and hooks the recorder in; startSong
 * then loads a module through a real file, and ticks or runClock moves the song on. The record is
 * one static vector that each fixture's writes member refers to, so it has to be emptied between
 * tests.
 */
#include "support/music_fixture.h"

#include <algorithm>
#include <fstream>

#include "music/music.h"
#include "music/sequencer.h"
#include "music/voice_output.h"
#include "platform/platform.h"
#include "platform/player.h"
#include "platform/start.h"
#include "platform/test_hooks.h"

std::vector<FmWrite>& recordedFmWrites() {
  static std::vector<FmWrite> record;
  return record;
}

namespace {
// A plain function has no fixture to write into, so it reaches the record through the shared
// static.
void recordWrite(int reg, int value) {
  recordedFmWrites().push_back({reg, value});
}
}  // namespace

S3mInstrument testInstrument(int base, int defaultVolume, long c2spd) {
  S3mInstrument ins;
  for (size_t k = 0; k < ins.adlib.size(); ++k) ins.adlib[k] = static_cast<uint8_t>(base + k);
  ins.defaultVolume = defaultVolume;
  ins.c2spd = c2spd;
  return ins;
}

S3mModule oneOrderModule(const std::vector<S3mCell>& cells, int speed) {
  S3mModule module;
  module.speed = speed;
  module.orders = {0};
  module.instruments = {testInstrument(0x10), testInstrument(0x40, 32)};
  module.patterns = {packPattern(cells)};
  return module;
}

void MusicTest::SetUp() {
  SimOptions options;
  options.defaultKey = false;
  options.traceSink = &trace;
  platformStartSim(options, true);
  songTables = SongTables{};
  musicTickObserver = nullptr;
  writes.clear();
  // Hooked in last, so register writes made while the machine starts stay out of the record.
  setFmWriteObserver(recordWrite);
}

void MusicTest::TearDown() {
  // Unhooked before the machine stops, so that stopping it adds nothing to the record.
  setFmWriteObserver(nullptr);
  musicTickObserver = nullptr;
  platformStop();
}

std::string MusicTest::writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  folder.write(name, bytes);
  return folder.path + "/" + name;
}

std::string MusicTest::writeModule(const std::string& name, const S3mModule& module) {
  return writeBytes(name, buildS3m(module));
}

void MusicTest::startSong(const S3mModule& module) {
  songPath = writeModule("song.s3m", module);
  fillPeriodTable();
  loadModule(songPath.c_str());
  // Drops whatever loading wrote, so counts start with the song itself.
  writes.clear();
}

void MusicTest::ticks(int count) {
  // Calls the sequencer directly, without reading the clock as runClock does.
  for (int k = 0; k < count; ++k) sequencerTick();
}

int MusicTest::runClock(double seconds) {
  const auto eventsSoFar = [this] {
    int n = 0;
    for (size_t at = 0; (at = trace.find(" event\n", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  const int before = eventsSoFar();
  const float start = readClock();
  // The body is empty because reading the clock is what moves virtual time on and runs the events
  // due.
  while (readClock() - start < seconds) {
  }
  return eventsSoFar() - before;
}

int MusicTest::writesTo(int reg) const {
  return static_cast<int>(std::count_if(writes.begin(), writes.end(),
                                        [reg](const FmWrite& w) { return w.reg == reg; }));
}

int MusicTest::writesOf(int reg, int value) const {
  return static_cast<int>(std::count(writes.begin(), writes.end(), FmWrite{reg, value}));
}

void MusicTest::clearWrites() {
  writes.clear();
}

std::pair<int, int> MusicTest::frequencyRegisters(int voice) const {
  const unsigned char* regs = fmRegisters();
  return {regs[0xA0 + voice], regs[0xB0 + voice]};
}

std::pair<int, int> MusicTest::frequencyOf(int period, int instrument) {
  const size_t mark = writes.size();
  playNote(8, operatorOffset[8], period, instrument, 64);
  // Cuts off only what playNote added; earlier writes stay. The result is read from the chip's
  // registers, so it does not need the record.
  writes.resize(mark);
  return frequencyRegisters(8);
}
