// The card as a video: larkcard and larkmute --record FILE, probed and
// decoded with Debian's ffprobe and ffmpeg. Each decoded frame must be the
// simulated machine's screenshot of the same moment, the sound must start
// with the first note's music event, and a card's own greeting must be what
// the video shows. The videos are kept short and small.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc/font8x16.h"
#include "platform/platform.h"
#include "support/card_fixture.h"
#include "support/player_song.h"
#include "support/program_run.h"
#include "tools/convert/png_io.h"

namespace {

namespace fs = std::filesystem;

const std::string larkcard = programPath("larkcard");
const std::string larkmute = programPath("larkmute");

// Bright colours, unlike each other at every step of the fades.
const uint8_t colours[16][3] = {{40, 48, 56},    {100, 220, 130}, {240, 90, 160},  {170, 180, 90},
                                {100, 140, 200}, {250, 100, 120}, {130, 250, 100}, {205, 195, 185},
                                {160, 160, 240}, {90, 160, 160},  {160, 90, 250},  {200, 200, 100},
                                {150, 100, 250}, {120, 250, 150}, {255, 255, 255}, {180, 120, 90}};

// The card's files with a song whose first note comes in its first row.
struct RecordFolder : CardFolder {
  RecordFolder() {
    writeCard(colours);
    write("adlib.s3m", buildS3m(playerSong()));
    write("effects.s3m", buildS3m(playerEffects()));
  }
};

ProgramResult run(const std::string& program, const std::vector<std::string>& args) {
  return runProgram(program, args);
}

// ffprobe's answers for a file: "stream.0.codec_name" = "h264", ...
std::map<std::string, std::string> probe(const std::string& path) {
  const ProgramResult result =
      runProgram("/usr/bin/ffprobe", {"-v", "error", "-count_frames", "-show_entries",
                                      "stream=index,codec_type,codec_name,pix_fmt,width,height,"
                                      "r_frame_rate,sample_rate,channels,nb_read_frames:"
                                      "format=duration",
                                      "-of", "flat=s=.", path});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::map<std::string, std::string> fields;
  for (const std::string& line : splitLines(result.out)) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string value = line.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    std::string key = line.substr(0, equals);
    if (key.rfind("streams.stream.", 0) == 0) key = key.substr(15);
    fields[key] = value;
  }
  return fields;
}

