// Tests of the song tools: the module writer, the score compiler and its
// errors, the playback on the engine, s3mdump, and the committed song and effects modules.
// Test file labels: none
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/card_fixture.h"
#include "support/program_run.h"
#include "tools/song/engine_playback.h"
#include "tools/song/s3m_writer.h"
#include "tools/song/score.h"

namespace {

const std::string assets = LARK_ASSETS;

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

unsigned word(const std::vector<uint8_t>& b, size_t at) {
  return b.at(at) | b.at(at + 1) << 8;
}

// The module of a score that must compile; a fault fails the test.
SongModule compiled(const std::string& text) {
  try {
    return compileScore(text, "t.score", ".").module;
  } catch (const ScoreError& e) {
    ADD_FAILURE() << formatScoreError(e);
  }
  return {};
}

std::string compileError(const std::string& text) {
  try {
    compileScore(text, "t.score", ".");
  } catch (const ScoreError& e) {
    return formatScoreError(e);
  }
  return "compiled";
}

// One instrument and one channel: what every small score below starts with.
const std::string prelude =
    "speed 3\n"
    "tempo 150\n"
    "instrument lead \"Lead\"\n"
    "  mod mult=2 ksl=1 tl=33 ar=15 dr=4 sl=3 rr=5 eg vib\n"
    "  car mult=1 tl=2 ar=14 dr=2 sl=1 rr=6 am ksr\n"
    "  feedback 5\n"
    "  connection add\n"
    "  volume 50\n"
    "end\n"
    "channel 0 lead lead\n"
    "channel 2 bass lead\n";

// ---------------------------------------------------------------------------
// A tiny score, byte for byte. Its 16 rows (section a twice) make one
// pattern; the song's last row gets the jump back to order 0.

const std::string tinyText = prelude +
                             "bar 4\n"
                             "section a\n"
                             "  lead: | C-4:2v32~H24 -:1 off:1 | D#5:4 |\n"
                             "  bass: | -:4 | -:3 Bb1@lead=SD2 |\n"
                             "  ctl:  | T60:4 | -:4 |\n"
                             "end\n"
                             "order a a\n";

class TinyScore : public ::testing::Test {
 protected:
  void SetUp() override { file = writeS3m(compiled(tinyText)); }
  std::vector<uint8_t> file;
};

TEST_F(TinyScore, HeaderFields) {
  EXPECT_EQ(file[0x1C], 0x1A);
  EXPECT_EQ(file[0x1D], 16);
  EXPECT_EQ(word(file, 0x20), 2u);  // one order, padded to an even count
  EXPECT_EQ(word(file, 0x22), 1u);
  EXPECT_EQ(word(file, 0x24), 1u);
  EXPECT_EQ(word(file, 0x28), 0x1320u);
  EXPECT_EQ(std::string(file.begin() + 0x2C, file.begin() + 0x30), "SCRM");
  EXPECT_EQ(file[0x31], 3);
  EXPECT_EQ(file[0x32], 150);
  EXPECT_EQ(file[0x40], 16);   // AdLib melody channel 0
  EXPECT_EQ(file[0x41], 255);  // not declared
  EXPECT_EQ(file[0x42], 18);
  EXPECT_EQ(file[0x49], 255);  // channel 9 never sounds
  EXPECT_EQ(file[0x60], 0);
  EXPECT_EQ(file[0x61], 255);
  EXPECT_EQ(file.size() % 16, 0u);
}

TEST_F(TinyScore, InstrumentHeader) {
  size_t base = word(file, 0x62) * 16;  // the instrument parapointer follows the orders
  ASSERT_GE(base, 0x70u);
  EXPECT_EQ(file[base], 2);  // AdLib melody
  EXPECT_EQ(std::string(file.begin() + base + 1, file.begin() + base + 5), "lead");
  // 20h 23h 40h 43h 60h 63h 80h 83h E0h E3h C0h, unused
  const uint8_t adlib[12] = {0x62, 0x91, 0x61, 0x02, 0xF4, 0xE2,
                             0x35, 0x16, 0x00, 0x00, 0x0B, 0x00};
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(file[base + 0x10 + i], adlib[i]) << "byte " << i;
  EXPECT_EQ(file[base + 0x1C], 50);
  EXPECT_EQ(word(file, base + 0x20), 8363u);
  EXPECT_EQ(std::string(file.begin() + base + 0x30, file.begin() + base + 0x34), "Lead");
  EXPECT_EQ(std::string(file.begin() + base + 0x4C, file.begin() + base + 0x50), "SCRI");
}

TEST_F(TinyScore, PackedPattern) {
  // what-byte: channel | 20h note+instrument | 40h volume | 80h command+info
  const std::vector<uint8_t> pass = {
      0xE0, 0x40, 0x01, 0x20, 0x08, 0x24, 0x82, 0x14, 0x60, 0x00,  // C-4 1 v32 H24, T60
      0x80, 0x08, 0x24, 0x00,                                      // H24 again
      0x00,                                                        //
      0x20, 0xFE, 0x00, 0x00,                                      // note off
      0x20, 0x53, 0x01, 0x00,                                      // D#5
      0x00, 0x00,                                                  //
  };
  const std::vector<uint8_t> lastRow = {0xA2, 0x1A, 0x01, 0x13, 0xD2, 0x00};  // Bb1 SD2
  std::vector<uint8_t> expected = pass;
  expected.insert(expected.end(), lastRow.begin(), lastRow.end());
  expected.insert(expected.end(), pass.begin(), pass.end());
  expected.insert(expected.end(), {0x80, 0x02, 0x00});  // B00 on the free channel 0
  expected.insert(expected.end(), lastRow.begin(), lastRow.end());
  expected.insert(expected.end(), 48, 0x00);  // rows 16-63 empty

  size_t base = word(file, 0x64) * 16;
  ASSERT_EQ(base % 16, 0u);
  ASSERT_EQ(word(file, base), expected.size() + 2);  // the length counts its own field
  std::vector<uint8_t> packed(file.begin() + base + 2, file.begin() + base + 2 + expected.size());
  EXPECT_EQ(packed, expected);
  EXPECT_LE(base + 2 + word(file, base), file.size());  // a reader taking L bytes stays inside
}

TEST(ScoreCompiler, IdenticalPatternsAreStoredOnce) {
  std::string text = prelude +
                     "section a\n"
                     "  lead: | C-5:16 | C-5:16 | C-5:16 | C-5:16 |\n"
                     "end\n"
                     "section b\n"
                     "  lead: | D-5:16 | D-5:16 | D-5:16 | D-5:16 |\n"
                     "end\n"
                     "order a a b a\n";
  SongModule m = compiled(text);
  // The last pattern differs from the first: it carries the jump back.
  EXPECT_EQ(m.orders, (std::vector<uint8_t>{0, 0, 1, 2}));
  EXPECT_EQ(m.patterns.size(), 3u);
}

// ---------------------------------------------------------------------------
// Faults in a score name their line.

TEST(ScoreCompiler, ErrorsNameTheLine) {
  const std::string song = prelude + "section a\n";  // the section opens on line 12
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"speed 0\n", "t.score:1: speed must be 1-255, got '0'"},
      {"tempo 96\nfoo 3\n", "t.score:2: unknown statement 'foo'"},
      {"title \"x\n", "t.score:1: unterminated quoted text"},
      {"instrument x\n  mod mult=1 tl=0 ar=1 dr=1 sl=1\n", "t.score:2: operator needs mult"},
      {"instrument x\n  mod mult=16 tl=0 ar=1 dr=1 sl=1 rr=1\n", "t.score:2: mult must be 0-15"},
      {"instrument x\n  car mult=1 tl=0 ar=1 dr=1 sl=1 rr=1\nend\n",
       "t.score:1: instrument needs a 'mod' and a 'car' line"},
      {"channel 9 x\n", "t.score:1: channel must be 0-8, got '9'"},
      {prelude + "channel 4 lead\n", "t.score:12: channel or track declared twice"},
      {song + "  lead: | C-5:15 |\nend\norder a\n", "t.score:13: bar has 15 rows, expected 16"},
      {song + "  lead: | H-5:16 |\nend\norder a\n", "t.score:13: bad note 'H-5'"},
      {song + "  lead: | Cb4:16 |\nend\norder a\n", "t.score:13: note 'Cb4' leaves its octave"},
      {song + "  lead: | G-7:16 |\nend\norder a\n",
       "t.score:13: note 'G-7' is out of the synthesiser's range"},
      {song + "  lead: | C-5:16v65 |\nend\norder a\n", "t.score:13: volume must be 0-64"},
      {song + "  lead: | C-5:16@organ |\nend\norder a\n", "t.score:13: unknown instrument 'organ'"},
      {song + "  lead: | C-5:16=Q00 |\nend\norder a\n",
       "t.score:13: command 'Q00' is not allowed in a track"},
      {song + "  lead: | C-5:16=EF2 |\nend\norder a\n",
       "t.score:13: command 'EF2' is not allowed in a track"},
      {song + "  lead: | C-5:16=H1 |\nend\norder a\n", "t.score:13: bad command 'H1'"},
      {song + "  lead: | C-5:16=SD2~H24 |\nend\norder a\n", "t.score:13: two commands on one row"},
      {song + "  lead: | C-5:16x |\nend\norder a\n", "t.score:13: unexpected 'x'"},
      {song + "  drums: | C-5:16 |\nend\norder a\n", "t.score:13: unknown track 'drums'"},
      {song + "  ctl: | B00:16 |\nend\norder a\n",
       "t.score:13: command 'B00' is not allowed in the ctl track"},
      {song + "  lead: | C-5:16 |\n  bass: | C-3:16 | C-3:16 |\nend\norder a\n",
       "t.score:15: tracks of section 'a' differ in length"},
      {song + "  lead: | C-5:16 | C-5:8\nend\norder a\n", "t.score:14: tracks of section 'a'"},
      {song + "  lead: | C-5:16 |\n", "t.score:12: section without 'end'"},
      {song + "  lead: | C-5:16 |\nend\norder a b\n", "t.score:15: unknown section 'b'"},
      {song + "  lead: | C-5:16 |\nend\n", "t.score: the song has no 'order'"},
      {song + "  ctl: | -:4 SB1:12 |\n  lead: | C-5:16 |\nend\norder a\n",
       "t.score:13: pattern loop end without its start in the same pattern"},
      {song + "  lead: | C-5:8~H24 off:8 |\nend\norder a\n",
       "t.score:13: note off right after a vibrato is undone"},
      {song + "  lead: | off:8 C-5:8~H24 |\nend\norder a\n",  // the last row precedes the first
       "t.score:13: note off right after a vibrato is undone"},
      {"bank\nchannel 0 x\n", "t.score: an instrument bank holds no music"},
      {"effects \"missing.score\"\n", "./missing.score: No such file or directory"},
  };
  for (const auto& [text, error] : cases) {
    std::string got = compileError(text);
    EXPECT_EQ(got.substr(0, error.size()), error) << text;
  }
}

