// The card as a video: larkcard and larkmute --record FILE, probed and
// decoded with Debian's ffprobe and ffmpeg. Each decoded frame must be the
// simulated machine's screenshot of the same moment, the sound must start
// with the first note's music event, and a card's own greeting must be what
// the video shows. The videos are kept short and small.
// Test file labels: none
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
#include "platform/sound/fm_synth.h"
#include "record/loudness.h"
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

// ffmpeg's EBU R 128 meter on a file's sound: integrated loudness (LUFS),
// loudness range (LU) and true peak (dBTP), from its summary.
struct LoudnessFigures {
  double integrated = 0, range = 0, truePeak = 0;
};

LoudnessFigures loudnessOf(const std::string& path) {
  const ProgramResult result = runProgram(
      "/usr/bin/ffmpeg",
      {"-nostats", "-hide_banner", "-i", path, "-af", "ebur128=peak=true", "-f", "null", "-"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  LoudnessFigures figures;
  const std::string text =
      result.err.substr(std::min(result.err.size(), result.err.find("Summary:")));
  for (const std::string& line : splitLines(text)) {
    std::istringstream words(line);
    std::string name;
    double value = 0;
    if (!(words >> name >> value)) continue;
    if (name == "I:") figures.integrated = value;
    if (name == "LRA:") figures.range = value;
    if (name == "Peak:") figures.truePeak = value;
  }
  return figures;
}

// The video's sound against the chip's own (a WAV of the same run): brought
// to -16 LUFS, or as near as one gain gets without its true peak passing
// -1 dBTP, and its loudness range kept (one gain, no compression).
void expectVideoLoudness(const std::string& video, const std::string& chipWav) {
  const LoudnessFigures chip = loudnessOf(chipWav);
  const LoudnessFigures made = loudnessOf(video);
  const double reachable = std::min(-16.0, chip.integrated + (-1 - chip.truePeak));
  EXPECT_NEAR(made.integrated, reachable, 1.0) << video << " from " << chip.integrated;
  EXPECT_LE(made.truePeak, -1.0) << video;
  EXPECT_NEAR(made.range, chip.range, 0.5) << video;
}

// The first packet's time (ffprobe's pts_time) of the video and the sound.
std::pair<double, double> firstPacketTimes(const std::string& path) {
  const ProgramResult result = runProgram(
      "/usr/bin/ffprobe",
      {"-v", "error", "-show_entries", "packet=codec_type,pts_time", "-of", "csv=p=0", path});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  double video = -1, audio = -1;
  bool videoSeen = false, audioSeen = false;
  for (const std::string& line : splitLines(result.out)) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    const double at = std::stod(line.substr(comma + 1));
    if (line.rfind("video", 0) == 0 && !videoSeen) video = at, videoSeen = true;
    if (line.rfind("audio", 0) == 0 && !audioSeen) audio = at, audioSeen = true;
  }
  EXPECT_TRUE(videoSeen && audioSeen) << path;
  return {video, audio};
}

// The least PSNR (over red, green and blue, as ffmpeg's psnr filter gives
// it) of the video's frames against the screenshots shot000.png, ... taken
// at their moments and scaled up by scale; the frames compared are counted.
double leastFramePsnr(const std::string& path, int scale, int& compared) {
  const std::string up = std::to_string(scale);
  const ProgramResult result = runProgram(
      "/usr/bin/ffmpeg",
      {"-v", "error", "-i", path, "-framerate", "60", "-i", "shot%03d.png", "-filter_complex",
       "[0:v]settb=1/60,setpts=N,format=rgb24[a];[1:v]settb=1/60,setpts=N,scale=iw*" + up + ":ih*" +
           up + ":flags=neighbor,format=rgb24[b];[a][b]psnr=stats_file=psnr.txt",
       "-f", "null", "-"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  double least = 99;
  compared = 0;
  for (const std::string& line : splitLines(readText("psnr.txt"))) {
    const size_t at = line.find("psnr_avg:");
    if (at == std::string::npos) continue;
    ++compared;
    const std::string value = line.substr(at + 9, line.find(' ', at) - at - 9);
    if (value != "inf") least = std::min(least, std::stod(value));
  }
  return least;
}

// The card's own files, with song as its music.
struct SongFolder : CardFolder {
  explicit SongFolder(const std::string& song) {
    for (const char* name : {"image.pal", "screenh.dat", "screenl.dat", "effects.s3m"})
      fs::copy_file(std::string(LARK_ASSETS) + "/" + name, name);
    fs::copy_file(song, "adlib.s3m");
  }
};

}  // namespace

// Test labels: threads (the video writer makes and encodes frames on threads)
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
// far from the band's colour; each screen pixel is a 2 x 2 block there),
// wide glyphs in two cells and right-to-left text in display order.
TEST(Record, ACardsOwnGreetingIsWhatTheVideoShows) {
  struct Case {
    std::string file;
    int scale;
    int tolerance;  // how far an unlit pixel may be from the band's colour
    std::string line;
    std::u32string shown;  // the line's characters from left to right
  };
  const std::string czech = "Šťastný nový rok! Καλή χρονιά!";
  const std::vector<Case> cases = {
      {"x.gif", 1, 0, czech, U"Šťastný nový rok! Καλή χρονιά!"},
      {"x.mp4", 2, 24, czech, U"Šťastný nový rok! Καλή χρονιά!"},
      {"x.webm", 2, 24, czech, U"Šťastný nový rok! Καλή χρονιά!"},
      {"x.mp4", 2, 24, "新年快乐，万事如意！", U"新年快乐，万事如意！"},
      {"x.gif", 1, 0, "عام سعيد 2027 سلام",
       U"\uFEE1\uFEFC\uFEB3 2027 \uFEAA\uFEF4\uFECC\uFEB3 \uFEE1\uFE8E\uFECB"},
  };
  for (const Case& c : cases) {
    RecordFolder folder;
    const std::string text = c.line + "\nPF 2027\n";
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
    // The row's pixels, left to right: blanks, the glyphs, blanks.
    std::vector<CellGlyph> glyphs;
    int cells = 0;
    for (const char32_t ch : c.shown) {
      glyphs.emplace_back();
      ASSERT_TRUE(lookUpGlyph(ch, glyphs.back())) << static_cast<unsigned>(ch);
      cells += glyphs.back().cells;
    }
    std::vector<std::vector<bool>> wanted(16, std::vector<bool>(480));
    int x0 = (60 - cells) / 2 * 8;
    for (const CellGlyph& glyph : glyphs) {
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8 * glyph.cells; ++x)
          wanted[y][x0 + x] = (glyph.rows[y] >> (15 - x)) & 1;
      x0 += 8 * glyph.cells;
    }
    int lit = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 480; ++x) {
        lit += wanted[y][x];
        ASSERT_EQ(distance(72 + x, 32 + y) > c.tolerance, wanted[y][x])
            << c.file << " " << c.line << ": column " << 10 + x / 8 << " at " << x % 8 << "," << y;
      }
    EXPECT_GT(lit, 200) << c.file;
  }
}

