// The song as the player really plays it: larkplay renders the committed
// modules with a music log, and every note the melody channel strikes when
// the engine plays the compiled score on the simulated machine must reach FM
// voice 0 of the render in the same music event, with the F-number and block
// of the score's note.
// Test file labels: none
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "tools/song/engine_playback.h"
#include "tools/song/score.h"

namespace {

struct KeyOn {
  int event = 0;
  int fNumber = 0;
  int block = 0;
  bool operator==(const KeyOn&) const = default;
};

std::ostream& operator<<(std::ostream& out, const KeyOn& k) {
  return out << "event " << k.event << " F-number " << k.fNumber << " block " << k.block;
}

// Voice 0 in the music log ("W RR VV" writes, "E N P" events): A0h holds the
// low F-number bits; B0h the key-on bit 20h, block in bits 2-4 and F-number
// bits 8-9. A struck note is the first key-on after a key-off (B0h <- 00h);
// the key-ons of vibrato and slides in between only bend it.
std::vector<KeyOn> struckOnVoice0(const std::string& path, int& lastEvent) {
  std::ifstream in(path);
  std::vector<KeyOn> keyOns;
  std::string kind;
  int event = 0, low = 0;
  bool keyedOff = true;
  while (in >> kind) {
    if (kind == "E") {
      int pause = 0;
      in >> event >> pause;
      continue;
    }
    std::string reg, value;
    in >> reg >> value;
    int r = std::stoi(reg, nullptr, 16), v = std::stoi(value, nullptr, 16);
    if (r == 0xA0) low = v;
    if (r != 0xB0) continue;
    if (v == 0) keyedOff = true;
    if ((v & 0x20) && keyedOff && event > 0)
      keyOns.push_back({event, low | (v & 3) << 8, v >> 2 & 7});
    if (v & 0x20) keyedOff = false;
  }
  lastEvent = event;
  return keyOns;
}

// The F-number and block the player derives from a note's period.
KeyOn expectedKeyOn(const StruckNote& note, unsigned c2spd) {
  const FmPitch pitch = fmPitch(static_cast<int>(notePeriodFor(note.note, c2spd)), basePeriods[0]);
  return {note.event, static_cast<int>(pitch.fNumber), pitch.block};
}

// Every committed song: the notes of channel 0 as the score writes them are
// the notes the synthesiser's voice 0 is keyed on, through a whole pass and
// the return to the start.
TEST(SongPitch, MelodyReachesTheSynthesiserAsWritten) {
  const std::string assets = LARK_ASSETS;
  const std::pair<const char*, const char*> songs[] = {
      {"song.score", "adlib.s3m"},
      {"jingle-bells.score", "jingle-bells.s3m"},
      {"merry-christmas.score", "merry-christmas.s3m"},
      {"jasmine-flower.score", "jasmine-flower.s3m"}};
  for (const auto& [score, module] : songs) {
    SCOPED_TRACE(module);
    CompiledScore song = compileScoreFile(assets + "/src/" + score);
    SongPlayback play = playSong(song.module, 300);
    ASSERT_GT(play.loopSeconds, 0);
    double seconds = play.loopSeconds + 4;  // the whole song and its return to the start

    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lark_song_pitch_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string log = (dir / "music.log").string();
    ProgramResult run = runProgram(
        programPath("larkplay"),
        {assets + "/" + module, "--effects", assets + "/effects.s3m", "--wav",
         (dir / "song.wav").string(), "--fm-log", log, "--seconds", std::to_string(seconds)});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    int lastEvent = 0;
    std::vector<KeyOn> heard = struckOnVoice0(log, lastEvent);
    std::vector<KeyOn> written;
    for (const StruckNote& n : play.notes) {
      if (n.channel != 0 || n.event > lastEvent) continue;
      unsigned c2spd = song.module.instruments.at(n.instrument - 1u).c2spd;
      written.push_back(expectedKeyOn(n, c2spd));
    }
    ASSERT_GT(lastEvent, play.loopEvent) << "the log ends before the song comes back";
    ASSERT_FALSE(written.empty());
    ASSERT_EQ(heard.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i) ASSERT_EQ(heard[i], written[i]) << "note " << i;
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