// A pattern delay goes where no note below it is struck twice; the other
// song-wide commands take the highest free channel.
TEST(ScoreCompiler, SongWideCommandPlacement) {
  auto row0 = [](const std::string& cells) {
    std::string text = prelude + "section a\n" + cells + "end\norder a\n";
    SongModule m = compiled(text);
    const auto& row = m.patterns.at(0).cells[0];
    return std::vector<SongCell>(row, row + playedChannels);
  };
  auto cells = row0("  lead: | C-5:16 |\n  bass: | C-3:16 |\n  ctl: | SE2,T60:16 |\n");
  EXPECT_EQ(cells[0].command, 19);  // SE on the lowest channel: none strikes before it
  EXPECT_EQ(cells[0].info, 0xE2);
  EXPECT_EQ(cells[2].command, 20);  // T on the highest free one
  cells = row0("  lead: | -:16 |\n  bass: | C-3:16=SD1 |\n  ctl: | SE2:16 |\n");
  EXPECT_EQ(cells[0].command, 19);
  EXPECT_EQ(cells[2].command, 19);  // the note delay stays
  EXPECT_EQ(cells[2].info, 0xD1);
  EXPECT_EQ(compileError(prelude + "section a\n  lead: | C-5:16=SD1 |\n  ctl: | SE2:16 |\nend\n"
                                   "order a\n")
                .substr(0, 60),
            "t.score:14: no free command slot for a song-wide command");
}