// The default recording of the card's own files (a folder without card
// files): as loud as phones expect, every frame the simulated screen of its
// moment, and the sound heard from the first frame on. The first audio
// packet comes before the first frame by the samples the encoder puts
// before the sound and the player skips (AAC's 1024, Opus's 312).
TEST(Record, TheDefaultVideos) {
  struct Case {
    std::string file;
    int leadingSamples;
  };
  const Case cases[] = {{"x.mp4", 1024}, {"x.webm", 312}};
  for (const Case& c : cases) {
    CardFolder folder;
    ProgramResult result = run(larkcard, {"--record", c.file});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The same run on the simulated machine: its sound and its screens.
    std::vector<std::string> args = {"--sim", "--key-at", "14.5", "--wav", "chip.wav"};
    for (int k = 0; k < 900; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "shot%03d.png", k);
      args.insert(args.end(), {"--screenshot-at", number(frameMoment(k, 60)), name});
    }
    result = run(larkcard, args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    expectVideoLoudness(c.file, "chip.wav");
    int compared = 0;
    EXPECT_GE(leastFramePsnr(c.file, 2, compared), 40.0) << c.file;
    EXPECT_EQ(compared, 900) << c.file;
    const auto [video, audio] = firstPacketTimes(c.file);
    EXPECT_EQ(video, 0.0) << c.file;
    // WebM stamps in whole milliseconds.
    EXPECT_NEAR(audio + c.leadingSamples / 48000.0, video, 0.001) << c.file;
  }
}

