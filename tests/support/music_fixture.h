// music_fixture.h - the music engine on the simulated machine with an FM
// chip: fresh song tables, every FM register write recorded, modules written
// into a temporary folder that is the current directory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/card_fixture.h"
#include "support/s3m_builder.h"

struct FmWrite {
  int reg;
  int value;
  bool operator==(const FmWrite&) const = default;
};

// Every FM register write that reached the chip since the last clear.
std::vector<FmWrite>& recordedFmWrites();

class MusicTest : public ::testing::Test {
 protected:
  MusicTest() : writes(recordedFmWrites()) {}
  void SetUp() override;
  void TearDown() override;

  // Writes the module as name in the test folder; returns its full path.
  std::string writeModule(const std::string& name, const S3mModule& module);
  std::string writeBytes(const std::string& name, const std::vector<uint8_t>& bytes);
  // Fills the period table (the engine's started state) and loads module as
  // the song; the recorded writes start empty.
  void startSong(const S3mModule& module);
  void ticks(int count);
  // Reads the clock until seconds of virtual time have passed, delivering
  // any music events that fall due; returns how many were delivered.
  int runClock(double seconds);

  // Writes to reg since the last clear, and writes of value to reg.
  int writesTo(int reg) const;
  int writesOf(int reg, int value) const;
  // Key-off writes of voice v: one per release, that is per struck note.
  int releases(int voice) const { return writesOf(0xB0 + voice, 0); }
  void clearWrites();
  // The F-number and block registers (A0h, B0h) a playNote of period leaves,
  // measured on voice 8 (left so) and kept out of the record.
  std::pair<int, int> frequencyOf(int period, int instrument);
  std::pair<int, int> frequencyRegisters(int voice) const;

  std::vector<FmWrite>& writes;
  std::string trace;
  CardFolder folder;
  std::string songPath;
};

// An instrument with recognisable bytes (byte k = base + k) and its c2spd.
S3mInstrument testInstrument(int base, int defaultVolume = 64, long c2spd = 8363);
// A module of one pattern with the given cells, order list {0}.
S3mModule oneOrderModule(const std::vector<S3mCell>& cells, int speed = 6);