// ---------------------------------------------------------------------------
// The playback on the card's engine.

TEST(SongPlayback, LoopsAfterItsRowsAndCountsRepeats) {
  // Speed 3 at tempo 150: 64 rows of 3 ticks are 96 events; rows 0-15 play
  // twice (SB0 ... SB1), so the song is back at its start in event 121.
  std::string text = prelude +
                     "section a\n"
                     "  lead: | C-5:16 | D-5:16 | E-5:16 | F-5:16 |\n"
                     "  ctl:  | SB0:15 SB1 | -:16 | -:16 | -:16 |\n"
                     "end\n"
                     "order a\n";
  SongPlayback play = playSong(compiled(text), 60);
  EXPECT_EQ(play.loopEvent, 121);
  ASSERT_GE(play.notes.size(), 6u);
  const uint8_t firstNotes[5] = {0x50, 0x50, 0x52, 0x54, 0x55};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(play.notes[i].note, firstNotes[i]) << i;
  EXPECT_EQ(play.notes[1].event, 25);  // 16 rows of 3 ticks after the first
  EXPECT_EQ(play.notes[5].event, 121);
  // tempo 150 queues pauses of 28 and 29 sixty-fourths of... 1/n notes: n
  // alternates around 28.2, each pause 240 / (255 n) seconds.
  EXPECT_NEAR(play.loopSeconds, 120 * 240.0 / (255.0 * 28.235), 0.01);
}