// Songs of other loudness: one held by its true peak (its peaks stand 17 dB
// above its loudness), one brought to -16 LUFS.
TEST(Record, OtherSongsAreBroughtToTheSameLoudness) {
  for (const char* song : {"adlibsp.s3m", "mpt_AdlibZeroVolumeNote.s3m"}) {
    SongFolder folder(std::string(LARK_TEST_DATA) + "/corpus/" + song);
    ProgramResult result = run(larkcard, {"--record", "x.mp4", "--scale", "1", "--fps", "10"});
    ASSERT_EQ(result.exitCode, 0) << song << ": " << result.err;
    result = run(larkcard, {"--sim", "--key-at", "14.5", "--wav", "chip.wav"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    expectVideoLoudness("x.mp4", "chip.wav");
  }
}

// A card folder without its song makes a silent video, and says so; without
// a synthesiser (--no-fm) the silence is asked for and nothing is said.
TEST(Record, AFolderWithoutMusicSaysTheVideoIsSilent) {
  RecordFolder folder;
  fs::remove("adlib.s3m");
  const ProgramResult result =
      run(larkcard, {"--record", "x.mp4", "--seconds", "0.5", "--scale", "1"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "larkcard: no music in this folder (adlib.s3m): the video is silent\n");
  EXPECT_EQ(probe("x.mp4")["1.codec_name"], "aac");
  const std::vector<int16_t> sound = decodeSound("x.mp4");
  EXPECT_TRUE(std::all_of(sound.begin(), sound.end(), [](int16_t s) { return s == 0; }));
}

TEST(Record, AFileThatCannotBeWrittenEndsItBeforeAnyWork) {
  struct Case {
    std::string program;
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      // The kind of video and a GIF's rate are the command line's own.
      {larkcard,
       {"--record", "x.avi"},
       2,
       "larkcard: x.avi: unknown kind of video (the name must end in .mp4, .webm or .gif) (try "
       "--help)"},
      {larkcard,
       {"--record", "x.mkv", "--seconds", "2"},
       2,
       "larkcard: x.mkv: unknown kind of video (the name must end in .mp4, .webm or .gif) (try "
       "--help)"},
      {larkmute,
       {"--record", "mp4"},
       2,
       "larkmute: mp4: unknown kind of video (the name must end in .mp4, .webm or .gif) (try "
       "--help)"},
      {larkmute,
       {"--record", "x.gif", "--fps", "30"},
       2,
       "larkmute: a GIF's frame rate must divide 100 and be at most 50 (50, 25, 20, 10, ...) (try "
       "--help)"},
      {larkcard,
       {"--record", "no/such/folder/x.mp4"},
       1,
       "larkcard: cannot write no/such/folder/x.mp4: No such file or directory"},
      {larkmute,
       {"--record", "folder.gif"},
       1,
       "larkmute: cannot write folder.gif: it is a folder"},
      {larkmute,
       {"--record", "x.gif", "--fps", "100"},
       2,
       "larkmute: a GIF's frame rate must divide 100 and be at most 50 (50, 25, 20, 10, ...) (try "
       "--help)"},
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
// Test labels: threads (the video writer makes and encodes frames on threads)
TEST(Record, AFailedOrStoppedRecordingLeavesNoFile) {
  {
    RecordFolder folder;
    folder.write("greeting.txt", {'o', 'k', '\n', 0xFF, '\n'});
    const ProgramResult result = run(larkcard, {"--record", "x.mp4"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "larkcard: greeting.txt: line 2, column 1: byte FF is not UTF-8 text\n");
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

// The loudness meter on sounds whose figures are known: a 997 Hz sine in
// one channel measures its level less 3.01 dB in LUFS and its own level as
// true peak, fed in uneven pieces at the synthesiser's rate as the recorder
// feeds it; silence is silent and gets no gain.
TEST(Record, TheLoudnessMeterReadsKnownSounds) {
  struct Case {
    double level;  // dBFS of the sine's peak; below -200: silence
    int seconds;
  };
  for (const Case c : {Case{-20, 6}, Case{-6, 3}, Case{-50, 4}, Case{-300, 3}}) {
    SCOPED_TRACE(c.level);
    const double amplitude = c.level < -200 ? 0 : 32767 * std::pow(10, c.level / 20);
    std::vector<int16_t> sound(static_cast<size_t>(fmSampleRate) * c.seconds);
    for (size_t i = 0; i < sound.size(); ++i)
      sound[i] = static_cast<int16_t>(std::lround(
          amplitude * std::sin(2 * M_PI * 997 * static_cast<double>(i) / fmSampleRate)));
    std::string error;
    LoudnessMeter* meter = loudnessMeterOpen(fmSampleRate, error);
    ASSERT_NE(meter, nullptr) << error;
    for (size_t at = 0, piece = 1; at < sound.size(); at += piece, piece = piece * 3 % 9001 + 1)
      loudnessMeterAdd(*meter, sound.data() + at,
                       static_cast<int>(std::min(piece, sound.size() - at)));
    Loudness loudness;
    ASSERT_TRUE(loudnessMeterClose(meter, loudness, error)) << error;
    if (amplitude == 0) {
      EXPECT_TRUE(loudness.silent);
      EXPECT_EQ(videoGain(loudness, 0.3), 0);
      continue;
    }
    ASSERT_FALSE(loudness.silent);
    EXPECT_NEAR(loudness.integrated, c.level - 3.01, 0.1);
    EXPECT_NEAR(loudness.truePeak, c.level, 0.1);
    // A sine's peak stands 3 dB above its loudness: the gain is the one
    // to the videos' loudness.
    EXPECT_NEAR(videoGain(loudness, 0.3), videoLoudness - (c.level - 3.01), 0.1);
  }
}
