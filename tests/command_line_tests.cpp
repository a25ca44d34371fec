// Every program's command line: -h/--help on stdout, --version, --opt=value
// wherever --opt value is taken, a missing value or one that looks like
// another option refused with one line and status 2, runtime faults with
// status 1, and an interrupt with 130. One table of commands and what each
// must do: its status, its one line on stderr, the files it writes or not.
// Test file labels: none
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "support/card_fixture.h"
#include "support/player_song.h"
#include "support/program_run.h"

namespace {

struct Program {
  const char* name;
  std::string path;
};

const std::vector<Program> programs = {
    {"larkcard", programPath("larkcard")}, {"larkmute", programPath("larkmute")},
    {"larkplay", programPath("larkplay")}, {"larkconvert", LARK_CONVERT},
    {"makesong", LARK_MAKESONG},           {"s3mdump", LARK_S3MDUMP},
    {"makepicture", LARK_MAKEPICTURE},     {"maketestpicture", LARK_MAKETESTPICTURE},
    {"larkpack", LARK_LARKPACK},
};

std::string pathOf(const std::string& name) {
  for (const Program& p : programs)
    if (name == p.name) return p.path;
  ADD_FAILURE() << "no program " << name;
  return "";
}

const uint8_t colours[16][3] = {{0, 0, 0},    {10, 20, 30}, {40, 50, 60}, {63, 0, 0},
                                {0, 63, 0},   {0, 0, 63},   {63, 63, 0},  {0, 63, 63},
                                {63, 0, 63},  {20, 20, 20}, {30, 30, 30}, {40, 40, 40},
                                {50, 50, 50}, {10, 30, 50}, {50, 30, 10}, {63, 63, 63}};

// A folder with a card, its song and effects, and the song as song.s3m.
struct ProgramFolder : CardFolder {
  ProgramFolder() {
    writeCard(colours);
    write("adlib.s3m", buildS3m(playerSong()));
    write("song.s3m", buildS3m(playerSong()));
    write("effects.s3m", buildS3m(playerEffects()));
  }
};

bool exists(const std::string& path) {
  return std::filesystem::exists(path);
}

TEST(CommandLines, HelpAndVersionOnEveryProgram) {
  ProgramFolder folder;
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    const ProgramResult help = runProgram(p.path, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind(std::string("Usage: ") + p.name, 0), 0u) << help.out;
    for (const std::string& line : splitLines(help.out)) EXPECT_LT(line.size(), 80u) << line;
    const ProgramResult shortHelp = runProgram(p.path, {"-h"});
    EXPECT_EQ(shortHelp.exitCode, 0);
    EXPECT_EQ(shortHelp.out, help.out);
    const ProgramResult version = runProgram(p.path, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string(p.name) + " " LARK_VERSION_TEXT "\n");
    const ProgramResult unknown = runProgram(p.path, {"--frobnicate"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err, std::string(p.name) + ": unknown option --frobnicate (try --help)\n");
    // A value to a flag that takes none is refused, not taken as the flag.
    for (const std::string flag : {"--help", "--version"}) {
      const ProgramResult valued = runProgram(p.path, {flag + "=1"});
      EXPECT_EQ(valued.exitCode, 2) << flag;
      EXPECT_EQ(valued.out, "") << flag;
      EXPECT_EQ(valued.err, std::string(p.name) + ": " + flag + " takes no value (try --help)\n");
    }
    // Output that cannot be written is a failure, not a silent success.
    for (const auto& [flag, what] : {std::pair{"--help", "help"}, {"--version", "version"}}) {
      const ProgramResult full =
          runProgram("/bin/sh", {"-c", "exec \"$0\" " + std::string(flag) + " >/dev/full", p.path});
      EXPECT_EQ(full.exitCode, 1) << flag;
      EXPECT_EQ(full.err,
                std::string(p.name) + ": cannot write the " + what + ": No space left on device\n");
    }
  }
  const ProgramResult card = runProgram(pathOf("larkcard"), {"--help"});
  for (const char* file : {"image.pal", "screenh.dat", "screenl.dat", "adlib.s3m", "effects.s3m"})
    EXPECT_NE(card.out.find(file), std::string::npos) << file;
}

struct Row {
  std::string program;
  std::vector<std::string> args;
  int status;
  std::string err;                   // the whole of stderr
  std::vector<std::string> written;  // files there afterwards
  std::vector<std::string> absent;   // files never written
};

void runRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    std::string command = row.program;
    for (const std::string& a : row.args) command += " " + a;
    SCOPED_TRACE(command);
    ProgramFolder folder;
    const ProgramResult run = runProgram(pathOf(row.program), row.args, {}, 60);
    EXPECT_EQ(run.exitCode, row.status);
    EXPECT_EQ(run.err, row.err);
    for (const std::string& file : row.written) EXPECT_TRUE(exists(file)) << file;
    for (const std::string& file : row.absent) EXPECT_FALSE(exists(file)) << file;
  }
}