TEST(SongPlayback, DelayedRowsAndDelayedNotes) {
  // SE2 on channel 2 repeats row 0 twice more: channel 0, processed before
  // it, strikes again on the second pass, channel 4 after it does not. SD5
  // at speed 3 is never struck; SD2 strikes on tick 2, in the second event.
  SongModule m;
  m.speed = 3;
  m.orders = {0};
  m.instruments.resize(1);
  m.patterns.resize(1);
  auto& row0 = m.patterns[0].cells[0];
  row0[0] = {0x50, 1, noVolume, 0, 0};
  row0[2] = {noNote, 0, noVolume, 19, 0xE2};
  row0[4] = {0x30, 1, noVolume, 0, 0};
  m.patterns[0].cells[1][0] = {0x52, 1, noVolume, 19, 0xD5};
  m.patterns[0].cells[2][4] = {0x32, 1, noVolume, 19, 0xD2};
  SongPlayback play = playSong(m, 20);
  std::vector<int> channel0, channel4;
  for (const StruckNote& n : play.notes)
    if (n.event < play.loopEvent) (n.channel == 0 ? channel0 : channel4).push_back(n.event);
  // Rows 0 (three passes of 3 ticks: events 1-5), 1 (never struck), 2 at tick 2.
  EXPECT_EQ(channel0, (std::vector<int>{1, 2}));
  EXPECT_EQ(channel4, (std::vector<int>{1, 8}));
  EXPECT_EQ(play.loopEvent, (64 + 2) * 3 / 2 + 1);
}

