// Files a user may replace, damage or craft: the picture files, which end
// the card with one line naming the file when they cannot be used, and the
// modules, which at worst leave the card without music. Whatever the bytes,
// nothing outside the files, the buffers and the tables is read or written
// (the asan build checks that).
//
// The engine's own tests hold the rest of the unsupported module input,
// each with its outcome: counts above the tables, more than 70 song
// instruments, parapointers with the top bit set or past the end
// (music_loader_tests); more than 30 effect instruments
// (music_engine_tests); instruments above 100, semitones 12 to 15, speed 0,
// jumps past the order list (music_sequencer_tests); no orders, markers
// only, patterns of length 0 or above 32,767, rows and entries past the
// pattern's bytes (music_pattern_tests).
// Test file labels: none
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "card/card.h"
#include "music/music.h"
#include "music/sequencer.h"
#include "platform/pc/files.h"
#include "platform/pc/machine.h"
#include "platform/player.h"
#include "platform/start.h"
#include "platform/test_hooks.h"
#include "support/card_fixture.h"
#include "support/music_fixture.h"

namespace {

namespace fs = std::filesystem;

const uint8_t plainColours[16][3] = {{8, 8, 8}};

// What may stand in a card file's place besides its bytes.
enum class Kind { bytes, absent, folder, pipe };

void place(const CardFolder& folder, const std::string& name, Kind kind,
           const std::vector<uint8_t>& bytes = {}) {
  const std::string path = folder.path + "/" + name;
  fs::remove_all(path);
  if (kind == Kind::bytes) folder.write(name, bytes);
  if (kind == Kind::folder) fs::create_directory(path);
  if (kind == Kind::pipe) {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  }
}

// A regular expression matching text as it stands.
std::string literally(const std::string& text) {
  std::string pattern;
  for (const char c : text) {
    if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

std::vector<uint8_t> band(int width, int height, int colour = 5) {
  static int fill;
  fill = colour;
  return bandFile(width, height, [](int, int) { return fill; });
}

// A band file whose length field n is set apart from what follows it.
std::vector<uint8_t> withLength(std::vector<uint8_t> file, long n) {
  file[5] = static_cast<uint8_t>(n & 0xFF);
  file[6] = static_cast<uint8_t>(n >> 8);
  return file;
}

TEST(BadPictureFiles, EndTheCardWithOneLineNamingTheFile) {
  struct Case {
    const char* file;
    Kind kind;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const std::vector<uint8_t> good = band(640, 200);
  std::vector<uint8_t> cut = good;
  cut.resize(1000);
  const std::vector<Case> cases = {
      {"image.pal", Kind::absent, {}, "image.pal: cannot open the palette file"},
      {"image.pal", Kind::folder, {}, "image.pal: cannot open the palette file"},
      {"image.pal", Kind::pipe, {}, "image.pal: cannot open the palette file"},
      {"image.pal", Kind::bytes, {}, "image.pal: palette file has 0 bytes, needs 118"},
      {"image.pal", Kind::bytes, std::vector<uint8_t>(117, 1),
       "image.pal: palette file has 117 bytes, needs 118"},
      {"screenh.dat", Kind::absent, {}, "screenh.dat: cannot open the picture band"},
      {"screenl.dat", Kind::pipe, {}, "screenl.dat: cannot open the picture band"},
      {"screenh.dat",
       Kind::bytes,
       {},
       "screenh.dat: picture band of 0 bytes is shorter than its 7-byte header"},
      {"screenl.dat", Kind::bytes, std::vector<uint8_t>(good.begin(), good.begin() + 6),
       "screenl.dat: picture band of 6 bytes is shorter than its 7-byte header"},
      {"screenh.dat", Kind::bytes, withLength(good, 64021),
       "screenh.dat: picture band of 64021 bytes does not fit the 64,020-byte picture buffer"},
      {"screenl.dat", Kind::bytes, withLength(good, 65535),
       "screenl.dat: picture band of 65535 bytes does not fit the 64,020-byte picture buffer"},
      {"screenl.dat", Kind::bytes, cut, "screenl.dat: picture band ends before its 64004 bytes"},
  };
  for (const Case& c : cases) {
    CardFolder folder;
    folder.writeCard(plainColours);
    place(folder, c.file, c.kind, c.bytes);
    EXPECT_EXIT(
        {
          platformStartSim(SimOptions{}, false);
          runCard(nullptr);
        },
        testing::ExitedWithCode(1), "^larktests: " + literally(c.message) + "\n$")
        << c.message;
  }
}

// Bands of any size within the buffer are drawn at their own size from
// their corner, clipped to the screen and to the bytes there are; the rest
// of the band stays colour 0.
TEST(BadPictureFiles, OddSizesDrawInsideTheirBand) {
  struct Probe {
    int x, y, colour;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> upper;
    std::vector<Probe> probes;
  };
  std::vector<uint8_t> spare = band(640, 200);
  spare.resize(spare.size() + 16, 0xFF);
  std::vector<uint8_t> tall = band(8, 1);
  tall[9] = 0xFF;  // header: 8 x 65,535 rows, one of them in the file
  tall[10] = 0xFF;
  const std::vector<Case> cases = {
      {"width 639", band(639, 200), {{638, 60, 5}, {639, 60, 0}, {638, 259, 5}}},
      {"one pixel", band(1, 1), {{0, 60, 5}, {1, 60, 0}, {0, 61, 0}}},
      {"odd width and height", band(333, 77), {{332, 136, 5}, {333, 60, 0}, {0, 137, 0}}},
      {"wider than the screen", band(700, 180), {{639, 60, 5}, {639, 239, 5}, {0, 240, 0}}},
      {"width 0", band(0, 200), {{0, 60, 0}, {0, 259, 0}}},
      {"height 0", band(640, 0), {{0, 60, 0}, {639, 259, 0}}},
      {"length 64,020, the whole buffer", withLength(spare, 64020), {{639, 259, 5}}},
      // Rows past the file's own come from the zeroed buffer and stop at the
      // screen's last row; the lower band is drawn over them.
      {"more rows than bytes", tall, {{7, 60, 5}, {0, 61, 0}, {8, 60, 0}}},
  };
  for (const Case& c : cases) {
    CardFolder folder;
    folder.writeCard(plainColours);
    folder.write("screenh.dat", c.upper);
    folder.write("screenl.dat", band(640, 200, 9));
    platformStartSim(SimOptions{}, false);
    loadPalette();
    drawPicture();
    for (const Probe& p : c.probes)
      EXPECT_EQ(machine.screen.pixels[p.y][p.x], p.colour) << c.what << " at " << p.x << "," << p.y;
    EXPECT_EQ(machine.screen.pixels[260][0], 9) << c.what;   // the lower band as it is
    EXPECT_EQ(machine.screen.pixels[460][0], 13) << c.what;  // the bottom band
    platformStop();
  }
}

// The lower band is drawn from the whole picture buffer: one whose file holds
// fewer rows than its header names shows the upper band's rows below its own
// (where the upper band, drawn first, shows the zeroed buffer).
TEST(BadPictureFiles, ShortLowerBandShowsTheUpperBandsRowsBelowItsOwn) {
  CardFolder folder;
  folder.writeCard(plainColours);
  folder.write("screenh.dat", band(640, 200, 5));
  constexpr size_t oneRow = 4 + 4 * 80;  // the block's size words, then four planes of a row
  std::vector<uint8_t> lower = band(640, 200, 9);
  lower.resize(7 + oneRow);
  folder.write("screenl.dat", withLength(lower, oneRow));
  platformStartSim(SimOptions{}, false);
  loadPalette();
  drawPicture();
  EXPECT_EQ(machine.screen.pixels[260][0], 9);    // the lower band's own row
  EXPECT_EQ(machine.screen.pixels[261][0], 5);    // then the upper band's bytes
  EXPECT_EQ(machine.screen.pixels[459][639], 5);  // to the band's last row
  platformStop();
}

// A larkcard run whose module files are missing or unusable shows the same
// card and ends normally; it only has no music.
int keyOns = 0;
void countKeyOns(int reg, int value) {
  if (reg >= 0xB0 && reg <= 0xB8 && (value & 0x20)) ++keyOns;
}

TEST(BadModuleFiles, CardRunsToItsEndWithoutMusic) {
  struct Case {
    const char* what;
    const char* file;
    Kind kind;
    std::vector<uint8_t> bytes;
    bool music;
  };
  const std::vector<uint8_t> song = buildS3m(oneOrderModule({{0, 0, s3mNote(4, 0), 1}}, 3));
  std::vector<uint8_t> noise(3000);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919 >> 3);
  const std::vector<Case> cases = {
      {"both modules", "effects.s3m", Kind::bytes, song, true},
      {"song absent", "adlib.s3m", Kind::absent, {}, false},
      {"song empty", "adlib.s3m", Kind::bytes, {}, false},
      {"song a folder", "adlib.s3m", Kind::folder, {}, false},
      {"song a pipe", "adlib.s3m", Kind::pipe, {}, false},
      {"effects absent", "effects.s3m", Kind::absent, {}, true},
      {"effects a pipe", "effects.s3m", Kind::pipe, {}, true},
      {"effects noise", "effects.s3m", Kind::bytes, noise, true},
  };
  for (const Case& c : cases) {
    CardFolder folder;
    folder.writeCard(plainColours);
    folder.write("adlib.s3m", song);
    folder.write("effects.s3m", song);
    place(folder, c.file, c.kind, c.bytes);
    std::string trace;
    SimOptions options;
    options.keyTimes = {2.0};
    options.traceSink = &trace;
    platformStartSim(options, true);
    keyOns = 0;
    setFmWriteObserver(countKeyOns);
    static const SoundSteps sound = {[] { return static_cast<int>(initSound()); }, loadModule,
                                     stopMusic};
    runCard(&sound);
    setFmWriteObserver(nullptr);
    platformStop();
    EXPECT_EQ(afterTime(splitLines(trace).back()), "mode text") << c.what;
    EXPECT_EQ(keyOns > 0, c.music) << c.what << ": " << keyOns << " notes";
  }
}

class BadModules : public MusicTest {
 protected:
  void TearDown() override {
    clearMemoryFiles();
    MusicTest::TearDown();
  }
  // The FM writes of a fresh load of bytes (held as a memory file) and ticks.
  std::vector<FmWrite> play(const std::vector<uint8_t>& bytes, int tickCount) {
    songTables = SongTables{};
    fillPeriodTable();
    putMemoryFile("m.s3m", std::string(bytes.begin(), bytes.end()));
    loadModule("m.s3m");
    clearWrites();
    ticks(tickCount);
    return writes;
  }
};

// A module with two patterns behind a marker, two instruments, and notes
// and effects on several channels, at speed 1: every tick plays a row.
S3mModule busyModule() {
  S3mModule module = oneOrderModule({{0, 0, s3mNote(4, 0), 1, 30, s3mCommand('D'), 0x04},
                                     {1, 5, s3mNote(6, 9), 2, -1, s3mCommand('H'), 0x48},
                                     {20, 1, s3mNote(3, 3), 1, -1, s3mCommand('E'), 0x10},
                                     {40, 2, s3mNote(2, 7), 2, 50},
                                     {63, 0, s3mNote(5, 0), 1, -1, s3mCommand('S'), 0xC1}},
                                    1);
  module.orders = {0, 254, 1, 0};
  module.patterns.push_back(packPattern({{0, 3, s3mNote(5, 5), 2, -1, s3mCommand('K'), 0x20},
                                         {30, 4, s3mNote(4, 11), 1, 64},
                                         {31, 4, 254, 0}}));
  return module;
}

// busyModule's layout: its pattern parapointers follow 4 orders and 2
// instrument parapointers; from here on a cut leaves the header, the order
// list and the parapointers whole.
constexpr size_t busyPointersEnd = 0x60 + 4 + 2 * 2 + 2 * 2;

// Where a module cut at length (at or past busyPointersEnd) stops counting:
// an entry of packed rows that the cut splits is lost whole (the row
// decoder drops it), so the zeros standing for the lost bytes start at its
// what-byte.
size_t lostFrom(const std::vector<uint8_t>& full, size_t length) {
  const auto word = [&full](size_t at) { return full[at] | (full[at + 1] << 8); };
  size_t from = length;
  for (size_t pattern = 0; pattern < 2; ++pattern) {
    const size_t base = 16 * static_cast<size_t>(word(busyPointersEnd - 4 + 2 * pattern));
    const size_t end = std::min({base + 2 + static_cast<size_t>(word(base)), full.size(), length});
    for (size_t pos = base + 2; pos < end;) {
      const int b = full[pos];
      const size_t size =
          b == 0 ? 1 : 1 + (b & 0x20 ? 2 : 0) + (b & 0x40 ? 1 : 0) + (b & 0x80 ? 2 : 0);
      if (pos + size > length) from = std::min(from, pos);
      pos += size;
    }
  }
  return from;
}

std::vector<uint8_t> zerosFrom(std::vector<uint8_t> bytes, size_t from) {
  std::fill(bytes.begin() + static_cast<long>(std::min(from, bytes.size())), bytes.end(), 0);
  return bytes;
}

// What a load puts in the song tables, as one list of numbers.
std::vector<long> loadedTables() {
  const SongTables& s = songTables;
  std::vector<long> values = {s.orderCount, s.instrumentCount, s.speed, s.tempo,
                              s.patternPointerBase};
  values.insert(values.end(), s.orderList, s.orderList + maxOrders + 1);
  for (int i = 0; i <= maxInstruments; ++i) {
    values.insert(values.end(), s.adlibParams[i], s.adlibParams[i] + adlibByteCount);
    values.push_back(s.instrumentTable[i].c2spd);
    values.push_back(s.instrumentTable[i].defaultVolume);
  }
  return values;
}

// A module cut at any length loads what a file with zeros past the cut
// would give, and keeps its music clock; cut to nothing it is no song. Once
// the header and parapointers are whole it also plays exactly like that
// file (an entry of packed rows split by the cut is lost whole).
TEST_F(BadModules, EveryPrefixPlaysLikeZerosPastTheCut) {
  const std::vector<uint8_t> full = buildS3m(busyModule());
  const int tickCount = 140;  // pattern 0, then into pattern 1
  EXPECT_GT(play(full, tickCount).size(), 100u);
  for (size_t length = 0; length <= full.size(); ++length) {
    const std::vector<uint8_t> prefix(full.begin(), full.begin() + static_cast<long>(length));
    const std::vector<FmWrite> cutWrites = play(prefix, tickCount);
    const std::vector<long> cutTables = loadedTables();
    EXPECT_EQ(songTables.songFileName.empty(), length == 0) << length;
    EXPECT_EQ(musicTick(), length > 0) << length;
    if (length == 0) continue;
    const bool whole = length >= busyPointersEnd;
    const std::vector<FmWrite> zeroWrites =
        play(zerosFrom(full, whole ? lostFrom(full, length) : length), tickCount);
    EXPECT_EQ(cutTables, loadedTables()) << length;
    if (whole) {
      EXPECT_EQ(cutWrites, zeroWrites) << length;
    }
    if (HasFailure()) break;
  }
}

// The song file cut short or removed while it plays: the held pattern plays
// on, and every later fetch finds what a file with zeros past the cut would
// hold (nothing at all once it is gone). The music clock goes on.
TEST_F(BadModules, FileCutOrRemovedWhilePlayingPlaysLikeZerosPastTheCut) {
  const std::vector<uint8_t> full = buildS3m(busyModule());
  const long firstPattern = 16L * (full[busyPointersEnd - 4] | (full[busyPointersEnd - 3] << 8));
  const long secondPattern = 16L * (full[busyPointersEnd - 2] | (full[busyPointersEnd - 1] << 8));
  struct Case {
    const char* what;
    long keep;  // bytes left; -1: the file is removed
  };
  const std::vector<Case> cases = {
      {"removed", -1},
      {"emptied", 0},
      {"cut inside the instruments", static_cast<long>(busyPointersEnd) + 0x30},
      {"cut inside the held pattern", firstPattern + 40},
      {"cut inside the next pattern", secondPattern + 20},
      {"cut before the next pattern", secondPattern - 1},
  };
  const auto uncut = [this] {
    songTables = SongTables{};
    startSong(busyModule());
    ticks(10);
    clearWrites();
    ticks(200);
    return writes;
  }();
  for (const Case& c : cases) {
    const auto run = [&](bool zeroFill) {
      songTables = SongTables{};
      startSong(busyModule());
      ticks(10);
      if (!zeroFill && c.keep < 0) {
        fs::remove(songPath);
      } else if (!zeroFill) {
        writeBytes("song.s3m", std::vector<uint8_t>(full.begin(), full.begin() + c.keep));
      } else {
        const size_t keep = static_cast<size_t>(std::max(c.keep, 0L));
        writeBytes("song.s3m",
                   zerosFrom(full, keep < busyPointersEnd ? keep : lostFrom(full, keep)));
      }
      clearWrites();
      ticks(200);  // the rest of pattern 0, pattern 1, pattern 0 again
      return writes;
    };
    const std::vector<FmWrite> changed = run(false);
    EXPECT_TRUE(musicTick()) << c.what;
    EXPECT_NE(changed, uncut) << c.what;  // the notes past the cut are gone
    EXPECT_EQ(changed, run(true)) << c.what;
  }
}

}  // namespace