TEST(CommandLines, ValuesMissingOrLookingLikeOptions) {
  const std::string retry = " (try --help)\n";
  runRows({
      {"larkmute",
       {"--sim", "--screenshot-at", "5"},
       2,
       "larkmute: --screenshot-at needs a file name" + retry,
       {},
       {}},
      {"larkcard",
       {"--screenshot-at", "5"},
       2,
       "larkcard: --screenshot-at needs a file name" + retry,
       {},
       {}},
      {"larkmute",
       {"--screenshot-at", "0.5", "--sim"},
       2,
       "larkmute: --screenshot-at needs a file name" + retry,
       {},
       {"--sim"}},
      {"larkmute", {"--sim", "--key-at"}, 2, "larkmute: --key-at needs a number" + retry, {}, {}},
      {"larkmute",
       {"--key-at", "--trace", "t.txt"},
       2,
       "larkmute: --key-at needs a number" + retry,
       {},
       {"t.txt"}},
      {"larkmute",
       {"--trace", "--sim"},
       2,
       "larkmute: --trace needs a file name" + retry,
       {},
       {"--sim"}},
      {"larkmute",
       {"--trace-window", "1"},
       2,
       "larkmute: --trace-window needs two numbers" + retry,
       {},
       {}},
      {"larkmute", {"--sim=yes"}, 2, "larkmute: --sim takes no value" + retry, {}, {}},
      {"larkmute",
       {"--scale", "2.9"},
       2,
       "larkmute: --scale needs a whole number from 1 to 16" + retry,
       {},
       {}},
      {"larkmute",
       {"--scale=0.5"},
       2,
       "larkmute: --scale needs a whole number from 1 to 16" + retry,
       {},
       {}},
      {"larkcard", {"--wav"}, 2, "larkcard: --wav needs a file name" + retry, {}, {}},
      {"larkplay",
       {"song.s3m", "--wav", "--seconds", "1"},
       2,
       "larkplay: --wav needs a file name" + retry,
       {},
       {"--seconds"}},
      {"larkplay",
       {"song.s3m", "--effects"},
       2,
       "larkplay: --effects needs a file name" + retry,
       {},
       {}},
      {"larkplay",
       {"song.s3m", "--fm-log", "--wav", "x.wav"},
       2,
       "larkplay: --fm-log needs a file name" + retry,
       {},
       {"--wav", "x.wav"}},
      {"larkconvert",
       {"--mask", "--preview", "p.png", "pic.png", "out"},
       2,
       "larkconvert: --mask needs a file name" + retry,
       {},
       {"out"}},
      {"larkconvert", {"--preview"}, 2, "larkconvert: --preview needs a file name" + retry, {}, {}},
      {"larkconvert",
       {"--greeting="},
       2,
       "larkconvert: --greeting needs a file name" + retry,
       {},
       {}},
      {"larkconvert",
       {"pic.png"},
       2,
       "larkconvert: a picture and an output folder are needed" + retry,
       {},
       {}},
      {"makesong", {"score.txt"}, 2, "makesong: missing arguments" + retry, {}, {}},
      {"makesong", {"a", "b", "c"}, 2, "makesong: unexpected argument c" + retry, {}, {}},
      {"s3mdump",
       {"song.s3m", "--rows"},
       2,
       "s3mdump: --rows needs a whole number from 0 to 255" + retry,
       {},
       {}},
      {"s3mdump", {}, 2, "s3mdump: no module given" + retry, {}, {}},
      {"makepicture",
       {"--icon", "8", "icon.png"},
       2,
       "makepicture: --icon needs a whole number from 16 to 512" + retry,
       {},
       {"icon.png"}},
      {"makepicture", {}, 2, "makepicture: no folder given" + retry, {}, {}},
      {"maketestpicture", {"a", "b"}, 2, "maketestpicture: unexpected argument b" + retry, {}, {}},
      {"larkpack", {".", "-o"}, 2, "larkpack: -o needs a file name" + retry, {}, {}},
      {"larkpack", {"."}, 2, "larkpack: a folder and -o CARD.html are needed" + retry, {}, {}},
  });
}