// The playback is the card's: cells the player reads in its own way are
// played that way (A takes effect on its own row, A00 keeps the speed, an
// instrument above 100 names none).
TEST(SongPlayback, OddCellsPlayAsTheCardPlaysThem) {
  struct Case {
    const char* what;
    SongCell cell;
    int loopEvent;
    size_t struck;
  };
  const std::vector<Case> cases = {
      {"plain note", {0x50, 1, noVolume, 0, 0}, 64 * 3 / 2 + 1, 1},
      {"A00", {0x50, 1, noVolume, command::setSpeed, 0}, 64 * 3 / 2 + 1, 1},
      {"A06", {0x50, 1, noVolume, command::setSpeed, 6}, 64 * 6 / 2 + 1, 1},
      {"instrument 101", {0x50, 101, noVolume, 0, 0}, 64 * 3 / 2 + 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SongModule m;
    m.speed = 3;
    m.orders = {0};
    m.instruments.resize(1);
    m.patterns.resize(1);
    m.patterns[0].cells[0][0] = c.cell;
    const SongPlayback play = playSong(m, 20);
    EXPECT_EQ(play.loopEvent, c.loopEvent);
    size_t struck = 0;
    for (const StruckNote& n : play.notes) struck += n.event < play.loopEvent;
    EXPECT_EQ(struck, c.struck);
  }
}

// s3mdump shows rows as the engine decodes them (A00 is shown as it stands)
// and says how the engine plays the module.
TEST(S3mDump, RowsAndPlayingAsTheEngineHasThem) {
  SongModule m;
  m.speed = 3;
  m.orders = {0};
  m.instruments.resize(1);
  m.patterns.resize(1);
  m.patterns[0].cells[0][3] = {0x50, 1, 40, command::volumeSlide, 0x04};
  m.patterns[0].cells[1][0] = {noNote, 0, noVolume, command::setSpeed, 0};
  m.patterns[0].cells[2][8] = {noteOff, 0, noVolume, 0, 0};
  SongModule bank = m;
  bank.orders = {orderEndMarker};
  CardFolder folder;
  folder.write("song.s3m", writeS3m(m));
  folder.write("bank.s3m", writeS3m(bank));
  const ProgramResult song = runProgram(LARK_S3MDUMP, {"song.s3m", "--rows", "0"});
  ASSERT_EQ(song.exitCode, 0) << song.err;
  const std::vector<std::string> lines = splitLines(song.out);
  // 64 rows of 3 ticks are 96 events; at tempo 125 each lasts 1/23.53 of a
  // whole note at 255 quarter notes a minute, 0.04 s: 3.8 s in all.
  for (const char* expected :
       {"  00  3:C-5 01 v40 D04", "  01  0: A00", "  02  8:^^^ 00", "  03",
        "played: 1 notes, back at order 0, row 0 after 3.8 s (music event 97)"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << " in\n"
                                                                            << song.out;
  const ProgramResult silent = runProgram(LARK_S3MDUMP, {"bank.s3m"});
  ASSERT_EQ(silent.exitCode, 0) << silent.err;
  EXPECT_NE(silent.out.find("played: not at all"), std::string::npos) << silent.out;
}

// ---------------------------------------------------------------------------
// The committed modules: the card's own song, the effects bank, and the
// further songs made cards may play.

// A committed song: its score, its module, and the pitch classes (C = 0) of
// the key its melody keeps to.
struct SongCase {
  const char* name;
  const char* score;
  const char* module;
  std::set<int> key;
};
const std::set<int> gMajor = {0, 2, 4, 6, 7, 9, 11};
const SongCase songCases[] = {
    // F, and G (F# and B) for its last chorus.
    {"AuldLangSyne", "song.score", "adlib.s3m", {0, 2, 4, 5, 6, 7, 9, 10, 11}},
    {"JingleBells", "jingle-bells.score", "jingle-bells.s3m", gMajor},
    {"MerryChristmas", "merry-christmas.score", "merry-christmas.s3m", gMajor},
    {"JasmineFlower", "jasmine-flower.score", "jasmine-flower.s3m", {0, 2, 5, 7, 9}},
};

const CompiledScore& bankScore() {
  static const CompiledScore bank = compileScoreFile(assets + "/src/effects.score");
  return bank;
}

class CommittedSong : public ::testing::TestWithParam<SongCase> {
 protected:
  // Compiled once per score for the whole run.
  const CompiledScore& score() const {
    static std::map<std::string, CompiledScore> compiled;
    const std::string file = GetParam().score;
    if (!compiled.count(file)) compiled[file] = compileScoreFile(assets + "/src/" + file);
    return compiled[file];
  }
};

TEST_P(CommittedSong, FilesEqualAFreshBuild) {
  // Compared as a whole: a difference means the scores changed without
  // "cmake --build build --target song-assets".
  EXPECT_TRUE(readBytes(assets + "/" + GetParam().module) == writeS3m(score().module));
  EXPECT_TRUE(readBytes(assets + "/effects.s3m") == writeS3m(bankScore().module));
}

TEST(CommittedBank, NeverPlaysAndFitsAboveTheSongs) {
  const CompiledScore& bank = bankScore();
  EXPECT_TRUE(bank.bank);
  ASSERT_FALSE(bank.module.orders.empty());
  EXPECT_EQ(bank.module.orders[0], 255);
  EXPECT_EQ(playSong(bank.module, 10).events, 0);  // the engine plays none of it
  EXPECT_LE(bank.module.instruments.size(), 30u);
  for (const SongCase& c : songCases)
    EXPECT_LE(compileScoreFile(assets + "/src/" + c.score).module.instruments.size(), 70u);
}

TEST(CommittedBank, TheCardsSongPlaysEveryBankInstrument) {
  const CompiledScore song = compileScoreFile(assets + "/src/song.score");
  const CompiledScore& bank = bankScore();
  std::set<int> used;
  for (const SongPattern& p : song.module.patterns)
    for (const auto& row : p.cells)
      for (const SongCell& cell : row) used.insert(cell.instrument);
  for (size_t i = 1; i <= bank.module.instruments.size(); ++i)
    EXPECT_TRUE(used.count(70 + static_cast<int>(i))) << bank.module.instruments[i - 1].name;
  EXPECT_LE(*used.rbegin(), 70 + static_cast<int>(bank.module.instruments.size()));
}

TEST_P(CommittedSong, NotesAndChannelsSuitThePlayer) {
  const SongModule& m = score().module;
  EXPECT_GE(m.speed, 1);
  for (const SongPattern& p : m.patterns)
    for (const auto& row : p.cells)
      for (int c = 0; c < channelCount; ++c) {
        const SongCell& cell = row[c];
        bool empty = cell.note == noNote && cell.instrument == 0 && cell.volume == noVolume &&
                     cell.command == 0;
        EXPECT_TRUE(c < playedChannels || empty) << "channel " << c;
        if (cell.note < noteOff) {
          EXPECT_LE(cell.note & 15, 11);
          unsigned c2spd = cell.instrument > 70
                               ? bankScore().module.instruments.at(cell.instrument - 71u).c2spd
                               : m.instruments.at(cell.instrument - 1u).c2spd;
          long period = notePeriodFor(cell.note, c2spd);
          EXPECT_GT(period, 143) << "note " << int{cell.note};
          EXPECT_LT(period, 32768);
        }
        EXPECT_TRUE(cell.command != 1 || cell.info >= 1);  // speed 0 would stop the song
        EXPECT_TRUE(cell.volume == noVolume || cell.volume <= 64);
      }
}

TEST_P(CommittedSong, LoopsSeamlesslyWithinTwoMinutes) {
  const CompiledScore& song = score();
  SongPlayback play = playSong(song.module, 300);
  EXPECT_GE(play.loopSeconds, 60.0);
  EXPECT_LE(play.loopSeconds, 120.0);
  // Order 0, row 0 sets speed and tempo again, so every pass sounds alike.
  const auto& row0 = song.module.patterns.at(song.module.orders.at(0)).cells[0];
  bool speed = false, tempo = false;
  for (int c = 0; c < playedChannels; ++c) {
    speed = speed || row0[c].command == 1;
    tempo = tempo || (row0[c].command == 20 && row0[c].info == song.module.tempo);
  }
  EXPECT_TRUE(speed && tempo);
}

// Channel 0 plays the tune and nothing else, with a lead instrument, in the
// tune's range and its key.
TEST_P(CommittedSong, ChannelZeroIsTheMelody) {
  const CompiledScore& song = score();
  EXPECT_EQ(song.channelNames[0], "lead");
  std::set<int> leads;
  for (size_t i = 0; i < song.module.instruments.size(); ++i)
    if (song.module.instruments[i].fileName == "flute" ||
        song.module.instruments[i].fileName == "brass")
      leads.insert(static_cast<int>(i + 1));
  SongPlayback play = playSong(song.module, 120);
  int melody = 0;
  for (const StruckNote& n : play.notes) {
    if (n.channel != 0 || n.event >= play.loopEvent) continue;
    ++melody;
    EXPECT_TRUE(leads.count(n.instrument)) << "event " << n.event;
    EXPECT_GE(n.note, 0x50);  // C-5 to G-6: the tune's range
    EXPECT_LE(n.note, 0x67);
    EXPECT_TRUE(GetParam().key.count(n.note & 15))
        << "event " << n.event << ": note " << std::hex << int{n.note};
  }
  EXPECT_GT(melody, 0);
}

INSTANTIATE_TEST_SUITE_P(Songs, CommittedSong, ::testing::ValuesIn(songCases),
                         [](const auto& song) { return std::string(song.param.name); });

}  // namespace
