// The player run as a program: its options and errors, its music log, a
// music log against the reviewed one in tests/golden, and the live sound
// through an audio driver that writes to a file against the rendered WAV.
// Test file labels: none
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/card_fixture.h"
#include "support/player_song.h"
#include "support/program_run.h"

namespace {

const std::string larkplay = programPath("larkplay");

// A folder with the player's song as song.s3m and its effects.s3m.
struct SongFolder : CardFolder {
  SongFolder() {
    write("song.s3m", buildS3m(playerSong()));
    write("effects.s3m", buildS3m(playerEffects()));
  }
};

std::vector<std::string> logLines(const std::string& path) {
  return splitLines(readText(path));
}

std::vector<std::string> eventLines(const std::vector<std::string>& log) {
  std::vector<std::string> events;
  std::copy_if(log.begin(), log.end(), std::back_inserter(events),
               [](const std::string& line) { return line.rfind("E ", 0) == 0; });
  return events;
}

TEST(Larkplay, HelpListsTheOptions) {
  const ProgramResult run = runProgram(larkplay, {"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.rfind("Usage: larkplay SONG.s3m", 0), 0u) << run.out;
  for (const char* option : {"--wav", "--seconds", "--events", "--effects", "--fm-log", "--once",
                             "song's end", "sine wave", "note-off"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  EXPECT_EQ(run.err, "");
}

// The instrument type bytes of a module built by buildS3m set to type.
std::vector<uint8_t> withInstrumentType(std::vector<uint8_t> file, uint8_t type) {
  const size_t orders = file[0x20] | file[0x21] << 8, instruments = file[0x22] | file[0x23] << 8;
  for (size_t i = 0; i < instruments; ++i) {
    const size_t at = 0x60 + orders + 2 * i;
    file[16 * static_cast<size_t>(file[at] | file[at + 1] << 8)] = type;
  }
  return file;
}

// Faults end the player with one line: status 1 for a file or device that
// fails, 2 for a wrong command line; no WAV file is left by either.
TEST(Larkplay, FaultsEndWithOneLine) {
  SongFolder folder;
  S3mModule endOnly = playerSong();
  endOnly.orders = {255, 0};
  folder.write("end.s3m", buildS3m(endOnly));
  std::vector<uint8_t> notS3m = buildS3m(playerSong());
  notS3m[0x2C] = 'X';
  folder.write("other.s3m", notS3m);
  folder.write("short.s3m", std::vector<uint8_t>(50, 0));
  const std::vector<uint8_t> song = buildS3m(playerSong());
  folder.write("cut.s3m", std::vector<uint8_t>(song.begin(), song.begin() + song.size() / 2));
  folder.write("samples.s3m", withInstrumentType(song, 1));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"gone.s3m"}, 1, "larkplay: cannot open gone.s3m: No such file or directory\n"},
      {{"other.s3m"}, 1, "larkplay: other.s3m is not an S3M module\n"},
      {{"short.s3m"}, 1, "larkplay: short.s3m is not an S3M module\n"},
      {{"end.s3m"}, 1, "larkplay: nothing to play in end.s3m: its first order is the end marker\n"},
      {{"cut.s3m"},
       1,
       "larkplay: cut.s3m is cut short or damaged: its instruments or patterns lie past its "
       "end\n"},
      {{"samples.s3m"},
       1,
       "larkplay: samples.s3m has no AdLib instruments (sample instruments are not played)\n"},
      {{"song.s3m", "--effects", "gone.s3m"},
       1,
       "larkplay: cannot open gone.s3m: No such file or directory\n"},
      {{"song.s3m", "--effects", "other.s3m"}, 1, "larkplay: other.s3m is not an S3M module\n"},
      {{"song.s3m", "--fm-log", "/nonexistent/log"},
       1,
       "larkplay: cannot write /nonexistent/log: No such file or directory\n"},
      {{"song.s3m", "--wav", "/nonexistent/out.wav"},
       1,
       "larkplay: cannot write /nonexistent/out.wav: No such file or directory\n"},
      {{}, 2, "larkplay: no song given (try --help)\n"},
      {{"song.s3m", "--loud"}, 2, "larkplay: unknown option --loud (try --help)\n"},
      {{"song.s3m", "--seconds", "ten"}, 2, "larkplay: --seconds needs a number (try --help)\n"},
      {{"song.s3m", "--seconds=-1"},
       2,
       "larkplay: --seconds needs a number from 0 to 86400 (try --help)\n"},
      {{"song.s3m", "--events"},
       2,
       "larkplay: --events needs a whole number of at least 0 (try --help)\n"},
      {{"song.s3m", "--events", "2.5"},
       2,
       "larkplay: --events needs a whole number of at least 0 (try --help)\n"},
      {{"song.s3m", "--once=yes"}, 2, "larkplay: --once takes no value (try --help)\n"},
      {{"song.s3m", "song.s3m"}, 2, "larkplay: one song at a time (try --help)\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--wav", "out.wav", "--seconds", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult run = runProgram(larkplay, args);
    EXPECT_EQ(run.exitCode, c.status) << c.message;
    EXPECT_EQ(run.err, c.message);
    EXPECT_FALSE(std::ifstream("out.wav")) << c.message;
  }
  // Without an audio device the player has nothing to play on: one line.
  const ProgramResult run = runProgram(larkplay, {"song.s3m"}, {"SDL_AUDIODRIVER=nosuch"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "larkplay: no sound: cannot open an audio device (Audio target 'nosuch' not "
            "available)\n");
}

// Playing live (SDL's dummy audio device), the player runs until it is
// stopped: SIGTERM ends it with status 130 after the music it played.
// Test labels: threads
TEST(Larkplay, StoppedByASignalEndsWith130) {
  SongFolder folder;
  const ProgramResult run =
      runProgram(larkplay, {"song.s3m", "--fm-log", "fm.log"}, {"SDL_AUDIODRIVER=dummy"}, 1.0);
  EXPECT_EQ(run.exitCode, 130) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_GT(eventLines(logLines("fm.log")).size(), 20u);
}

// The pause of 1/n whole note at tempo 255, in seconds.
double pauseSeconds(int n) {
  return 240.0 / (255.0 * n);
}

// N and P of an event line "E N P".
std::pair<long, int> eventFields(const std::string& line) {
  long n = 0;
  int p = 0;
  std::sscanf(line.c_str(), "E %ld %d", &n, &p);
  return {n, p};
}

TEST(Larkplay, EventsStopsAfterThatManyAndTheLogKeepsItsFormat) {
  SongFolder folder;
  for (const int wanted : {1, 7, 60}) {
    SCOPED_TRACE(wanted);
    const ProgramResult run = runProgram(larkplay, {"song.s3m", "--wav", "out.wav", "--events",
                                                    std::to_string(wanted), "--fm-log", "fm.log"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto log = logLines("fm.log");
    const std::regex write("W [0-9a-f]{2} [0-9a-f]{2}");
    const std::regex event("E [1-9][0-9]* [1-9][0-9]?");
    for (const std::string& line : log)
      ASSERT_TRUE(std::regex_match(line, write) || std::regex_match(line, event)) << line;
    const auto events = eventLines(log);
    ASSERT_EQ(events.size(), static_cast<size_t>(wanted));
    // Numbered from 1; the audio ends where the next event would come: the
    // first pause (1/64) and the pauses of the events.
    double seconds = pauseSeconds(64);
    for (size_t k = 0; k < events.size(); ++k) {
      const auto [n, pause] = eventFields(events[k]);
      EXPECT_EQ(n, static_cast<long>(k + 1));
      seconds += pauseSeconds(pause);
    }
    EXPECT_EQ(static_cast<long>(readWavSamples("out.wav").size()), std::lround(seconds * 49716));
  }
}

// A render of any length of music ends, however the length falls between two
// samples, and holds that length rounded to the nearest whole sample.
TEST(Larkplay, SecondsBetweenSamplesStillEnd) {
  SongFolder folder;
  for (const double seconds : {0.5, 0.50001, 0.123456789, 0.2, 2.4, 1.299, 7.77, 92.9, 2.5, 3.0}) {
    SCOPED_TRACE(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%.9f", seconds);
    const ProgramResult run =
        runProgram(larkplay, {"song.s3m", "--wav", "out.wav", "--seconds", text}, {}, 20);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(static_cast<long>(readWavSamples("out.wav").size()), std::lround(seconds * 49716));
  }
}

// The music log of the first 45 events of the song against the reviewed
// one: start-up, then every effect command of the song, the tempo change,
// the markers, the break, the loop, the pattern delay and the jump back.
// LARK_REGEN_GOLDEN=1 writes the log there instead (tools/scripts/regen-golden.sh).
TEST(Larkplay, MusicLogOfTheSongIsTheReviewedOne) {
  SongFolder folder;
  const ProgramResult run = runProgram(
      larkplay, {"song.s3m", "--wav", "out.wav", "--events", "45", "--fm-log", "fm.log"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string log = readText("fm.log");
  const std::string golden = std::string(LARK_GOLDEN_DIR) + "/player_song.fmlog";
  if (std::getenv("LARK_REGEN_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << log;
    GTEST_SKIP() << "wrote " << golden;
  }
  const auto lines = splitLines(log);
  // detectFm's six writes, four silences (start, the effects load, after
  // it, the song load), then the first event.
  const std::vector<std::string> detect = {"W 04 60", "W 04 80", "W 02 ff",
                                           "W 04 21", "W 04 60", "W 04 80"};
  ASSERT_GT(lines.size(), 6u + 4 * 245);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), detect);
  for (size_t k = 0; k < 4 * 245; ++k) {
    char want[16];
    std::snprintf(want, sizeof want, "W %02zx 00", k % 245);
    ASSERT_EQ(lines[6 + k], want) << k;
  }
  EXPECT_EQ(lines[6 + 4 * 245], "E 1 48");
  const auto expected = splitLines(readText(golden));
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t k = 0; k < lines.size(); ++k) ASSERT_EQ(lines[k], expected[k]) << "line " << k + 1;
}

// --effects names the sound-effects module in place of effects.s3m; without
// one, the song's instruments 71 and 72 have no bytes and sound nothing.
TEST(Larkplay, EffectsModuleGivesInstrumentsFrom71) {
  SongFolder folder;
  const std::vector<std::string> args = {"--wav", "out.wav", "--events", "25", "--fm-log"};
  auto logOf = [&](std::vector<std::string> more) {
    std::vector<std::string> all = args;
    all.push_back("fm.log");
    all.insert(all.end(), more.begin(), more.end());
    EXPECT_EQ(runProgram(larkplay, all).exitCode, 0);
    return readText("fm.log");
  };
  const std::string withDefault = logOf({"song.s3m"});
  std::rename("effects.s3m", "fx.s3m");
  EXPECT_EQ(logOf({"song.s3m", "--effects", "fx.s3m"}), withDefault);
  const std::string without = logOf({"song.s3m"});
  // Voice 5 (instruments 71 and 72 only): its C0h write carries byte 10.
  EXPECT_NE(withDefault.find("W c5 0c\n"), std::string::npos);
  EXPECT_NE(withDefault.find("W c5 01\n"), std::string::npos);
  EXPECT_EQ(without.find("W c5 0c\n"), std::string::npos);
  EXPECT_EQ(without.find("W c5 01\n"), std::string::npos);
}

// The first sample that is not 0 (size when there is none).
size_t firstSound(const std::vector<int16_t>& samples) {
  return static_cast<size_t>(
      std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; }) -
      samples.begin());
}

// The live player through the disk audio driver, which writes the device's
// raw buffers (here 16-bit mono at the chip's rate) to a file in real time,
// gives the samples of the render. The device plays silence while it is
// paused before the music starts, so the file's sound starts that much later.
// Four seconds (played in real time, so kept short) are some 200 music
// events of the song at its tempo of 255.
// Test labels: threads
TEST(Larkplay, LiveSoundEqualsTheRender) {
  SongFolder folder;
  constexpr int seconds = 4;
  const ProgramResult render = runProgram(
      larkplay, {"song.s3m", "--seconds", std::to_string(seconds), "--wav", "render.wav"});
  ASSERT_EQ(render.exitCode, 0) << render.err;
  const ProgramResult live =
      runProgram(larkplay, {"song.s3m", "--seconds", std::to_string(seconds)},
                 {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + folder.path + "/live.raw"});
  ASSERT_EQ(live.exitCode, 0) << live.err;
  const std::vector<int16_t> rendered = readWavSamples("render.wav");
  const std::vector<int16_t> heard = readRawSamples("live.raw");
  ASSERT_EQ(rendered.size(), size_t{seconds} * 49716);
  const size_t start = firstSound(rendered);
  ASSERT_LT(start, 49716u);
  ASSERT_GE(firstSound(heard), start);
  const size_t offset = firstSound(heard) - start;
  EXPECT_LT(offset, 49716u / 2) << "paused for more than half a second";
  ASSERT_GE(heard.size(), offset + rendered.size());
  const std::vector<int16_t> played(heard.begin() + static_cast<long>(offset),
                                    heard.begin() + static_cast<long>(offset + rendered.size()));
  const auto [differs, _] = std::mismatch(played.begin(), played.end(), rendered.begin());
  EXPECT_EQ(differs - played.begin(), static_cast<long>(rendered.size()))
      << "first differing sample";
}

// Rising zero crossings, linearly interpolated, over samples [from, to):
// cycles per second.
double zeroCrossingFrequency(const std::vector<int16_t>& s, size_t from, size_t to) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = from + 1; i < std::min(to, s.size()); ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      const double t = static_cast<double>(i - 1) + s[i - 1] / static_cast<double>(s[i - 1] - s[i]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  return crossings < 2 ? 0 : (crossings - 1) * 49716.0 / (last - first);
}

// The F-number and block of voice 0's last key-on in a music log.
std::pair<int, int> lastKeyOn(const std::vector<std::string>& log) {
  int low = 0, fNumber = -1, block = -1;
  for (const std::string& line : log) {
    unsigned reg = 0, value = 0;
    if (std::sscanf(line.c_str(), "W %x %x", &reg, &value) != 2) continue;
    if (reg == 0xA0) low = static_cast<int>(value);
    if (reg == 0xB0 && (value & 0x20)) {
      fNumber = low | static_cast<int>(value & 3) << 8;
      block = static_cast<int>(value >> 2 & 7);
    }
  }
  return {fNumber, block};
}

// A sustained sine note rendered by the player sounds at F x 49,716 /
// 2^(20 - B) Hz for the F-number F and block B it wrote, within 0.1 cent,
// over two seconds of the WAV file.
TEST(Larkplay, NoteSoundsAtItsFNumberAndBlock) {
  CardFolder folder;
  for (const int note : {s3mNote(2, 0), s3mNote(4, 0), s3mNote(4, 9), s3mNote(6, 11)}) {
    SCOPED_TRACE(testing::Message() << "note " << std::hex << note);
    S3mModule module;
    module.orders = {0};
    module.instruments = {sineInstrument()};
    module.patterns = {packPattern({{0, 0, note, 1}})};
    folder.write("tone.s3m", buildS3m(module));
    const ProgramResult run = runProgram(
        larkplay, {"tone.s3m", "--seconds", "2.6", "--wav", "tone.wav", "--fm-log", "fm.log"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto [fNumber, block] = lastKeyOn(logLines("fm.log"));
    ASSERT_GE(fNumber, 0);
    const double expected = fNumber * 49716.0 / std::ldexp(1.0, 20 - block);
    const double measured =
        zeroCrossingFrequency(readWavSamples("tone.wav"), 49716 / 2, 49716 / 2 + 2 * 49716);
    ASSERT_GT(measured, 0);
    const double cents = 1200 * std::log2(measured / expected);
    EXPECT_LT(std::fabs(cents), 0.1) << "F " << fNumber << " block " << block << ": " << measured
                                     << " Hz for " << expected << " Hz";
    std::printf("F %d block %d: %.4f Hz for %.4f Hz, %+.5f cent\n", fNumber, block, measured,
                expected, cents);
  }
}

// The song's end, for --once and for a render without a length: the event
// in which a row comes round a second time, the repeats of a pattern loop
// aside. At speed 2 each event plays one row, so the end is the event after
// the rows played once. The render stops where that event starts.
TEST(Larkplay, OnceStopsWhereTheSongComesBack) {
  const int S = s3mCommand('S'), B = s3mCommand('B'), C = s3mCommand('C');
  const S3mCell note{0, 0, s3mNote(4, 0), 1, -1, 0, 0};
  struct Case {
    const char* what;
    std::vector<int> orders;
    std::vector<std::vector<S3mCell>> patterns;
    long endEvent;
  };
  const std::vector<Case> cases = {
      {"wraps past the last order", {0}, {{note}}, 65},
      // The engine passes over the marker: order 2 is new, then it wraps.
      {"passes over the end marker", {0, 255, 0}, {{note, {9, 1, -1, 0, -1, C, 0}}}, 21},
      {"jumps back to the start", {0, 1}, {{note}, {{4, 0, -1, 0, -1, B, 0}}}, 70},
      {"jumps back to a later order", {0, 1, 2}, {{note}, {note}, {{0, 0, -1, 0, -1, B, 1}}}, 130},
      {"a pattern loop repeats rows 0-3 three times",
       {0},
       {{note, {0, 1, -1, 0, -1, S, 0xB0}, {3, 1, -1, 0, -1, S, 0xB2}, {9, 1, -1, 0, -1, C, 0}}},
       19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CardFolder folder;
    S3mModule module;
    module.speed = 2;
    module.orders = c.orders;
    module.instruments = {sineInstrument()};
    for (const auto& cells : c.patterns) module.patterns.push_back(packPattern(cells));
    folder.write("song.s3m", buildS3m(module));
    for (const std::vector<std::string>& how :
         {std::vector<std::string>{"--once"}, std::vector<std::string>{}}) {
      std::vector<std::string> args = {"song.s3m", "--wav", "out.wav", "--fm-log", "fm.log"};
      args.insert(args.end(), how.begin(), how.end());
      const ProgramResult run = runProgram(larkplay, args, {}, 30);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const auto events = eventLines(logLines("fm.log"));
      ASSERT_EQ(static_cast<long>(events.size()), c.endEvent);
      double seconds = pauseSeconds(64);
      for (size_t k = 0; k + 1 < events.size(); ++k)
        seconds += pauseSeconds(eventFields(events[k]).second);
      EXPECT_EQ(static_cast<long>(readWavSamples("out.wav").size()), std::lround(seconds * 49716));
    }
  }
}

// What the player tells about a song it plays all the same: one line each.
TEST(Larkplay, WarnsOfWhatTheSongLacks) {
  SongFolder folder;
  std::vector<uint8_t> pcm = buildS3m(playerSong());
  for (size_t c = 0; c < 32; ++c) pcm[0x40 + c] = static_cast<uint8_t>(c < 9 ? c : 255);
  folder.write("pcm.s3m", pcm);
  std::filesystem::create_directory("bare");
  folder.write("bare/song.s3m", buildS3m(playerSong()));
  struct Case {
    std::string folder;
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {".", {"song.s3m"}, ""},
      {"bare",
       {"song.s3m"},
       "larkplay: song.s3m uses instruments 71 and up, from an effects module, and none was "
       "loaded (try --effects FILE)\n"},
      {"bare", {"song.s3m", "--effects", "../effects.s3m"}, ""},
      {".",
       {"pcm.s3m"},
       "larkplay: pcm.s3m enables no AdLib channel; its channels 1 to 9 play on the FM voices\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " " + c.args[0]);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--wav", "out.wav", "--events", "60"});
    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(c.folder);
    const ProgramResult run = runProgram(larkplay, args);
    std::filesystem::current_path(previous);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, c.err);
  }
}

// The status line in a 40-column UTF-8 terminal, over a song that comes round
// every 0.39 s: row 0 breaks to row 60 of the next order, rows 60-63 play and
// the song wraps to order 0 (speed 1, tempo 32: each music event, two rows,
// lasts longer than the line's updates are apart, so most positions the
// song stands at between events are shown). Its title is in code page 437.
TEST(Larkplay, StatusLineFitsTheTerminalAndTellsTheLoop) {
  SongFolder folder;
  S3mModule module;
  module.speed = 1;
  module.tempo = 32;
  module.orders = {0, 0};
  module.instruments = {sineInstrument()};
  module.patterns = {packPattern({{0, 0, s3mNote(4, 0), 1, -1, s3mCommand('C'), 0x60}})};
  std::vector<uint8_t> song = buildS3m(module);
  const std::string title = "Caf\x82 \x0e une tr\x8as longue";  // "Café ♫ une très longue"
  std::fill(song.begin(), song.begin() + 28, 0);
  std::copy(title.begin(), title.end(), song.begin());
  folder.write("loop.s3m", song);
  int terminal = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 40;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    execl(larkplay.c_str(), "larkplay", "loop.s3m", nullptr);
    _exit(127);
  }
  std::string shown;
  char buffer[4096];
  // Until the sixth pass shows, at most a few seconds on a loaded machine.
  for (int tries = 0; tries < 400 && shown.find("loop 6") == std::string::npos; ++tries) {
    pollfd wait{terminal, POLLIN, 0};
    if (poll(&wait, 1, 20) <= 0) continue;
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got > 0) shown.append(buffer, static_cast<size_t>(got));
  }
  ASSERT_EQ(write(terminal, "q", 1), 1);
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  close(terminal);
  ASSERT_NE(shown.find("loop 6"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\n'), std::string::npos) << "a line ended while playing: " << shown;
  EXPECT_NE(shown.find("Café ♫ une"), std::string::npos) << "the title, decoded: " << shown;
  const std::regex rowShown("row +([0-9]+)"), timeShown("([0-9]+):([0-9.]+) / ([0-9]+):([0-9.]+)");
  std::set<int> rows;
  int updates = 0;
  for (std::string line : splitLines(std::regex_replace(shown, std::regex("\r"), "\n"))) {
    const size_t erase = line.find("\033[K");
    if (erase == std::string::npos) continue;
    line.resize(erase);
    ++updates;
    // UTF-8: one column for each byte that does not continue a character.
    const auto columns = std::count_if(
        line.begin(), line.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; });
    EXPECT_LE(columns, 39) << line;
    std::smatch match;
    if (std::regex_search(line, match, rowShown)) rows.insert(std::stoi(match[1]));
    if (std::regex_search(line, match, timeShown)) {
      const double at = std::stoi(match[1]) * 60 + std::stod(match[2]);
      const double length = std::stoi(match[3]) * 60 + std::stod(match[4]);
      EXPECT_NEAR(length, 0.35, 0.1) << line;  // the length is told to a music event
      EXPECT_LE(at, length) << "the time within the loop: " << line;
    }
  }
  EXPECT_GT(updates, 10);
  // The row last started is shown (each event starts two): never the row
  // after a break or past the pattern's end, which the song does not play.
  EXPECT_GE(rows.size(), 3u);
  for (const int row : rows) EXPECT_TRUE(row == 0 || (row >= 60 && row <= 63)) << row;
}

// On a terminal the status line shows the song's title and, once it has come
// round, its length; space pauses the music (no event runs while it stands)
// and q ends the player. The song: ten rows at speed 2, 0.41 s long.
// Test labels: threads
TEST(Larkplay, TerminalKeysPauseAndQuit) {
  SongFolder folder;
  S3mModule module;
  module.speed = 2;
  module.orders = {0};
  module.instruments = {sineInstrument()};
  module.patterns = {
      packPattern({{0, 0, s3mNote(4, 0), 1, -1, 0, 0}, {9, 1, -1, 0, -1, s3mCommand('C'), 0}})};
  folder.write("song.s3m", buildS3m(module));
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(larkplay.c_str(), "larkplay", "song.s3m", "--fm-log", "fm.log", nullptr);
    _exit(127);
  }
  std::string shown;
  const auto readFor = [&](double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < until) {
      pollfd wait{terminal, POLLIN, 0};
      if (poll(&wait, 1, 20) > 0) {
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got > 0) shown.append(buffer, static_cast<size_t>(got));
      }
    }
  };
  // The log is written beside its name until the player ends.
  const auto events = [] {
    for (const auto& entry : std::filesystem::directory_iterator("."))
      if (entry.path().filename().string().rfind("fm.log.", 0) == 0)
        return eventLines(logLines(entry.path().string())).size();
    return eventLines(logLines("fm.log")).size();
  };
  // Each step waits for what it expects, up to a few seconds, so a loaded
  // machine only makes the test slower, never wrong.
  const auto readUntil = [&](const auto& done) {
    for (int tries = 0; tries < 100 && !done(); ++tries) readFor(0.05);
    return done();
  };
  // Keys are taken once the status line shows.
  ASSERT_TRUE(readUntil([&] { return shown.find(" order ") != std::string::npos; })) << shown;
  readFor(0.3);
  ASSERT_EQ(write(terminal, " ", 1), 1);
  ASSERT_TRUE(readUntil([&] { return shown.find("(paused)") != std::string::npos; })) << shown;
  // The device's buffers drain: the log stops growing.
  size_t paused = events();
  for (int tries = 0; tries < 20; ++tries) {
    readFor(0.3);
    const size_t now = events();
    if (now == paused) break;
    paused = now;
  }
  readFor(0.6);
  EXPECT_EQ(events(), paused);
  ASSERT_EQ(write(terminal, " ", 1), 1);
  EXPECT_TRUE(readUntil([&] { return events() > paused; }));
  // The song's length shows once its first row comes round again (0.4 s of
  // music), however early the pause came.
  EXPECT_TRUE(readUntil([&] { return shown.find(" / 0:00.4") != std::string::npos; })) << shown;
  ASSERT_EQ(write(terminal, "q", 1), 1);
  int status = 0;
  pid_t ended = 0;
  for (int tries = 0; tries < 100 && ended == 0; ++tries) {
    readFor(0.05);
    ended = waitpid(pid, &status, WNOHANG);
  }
  ASSERT_EQ(ended, pid) << "q did not end the player";
  close(terminal);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(shown.find("test module  order"), std::string::npos) << shown;
  EXPECT_NE(shown.find("(paused)"), std::string::npos);
}

}  // namespace
