// The live card without sound: with no audio device, or with --no-sound, it
// runs as it does without a sound card (the FM ports read FFh, no music
// event comes) and says so in one line on stderr. The window is SDL's dummy
// video driver; a SIGTERM ends the card as its window's close button does.
// Test file labels: threads
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/card_fixture.h"
#include "support/player_song.h"
#include "support/program_run.h"

namespace {

const uint8_t colours[16][3] = {{0, 0, 0},      {10, 20, 30},   {40, 50, 60},    {70, 80, 90},
                                {100, 0, 0},    {0, 100, 0},    {0, 0, 100},     {5, 5, 5},
                                {60, 60, 0},    {0, 60, 60},    {60, 0, 60},     {200, 200, 200},
                                {150, 100, 50}, {50, 100, 150}, {255, 255, 255}, {1, 1, 1}};

bool isFmLine(const std::string& line) {
  const std::string op = afterTime(line);
  return op.rfind("out 388", 0) == 0 || op.rfind("out 389", 0) == 0 || op.rfind("in 388", 0) == 0;
}

TEST(LarkcardLive, WithoutSoundRunsAsWithoutASoundCard) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string audioDriver;
    std::string message;  // "" when there is sound
  };
  const std::vector<Case> cases = {
      {"no such audio driver",
       {},
       "nosuch",
       "larkcard: no sound: cannot open an audio device (Audio target 'nosuch' not available)\n"},
      {"--no-sound", {"--no-sound"}, "dummy", "larkcard: no sound: --no-sound given\n"},
      {"a dummy audio device", {}, "dummy", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CardFolder folder;
    folder.writeCard(colours);
    folder.write("adlib.s3m", buildS3m(playerSong()));
    folder.write("effects.s3m", buildS3m(playerEffects()));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--trace", "trace.txt", "--scale", "1"});
    const ProgramResult run =
        runProgram(programPath("larkcard"), args,
                   {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=" + c.audioDriver,
                    "SDL_DISKAUDIOFILE=" + folder.path + "/audio.raw"},
                   1.5);
    EXPECT_EQ(run.exitCode, 130);  // ended by SIGTERM, through the normal shutdown
    EXPECT_EQ(run.err, c.message);
    const auto lines = splitLines(readText("trace.txt"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(afterTime(lines.back()), "mode text");  // ended by the close request
    const auto fm = std::count_if(lines.begin(), lines.end(), isFmLine);
    const auto unanswered = linesWith(lines, "in 388 ff").size();
    if (c.message.empty()) {
      EXPECT_GT(linesWith(lines, "event").size(), 10u);
      EXPECT_EQ(unanswered, 0u);
    } else {
      // detectFm alone, every status read FFh; no event.
      EXPECT_EQ(fm, 26);
      EXPECT_EQ(unanswered, 14u);
      EXPECT_TRUE(linesWith(lines, "event").empty());
    }
  }
}

}  // namespace