// Every decoded frame as RGB, width x height each.
std::vector<std::vector<uint8_t>> decodeFrames(const std::string& path, int width, int height) {
  const ProgramResult result =
      runProgram("/usr/bin/ffmpeg", {"-v", "error", "-y", "-i", path, "-fps_mode", "passthrough",
                                     "-f", "rawvideo", "-pix_fmt", "rgb24", "frames.raw"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const std::string bytes = readText("frames.raw");
  const size_t frameBytes = static_cast<size_t>(width) * height * 3;
  std::vector<std::vector<uint8_t>> frames;
  for (size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes)
    frames.emplace_back(bytes.begin() + static_cast<long>(at),
                        bytes.begin() + static_cast<long>(at + frameBytes));
  return frames;
}

// The decoded sound track at 48 kHz, mono.
std::vector<int16_t> decodeSound(const std::string& path) {
  const ProgramResult result = runProgram(
      "/usr/bin/ffmpeg",
      {"-v", "error", "-y", "-i", path, "-f", "s16le", "-ac", "1", "-ar", "48000", "sound.raw"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return readRawSamples("sound.raw");
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The moment of frame k, as the simulated machine computes it.
double frameMoment(int k, int fps) {
  return k * (1.0 / fps);
}

// The screenshots of a simulated run (larkmute, the same screen) at the
// moments of the given frames, each scaled up by scale.
std::vector<std::vector<uint8_t>> screenshots(const std::vector<std::string>& cardArgs,
                                              const std::vector<int>& frames, int fps, int scale) {
  std::vector<std::string> args = cardArgs;
  args.push_back("--sim");
  for (const int k : frames)
    args.insert(args.end(), {"--screenshot-at", number(frameMoment(k, fps)),
                             "shot" + std::to_string(k) + ".png"});
  const ProgramResult result = run(larkmute, args);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::vector<std::vector<uint8_t>> shots;
  for (const int k : frames) {
    RgbImage image;
    std::string error;
    EXPECT_TRUE(readPng("shot" + std::to_string(k) + ".png", image, error)) << error;
    std::vector<uint8_t> scaled(static_cast<size_t>(640 * scale) * 480 * scale * 3);
    for (int y = 0; y < 480 * scale && !image.rgb.empty(); ++y)
      for (int x = 0; x < 640 * scale; ++x)
        for (int c = 0; c < 3; ++c)
          scaled[(static_cast<size_t>(y) * 640 * scale + x) * 3 + c] =
              image.rgb[(static_cast<size_t>(y / scale) * 640 + x / scale) * 3 + c];
    shots.push_back(scaled);
  }
  return shots;
}

double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  const double mse = sum / static_cast<double>(a.size());
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

bool noVideoLeft(const std::string& path) {
  return !fs::is_regular_file(path) && !fs::exists(path + ".part");
}

}  // namespace

TEST(Record, StreamsAreWhatTheOptionsAsk) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string streams;  // codec, pixel format, size, frame rate, then the sound's codec
    double seconds;
  };
  const std::vector<Case> cases = {
      {larkcard,
       {"--record", "x.mp4", "--seconds", "1.5", "--scale", "1", "--fps", "30"},
       "h264 yuv420p 640x480 30/1 aac",
       1.5},
      {larkcard,
       {"--record", "x.webm", "--seconds", "1", "--scale", "1", "--fps", "25"},
       "vp9 yuv420p 640x480 25/1 opus",
       1},
      // The default size and rate; without a synthesiser a track of silence.
      {larkcard,
       {"--record", "x.mp4", "--seconds", "0.5", "--no-fm"},
       "h264 yuv420p 1280x960 60/1 aac",
       0.5},
      // --no-sound: no sound track at all.
      {larkcard,
       {"--record", "x.webm", "--seconds", "0.5", "--scale", "1", "--no-sound"},
       "vp9 yuv420p 640x480 60/1",
       0.5},
      {larkmute,
       {"--record", "X.MP4", "--seconds", "0.7", "--scale", "1"},
       "h264 yuv420p 640x480 60/1",
       0.7},
      // A GIF's own default rate, silent even from larkcard.
      {larkcard, {"--record", "x.gif", "--seconds", "1"}, "gif bgra 1280x960 20/1", 1},
      {larkmute,
       {"--record", "x.gif", "--seconds", "1", "--fps", "50", "--scale", "1"},
       "gif bgra 640x480 50/1",
       1},
  };
  for (const Case& c : cases) {
    RecordFolder folder;
    const std::string what = c.program + " " + c.args[1] + " " + c.args[3];
    const ProgramResult result = run(c.program, c.args);
    ASSERT_EQ(result.exitCode, 0) << what << ": " << result.err;
    EXPECT_EQ(result.err, "") << what;  // no progress bar off a terminal
    std::istringstream wanted(c.streams);
    std::string codec, pixels, size, rate, audio;
    wanted >> codec >> pixels >> size >> rate >> audio;
    auto fields = probe(c.args[1]);
    EXPECT_EQ(fields["0.codec_type"], "video") << what;
    EXPECT_EQ(fields["0.codec_name"], codec) << what;
    EXPECT_EQ(fields["0.pix_fmt"], pixels) << what;
    EXPECT_EQ(fields["0.width"] + "x" + fields["0.height"], size) << what;
    EXPECT_EQ(fields["0.r_frame_rate"], rate) << what;
    const int fps = std::stoi(rate);
    EXPECT_NEAR(std::stod(fields["format.duration"]), c.seconds, 1.0 / fps) << what;
    EXPECT_EQ(fields["1.codec_name"], audio) << what;
    if (!audio.empty()) {
      EXPECT_EQ(fields["1.sample_rate"], "48000") << what;
      EXPECT_EQ(fields["1.channels"], "1") << what;
    }
    // An MP4's index comes before its data, so that it plays while it loads.
    if (codec == "h264") {
      const std::string bytes = readText(c.args[1]);
      EXPECT_LT(bytes.find("moov"), bytes.find("mdat")) << what;
    }
    // Every frame is there, and no temporary file is left.
    EXPECT_EQ(fields["0.nb_read_frames"], std::to_string(std::lround(c.seconds * fps))) << what;
    EXPECT_FALSE(fs::exists(c.args[1] + ".part")) << what;
  }
}

// Frames of the greeting's fade, the water's rotation and the exit fade:
// H.264 and VP9 within 40 dB of the screenshot, GIF colour for colour.
TEST(Record, EachFrameIsTheScreenAtItsMoment) {
  struct Case {
    std::string file;
    int fps, scale;
    std::vector<std::string> card;  // the run's own options
    double minimumPsnr;             // 99: exact
  };
  const std::vector<Case> cases = {
      {"x.mp4", 10, 2, {"--key-at", "1.6"}, 40},
      {"x.webm", 10, 2, {"--key-at", "1.6"}, 40},
      {"x.gif", 20, 1, {"--key-at", "1.6"}, 99},
      // The coarse clock shows every fade step: more colours than one
      // palette holds, so frames carry palettes of their own.
      {"x.gif", 50, 1, {"--key-at", "0.9", "--sim-coarse"}, 99},
  };
  for (const Case& c : cases) {
    RecordFolder folder;
    std::vector<std::string> args = c.card;
    args.insert(args.end(), {"--record", c.file, "--seconds", "2", "--fps", std::to_string(c.fps),
                             "--scale", std::to_string(c.scale)});
    const ProgramResult result = run(larkmute, args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto frames = decodeFrames(c.file, 640 * c.scale, 480 * c.scale);
    ASSERT_EQ(frames.size(), static_cast<size_t>(2 * c.fps)) << c.file;
    std::vector<int> chosen;
    for (int k = 1; k < 2 * c.fps; k += std::max(1, c.fps / 10)) chosen.push_back(k);
    const auto shots = screenshots(c.card, chosen, c.fps, c.scale);
    std::set<std::vector<uint8_t>> seen;
    for (size_t i = 0; i < chosen.size(); ++i) {
      const auto& frame = frames[static_cast<size_t>(chosen[i])];
      if (c.minimumPsnr == 99)
        EXPECT_TRUE(frame == shots[i]) << c.file << " frame " << chosen[i];
      else
        EXPECT_GE(psnr(frame, shots[i]), c.minimumPsnr) << c.file << " frame " << chosen[i];
    }
    for (const auto& frame : frames)
      for (size_t p = 0; p < frame.size(); p += 3)
        seen.insert({frame[p], frame[p + 1], frame[p + 2]});
    if (c.card.back() == "--sim-coarse") {
      EXPECT_GT(seen.size(), 255u);
    }
  }
}

// The first note's onset in the decoded sound lies within one frame of the
// music event that played it.
TEST(Record, SoundKeepsTimeWithThePictures) {
  for (const std::string file : {"x.mp4", "x.webm"}) {
    RecordFolder folder;
    const std::vector<std::string> card = {"--key-at", "1"};
    std::vector<std::string> args = card;
    args.insert(args.end(), {"--record", file, "--seconds", "1.2", "--scale", "1"});
    ProgramResult result = run(larkcard, args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    args = card;
    args.insert(args.end(), {"--sim", "--trace", "trace.txt"});
    result = run(larkcard, args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The first key-on (bit 5 of registers B0h-B8h) and the event before it.
    double eventAt = -1, noteAt = -1;
    int index = 0;
    for (const std::string& line : splitLines(readText("trace.txt"))) {
      const std::string op = afterTime(line);
      if (op == "event") eventAt = timeOf(line) - 1000;
      if (op.rfind("out 388 ", 0) == 0) index = std::stoi(op.substr(8), nullptr, 16);
      if (op.rfind("out 389 ", 0) == 0 && index >= 0xB0 && index <= 0xB8 &&
          (std::stoi(op.substr(8), nullptr, 16) & 0x20)) {
        noteAt = eventAt;
        break;
      }
    }
    ASSERT_GT(noteAt, 0) << "no note in the trace";
    const std::vector<int16_t> sound = decodeSound(file);
    const auto loud =
        std::find_if(sound.begin(), sound.end(), [](int16_t s) { return std::abs(s) > 300; });
    ASSERT_NE(loud, sound.end()) << file << ": silent";
    const double onset = static_cast<double>(loud - sound.begin()) / 48000;
    EXPECT_NEAR(onset, noteAt, 1.0 / 60) << file;
    EXPECT_NEAR(static_cast<double>(sound.size()) / 48000, 1.2, 0.03) << file;
  }
}

// The text band of a frame holding the first line: lit exactly where the
// glyphs of the centred line are (in H.264 and VP9, lit where a pixel is
// far from the band's colour; each screen pixel is a 2 x 2 block there).
TEST(Record, ACardsOwnGreetingIsWhatTheVideoShows) {
  struct Case {
    std::string file;
    int scale;
    int tolerance;  // how far an unlit pixel may be from the band's colour
  };
  const std::vector<Case> cases = {{"x.gif", 1, 0}, {"x.mp4", 2, 24}, {"x.webm", 2, 24}};
  const std::string line = "Šťastný nový rok! Καλή χρονιά!";
  std::u32string characters;
  for (size_t pos = 0; pos < line.size();) characters += nextCharacter(line, pos);
  const int first = 10 + static_cast<int>(60 - characters.size()) / 2;
  for (const Case& c : cases) {
    RecordFolder folder;
    const std::string text = line + "\nPF 2027\n";
    folder.write("greeting.txt", std::vector<uint8_t>(text.begin(), text.end()));
    const ProgramResult result = run(larkcard, {"--record", c.file, "--seconds", "2", "--scale",
                                                std::to_string(c.scale), "--fps", "10"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const int width = 640 * c.scale;
    const auto frames = decodeFrames(c.file, width, 480 * c.scale);
    ASSERT_EQ(frames.size(), 20u) << c.file;
    const std::vector<uint8_t>& frame = frames[15];  // 1.5 s: the line holds
    // How far the screen pixel at (x, y) is from the band's colour.
    auto distance = [&](int x, int y) {
      const auto at = [&](int px, int py) {
        return frame.data() + (static_cast<size_t>(py * c.scale) * width + px * c.scale) * 3;
      };
      int most = 0;
      for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(at(x, y)[k] - at(0, 40)[k]));
      return most;
    };
    int lit = 0;
    for (int column = 10; column <= 69; ++column) {
      const int i = column - first;
      const uint8_t* glyph = i >= 0 && i < static_cast<int>(characters.size())
                                 ? findGlyph(characters[static_cast<size_t>(i)])
                                 : findGlyph(U' ');
      ASSERT_NE(glyph, nullptr);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
          const bool on = (glyph[y] >> (7 - x)) & 1;
          lit += on;
          ASSERT_EQ(distance((column - 1) * 8 + x, 32 + y) > c.tolerance, on)
              << c.file << ": column " << column << " at " << x << "," << y;
        }
    }
    EXPECT_GT(lit, 200) << c.file;
  }
}

TEST(Record, AFileThatCannotBeWrittenEndsItBeforeAnyWork) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {larkcard,
       {"--record", "x.avi"},
       1,
       "larkcard: x.avi: unknown kind of video (the name must end in .mp4, .webm or .gif)"},
      {larkmute,
       {"--record", "mp4"},
       1,
       "larkmute: mp4: unknown kind of video (the name must end in .mp4, .webm or .gif)"},
      {larkcard,
       {"--record", "no/such/folder/x.mp4"},
       1,
       "larkcard: cannot write no/such/folder/x.mp4: No such file or directory"},
      {larkmute,
       {"--record", "folder.gif"},
       1,
       "larkmute: cannot write folder.gif: it is a folder"},
      {larkmute,
       {"--record", "x.gif", "--fps", "60"},
       1,
       "larkmute: a GIF's frame rate must divide 100 and be at most 50 (50, 25, 20, 10, ...)"},
      {larkmute,
       {"--record", "x.mp4", "--scale", "13"},
       2,
       "larkmute: --scale with --record needs a whole number from 1 to 12 (try --help)"},
      {larkcard,
       {"--record", "x.mp4", "--fps", "2.5"},
       2,
       "larkcard: --fps needs a whole number from 1 to 240 (try --help)"},
      {larkcard,
       {"--record", "x.mp4", "--seconds", "-1"},
       2,
       "larkcard: --seconds needs a number above 0, at most 86400 (try --help)"},
      {larkcard,
       {"--seconds", "3", "--record"},
       2,
       "larkcard: --record needs a file name (try --help)"},
  };
  for (const Case& c : cases) {
    RecordFolder folder;
    fs::create_directory("folder.gif");
    std::vector<std::string> args = {"--trace", "trace.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult result = run(c.program, args);
    EXPECT_EQ(result.exitCode, c.status) << c.message;
    EXPECT_EQ(result.err, c.message + "\n");
    EXPECT_FALSE(fs::exists("trace.txt")) << c.message;  // the card never started
    EXPECT_TRUE(noVideoLeft(c.args[1])) << c.message;
    EXPECT_TRUE(noVideoLeft("x.mp4")) << c.message;
  }
}

// A card file the card cannot show, or a recording stopped half-way, leaves
// no video behind, not even a partial one.
TEST(Record, AFailedOrStoppedRecordingLeavesNoFile) {
  {
    RecordFolder folder;
    folder.write("greeting.txt", {'o', 'k', '\n', 0xFF, '\n'});
    const ProgramResult result = run(larkcard, {"--record", "x.mp4"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "larkcard: greeting.txt: line 2, character 1: byte FF is not UTF-8 text\n");
    EXPECT_TRUE(noVideoLeft("x.mp4"));
  }
  {
    RecordFolder folder;
    // Ten minutes of video take far longer than the half second it gets.
    const ProgramResult result =
        runProgram(larkcard, {"--record", "x.webm", "--seconds", "600"}, {}, 0.5);
    EXPECT_EQ(result.exitCode, 130);
    EXPECT_TRUE(noVideoLeft("x.webm"));
  }
}

// On a terminal (here the pseudo-terminal of util-linux's script) the
// recording shows a bar that fills to 100 %; off a terminal it is quiet, as
// the probe test checks.
TEST(Record, ATerminalShowsTheProgress) {
  RecordFolder folder;
  const ProgramResult result = runProgram(
      "/usr/bin/script", {"-qec", larkmute + " --record x.gif --seconds 1 --scale 1", "/dev/null"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::vector<std::string> bars;
  std::string line;
  for (const char c : result.out) {
    if (c == '\r' || c == '\n') {
      if (!line.empty()) bars.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  ASSERT_GE(bars.size(), 3u) << result.out;
  EXPECT_EQ(bars.front().rfind("larkmute: recording x.gif [", 0), 0u) << bars.front();
  EXPECT_EQ(bars.back(), "larkmute: recording x.gif [" + std::string(40, '#') + "] 100%");
  EXPECT_TRUE(fs::exists("x.gif"));
}
