// The one reader and the one writer every program uses: what they refuse,
// what a failure leaves (the target as it was, no temporary file), and the
// last handler and the interrupt watchdog that end a program on one line.
// Test file labels: none
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/io/last_handler.h"
#include "platform/io/read_file.h"
#include "platform/io/write_file.h"
#include "platform/run_status.h"
#include "support/card_fixture.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The names in the current folder.
std::vector<std::string> names() {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(".")) found.push_back(entry.path().filename());
  std::sort(found.begin(), found.end());
  return found;
}

TEST(ReadFile, TakesOnlyRegularFilesWithinTheirLimit) {
  CardFolder folder;
  writeText("ten.txt", "0123456789");
  fs::create_directory("folder");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  struct Case {
    std::string path;
    uint64_t limit;
    bool read;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"ten.txt", 10, true, ""},
      {"ten.txt", 9, false, "ten.txt: 10 bytes, more than the 9 bytes such a file may hold"},
      {"folder", 100, false, "folder: it is a folder, not a file"},
      {"pipe", 100, false, "pipe: it is a pipe, not a file"},  // and does not wait for a writer
      {"/dev/zero", 100, false, "/dev/zero: it is a device, not a file"},
      {"gone", 100, false, "gone: No such file or directory"},
  };
  for (const Case& c : cases) {
    std::string bytes, error;
    EXPECT_EQ(readWholeFile(c.path, c.limit, bytes, error), c.read) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_EQ(bytes, c.read ? "0123456789" : "") << c.path;
  }
  EXPECT_EQ(limitText(1u << 20), "1 MiB");
  EXPECT_EQ(limitText(64u << 10), "64 KiB");
  EXPECT_EQ(limitText(600), "600 bytes");
}