// The shared rules every program keeps: "--" ends the options, numbers are
// written in decimal, and an option that does nothing without another names
// the one it needs.
TEST(CommandLines, OptionsEndNumbersAndOptionsThatNeedAnother) {
  const std::string retry = " (try --help)\n";
  runRows({
      {"larkplay",
       {"--wav", "out.wav", "--seconds", "0.2", "--", "song.s3m"},
       0,
       "",
       {"out.wav"},
       {}},
      {"larkplay",
       {"--wav", "out.wav", "--", "-gone.s3m"},
       1,
       "larkplay: cannot open -gone.s3m: No such file or directory\n",
       {},
       {"out.wav"}},
      {"larkmute",
       {"--sim", "--", "--key-at", "1"},
       2,
       "larkmute: unexpected argument --key-at" + retry,
       {},
       {}},
      {"larkcard",
       {"--sim", "--", "--help"},
       2,
       "larkcard: unexpected argument --help" + retry,
       {},
       {}},
      {"s3mdump", {"--", "--rows"}, 1, "s3mdump: --rows: No such file or directory\n", {}, {}},
      {"makesong",
       {"--", "--help", "x.s3m"},
       1,
       "--help: No such file or directory\n",
       {},
       {"x.s3m"}},
      {"larkmute",
       {"--scale", "0x1"},
       2,
       "larkmute: --scale needs a whole number from 1 to 16" + retry,
       {},
       {}},
      {"larkmute",
       {"--sim", "--key-at", "1e1"},
       2,
       "larkmute: --key-at needs a number" + retry,
       {},
       {}},
      {"larkmute",
       {"--sim", "--key-at= 1"},
       2,
       "larkmute: --key-at needs a number" + retry,
       {},
       {}},
      {"larkplay",
       {"song.s3m", "--seconds", "inf"},
       2,
       "larkplay: --seconds needs a number" + retry,
       {},
       {}},
      {"larkplay", {"song.s3m", "--wav", "out.wav", "--seconds", "+.2"}, 0, "", {"out.wav"}, {}},
      {"s3mdump",
       {"song.s3m", "--rows", "0x0"},
       2,
       "s3mdump: --rows needs a whole number from 0 to 255" + retry,
       {},
       {}},
      {"larkcard", {"--fps", "30"}, 2, "larkcard: --fps needs --record" + retry, {}, {}},
      {"larkmute",
       {"--sim", "--seconds", "5"},
       2,
       "larkmute: --seconds needs --record" + retry,
       {},
       {}},
      {"larkmute",
       {"--sim", "--trace-window", "1", "2"},
       2,
       "larkmute: --trace-window needs --trace" + retry,
       {},
       {}},
  });
}