TEST(WriteFile, ReplacesARegularFileWholeAndKeepsItsMode) {
  CardFolder folder;
  writeText("out.txt", "old");
  ASSERT_EQ(chmod("out.txt", 0640), 0);
  std::string error;
  ASSERT_TRUE(writeWholeFile("out.txt", "new bytes", error)) << error;
  EXPECT_EQ(readText("out.txt"), "new bytes");
  struct stat info {};
  ASSERT_EQ(stat("out.txt", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // A new file gets the mode the umask leaves, and its owner always reads it.
  const mode_t mask = umask(0277);
  ASSERT_TRUE(writeWholeFile("new.txt", "x", error)) << error;
  umask(mask);
  ASSERT_EQ(stat("new.txt", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  // A link is written through: the link stays, its file changes.
  writeText("real.txt", "old");
  fs::create_symlink("real.txt", "link.txt");
  ASSERT_TRUE(writeWholeFile("link.txt", "through", error)) << error;
  EXPECT_TRUE(fs::is_symlink("link.txt"));
  EXPECT_EQ(readText("real.txt"), "through");
  EXPECT_EQ(names(), (std::vector<std::string>{"link.txt", "new.txt", "out.txt", "real.txt"}));
}

TEST(WriteFile, RefusesWhatIsNotAFileAndLeavesItAlone) {
  CardFolder folder;
  fs::create_directory("folder");
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  struct Case {
    std::string path, error;
  };
  for (const Case& c : std::vector<Case>{{"folder", "cannot write folder: it is a folder"},
                                         {"pipe", "cannot write pipe: it is a pipe"},
                                         {"/dev/null", "cannot write /dev/null: it is a device"},
                                         {"no/such/x",
                                          "cannot write no/such/x: No such file or "
                                          "directory"}}) {
    std::string error;
    EXPECT_FALSE(writeWholeFile(c.path, "bytes", error)) << c.path;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_TRUE(fs::is_directory("folder"));
  EXPECT_TRUE(fs::is_fifo("pipe"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(names(), (std::vector<std::string>{"folder", "pipe"}));
}

// A set is written whole or not at all: one target that cannot be written
// keeps every other as it was.
TEST(WriteFile, ASetIsAllOrNone) {
  CardFolder folder;
  writeText("a", "old a");
  fs::create_directory("c");
  std::string error;
  EXPECT_FALSE(writeFileSet({{"a", "new a"}, {"b", "new b"}, {"c", "new c"}}, error));
  EXPECT_EQ(error, "cannot write c: it is a folder");
  EXPECT_EQ(readText("a"), "old a");
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "c"}));
  fs::remove("c");
  ASSERT_TRUE(writeFileSet({{"a", "new a"}, {"b", "new b"}, {"c", "new c"}}, error)) << error;
  EXPECT_EQ(readText("a") + readText("b") + readText("c"), "new anew bnew c");
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c"}));
}

// A writer that gives up, or whose own writes failed, leaves the target.
TEST(WriteFile, AnAbandonedOrFailedFileLeavesTheTarget) {
  CardFolder folder;
  writeText("out", "old");
  OutputFile out;
  std::string error;
  ASSERT_TRUE(outputOpen(out, "out", error)) << error;
  ASSERT_TRUE(outputWrite(out, "half"));
  EXPECT_EQ(names().size(), 2u);  // the target and its temporary file
  outputAbandon(out);
  EXPECT_EQ(names(), std::vector<std::string>{"out"});
  ASSERT_TRUE(outputOpen(out, "out", error)) << error;
  outputFailed(out, ENOSPC);
  EXPECT_FALSE(outputWrite(out, "more"));
  EXPECT_FALSE(outputCommit(out, error));
  EXPECT_EQ(error, "cannot write out: No space left on device");
  EXPECT_EQ(readText("out"), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"out"});
}

int throwsLogicError(int, char**) {
  throw std::logic_error("the tables disagree");
}
int throwsBadAlloc(int, char**) {
  throw std::bad_alloc();
}
int throwsAnInt(int, char**) {
  throw 7;
}
int returnsThree(int, char**) {
  return 3;
}

// Whatever a program lets escape ends it with one line and status 1.
TEST(LastHandler, TurnsAnythingThrownIntoOneLine) {
  struct Case {
    int (*body)(int, char**);
    int status;
    std::string line;
  };
  for (const Case& c : std::vector<Case>{
           {throwsLogicError, 1, "prog: the tables disagree\n"},
           {throwsBadAlloc, 1, "prog: out of memory\n"},
           {throwsAnInt, 1, "prog: stopped by an unexpected error\n"},
           {returnsThree, 3, ""},
       }) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(runMain("prog", c.body, 0, nullptr), c.status);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
  }
}

// After a first interrupt a started run has a second to show progress; a
// second interrupt, or a second without progress, ends it at once with 130
// and takes its temporary files with it. A run still starting is not judged
// until it has started.
TEST(InterruptWatchdog, EndsARunThatCannotProgress) {
  CardFolder folder;
  const auto stuck = [] {
    platformCatchInterrupts();
    platformNoteRunning();
    OutputFile out;
    std::string error;
    if (!outputOpen(out, "half.txt", error)) std::exit(3);
    std::raise(SIGTERM);
    for (;;) pause();  // no progress: nothing changes on the screen
  };
  EXPECT_EXIT(stuck(), testing::ExitedWithCode(130), "");
  EXPECT_TRUE(names().empty());
  const auto twice = [] {
    platformCatchInterrupts();
    std::raise(SIGINT);
    std::raise(SIGINT);
    std::exit(0);  // not reached: the second one ends it
  };
  EXPECT_EXIT(twice(), testing::ExitedWithCode(130), "");
  const auto progressing = [] {
    platformCatchInterrupts();
    platformNoteRunning();
    std::raise(SIGTERM);
    for (int k = 0; k < 30; ++k) {  // 1.5 s of a fade that moves on
      platformNoteProgress();
      usleep(50000);
    }
    std::exit(platformInterrupted() ? 5 : 4);
  };
  EXPECT_EXIT(progressing(), testing::ExitedWithCode(5), "");
  const auto slowStart = [] {
    platformCatchInterrupts();
    std::raise(SIGTERM);
    // A window still opening for 1.5 s (the watchdog's alarms cut sleeps
    // short, so the wait is on the clock), then a fade that moves on.
    const auto opened = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < opened) usleep(10000);
    platformNoteRunning();
    for (int k = 0; k < 10; ++k) {
      platformNoteProgress();
      usleep(50000);
    }
    std::exit(platformInterrupted() ? 5 : 4);
  };
  EXPECT_EXIT(slowStart(), testing::ExitedWithCode(5), "");
}

}  // namespace