// tools/install-deps takes its sets by name; anything else is a usage error
// (the sets themselves are not installed here).
TEST(CommandLines, InstallDepsTakesASet) {
  const ProgramResult help = runProgram("/bin/sh", {LARK_INSTALL_DEPS, "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out, "usage: tools/install-deps [run|test|web]... (default: test)\n");
  const ProgramResult wrong = runProgram("/bin/sh", {LARK_INSTALL_DEPS, "run", "tests"});
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_EQ(wrong.err, "usage: tools/install-deps [run|test|web]...\n");
}

// When npm cannot install the page's test packages (here: a lock file it
// cannot read), install-deps says why, in npm's words, and fails. Run only
// where the web set is installed already, so that nothing is installed.
TEST(CommandLines, InstallDepsShowsWhyNpmFailed) {
  for (const char* package : {"emscripten", "chromium", "firefox-esr", "nodejs"})
    if (runProgram("/bin/sh", {"-c", std::string("dpkg-query -W -f='${Status}' ") + package +
                                         " | grep -q 'install ok installed'"})
            .exitCode != 0)
      GTEST_SKIP() << package << " is not installed";
  if (runProgram("/bin/sh", {"-c", "command -v npm"}).exitCode != 0) GTEST_SKIP() << "no npm";
  CardFolder folder;
  namespace fs = std::filesystem;
  fs::create_directories("tools");
  fs::create_directories("tests/web");
  fs::copy_file(LARK_INSTALL_DEPS, "tools/install-deps");
  const auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  folder.write("tests/web/package.json",
               text("{\n  \"dependencies\": {\n    \"puppeteer-core\": \"1.0.0\"\n  }\n}\n"));
  folder.write("tests/web/package-lock.json", text("{ not a lock file\n"));
  const ProgramResult run = runProgram("/bin/sh", {"tools/install-deps", "web"});
  EXPECT_EQ(run.exitCode, 1);
  // npm's own lines ("npm ERR!" from npm 9, "npm error" from later ones)
  EXPECT_TRUE(run.err.find("npm ERR!") != std::string::npos ||
              run.err.find("npm error") != std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("install-deps: npm ci failed in tests/web"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists("tests/web/node_modules/puppeteer-core"));
}

// The same options as --opt=value, and values that only start like an
// option (a negative number) where a number is wanted.
TEST(CommandLines, AttachedValuesAndNegativeNumbers) {
  runRows({
      {"larkmute",
       {"--sim", "--key-at=1", "--screenshot-at=0.5", "shot.png", "--trace=t.txt"},
       0,
       "",
       {"shot.png", "t.txt"},
       {}},
      {"larkmute",
       {"--trace-window", "-5", "5", "--key-at", "1", "--trace", "t.txt"},
       0,
       "",
       {"t.txt"},
       {}},
      {"larkcard", {"--sim", "--key-at=1", "--wav=run.wav"}, 0, "", {"run.wav"}, {}},
      {"larkplay",
       {"song.s3m", "--wav=out.wav", "--seconds=0.5", "--effects=effects.s3m", "--fm-log=fm.log"},
       0,
       "",
       {"out.wav", "fm.log"},
       {}},
      {"s3mdump", {"song.s3m", "--rows=0"}, 0, "", {}, {}},
      {"makepicture", {"--icon=32", "icon.png"}, 0, "", {"icon.png"}, {}},
  });
}

// A file that cannot be written ends the run with status 1; an audio file
// that cannot be written stops it before any work (no trace is begun).
TEST(CommandLines, UnwritableFilesEndWithStatusOne) {
  runRows({
      {"larkmute",
       {"--sim", "--key-at", "1", "--screenshot-at", "0.5", "/nonexistent/shot.png"},
       1,
       "larkmute: cannot write /nonexistent/shot.png: No such file or directory\n",
       {},
       {}},
      {"larkcard",
       {"--sim", "--key-at", "1", "--wav", "/nonexistent/run.wav", "--trace", "t.txt"},
       1,
       "larkcard: cannot write /nonexistent/run.wav: No such file or directory\n",
       {},
       {"t.txt"}},
      {"larkmute",
       {"--sim", "--trace", "/nonexistent/t.txt"},
       1,
       "larkmute: cannot write /nonexistent/t.txt: No such file or directory\n",
       {},
       {}},
      {"larkplay",
       {"song.s3m", "--wav", "/nonexistent/out.wav", "--fm-log", "fm.log"},
       1,
       "larkplay: cannot write /nonexistent/out.wav: No such file or directory\n",
       {},
       {}},
      {"s3mdump", {"gone.s3m"}, 1, "s3mdump: gone.s3m: No such file or directory\n", {}, {}},
      {"makepicture",
       {"--icon", "32", "/nonexistent/icon.png"},
       1,
       "makepicture: cannot write /nonexistent/icon.png: No such file or directory\n",
       {},
       {}},
  });
}

// Ctrl-C (SIGINT) and SIGTERM end the live card through its exit fade and
// the player at once, each with status 130.
// Test labels: threads
TEST(CommandLines, InterruptsEndWith130) {
  ProgramFolder folder;
  const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    ProgramResult run =
        runProgram(pathOf("larkcard"), {"--trace", "t.txt", "--scale", "1"}, env, 0.5, signal);
    EXPECT_EQ(run.exitCode, 130) << run.err;
    const auto lines = splitLines(readText("t.txt"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(afterTime(lines.back()), "mode text");
    EXPECT_FALSE(linesWith(lines, "key").empty());
    run = runProgram(pathOf("larkmute"), {"--scale", "1"}, env, 0.5, signal);
    EXPECT_EQ(run.exitCode, 130) << run.err;
    run = runProgram(pathOf("larkplay"), {"song.s3m"}, env, 0.5, signal);
    EXPECT_EQ(run.exitCode, 130) << run.err;
  }
}

// Numbers are read to the nearest double, as the compiler reads the same
// literal: a fraction summed digit by digit (0.1 + 0.02 + ...) is off in
// the last bits, and so are digits past 15 or a power of ten past 10^22.
// What is not plain decimal is refused.
TEST(CommandLines, NumbersAreReadToTheNearestDouble) {
  const std::string longOne = "1." + std::string(400, '0');
  const struct {
    const char* text;
    bool taken;
    double value;
  } rows[] = {
      {"0.1", true, 0.1},
      {"0.3", true, 0.3},
      {"123.456", true, 123.456},
      {"3.14159265358979", true, 3.14159265358979},
      {"-2.5", true, -2.5},
      {"+.5", true, .5},
      {"007", true, 7},
      {"1.", true, 1},
      {"86399.99", true, 86399.99},
      {"0.30000000000000000000000000", true, 0.3},
      {"0.00000000000000000000001", true, 0.00000000000000000000001},
      {"123456789012345678901234567890", true, 123456789012345678901234567890.0},
      {longOne.c_str(), true, 1},
      {"1e3", false, 0},
      {"0x1", false, 0},
      {".", false, 0},
      {"1,5", false, 0},
  };
  for (const auto& row : rows) {
    char program[] = "p", option[] = "--n";
    std::string text = row.text;
    char* argv[] = {program, option, text.data()};
    CommandLine line = commandLine(3, argv);
    ASSERT_TRUE(nextArgument(line));
    double value = -1;
    EXPECT_EQ(takeNumber(line, value), row.taken) << row.text;
    if (row.taken) {
      EXPECT_EQ(value, row.value) << row.text;
    }
  }
}

}  // namespace
