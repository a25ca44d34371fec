/*
 * Runs a program as a child process and reads back what it leaves behind. runProgram merges the
 * environment, builds the argument arrays, spawns the child with its output sent to temporary
 * files, waits for it or signals it, and then collects the text and exit code. The remaining
 * readers turn raw and WAV files into 16-bit samples, the WAV one checking the header first.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

extern char** environ;

namespace {

std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Neither this nor le32 checks bounds, so the caller must first make sure the bytes are there, as
// readWavSamples does with its 44-byte test.
int le16(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8;
}
// The cast before the last shift keeps a top byte of 0x80 or more out of the sign bit of an int.
long le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<long>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                           static_cast<uint32_t>(b[at + 3]) << 24);
}

}  // namespace

std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> merged;
  for (char** e = environ; *e; ++e) merged.emplace_back(*e);
  for (const std::string& c : changes) {
    const std::string name = c.substr(0, c.find('='));
    // Names are compared whole, up to the equals sign, so changing PATH leaves PATHEXT alone.
    // Erasing before adding also means that the last of several changes to one name wins.
    std::erase_if(merged, [&](const std::string& e) { return e.substr(0, e.find('=')) == name; });
    if (c.find('=') != std::string::npos) merged.push_back(c);
  }
  return merged;
}

// The pointers lead into the strings themselves, so adding to or reordering the vector afterwards
// can leave them dangling.
std::vector<char*> argvPointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

std::string programPath(const std::string& name) {
  return std::string(LARK_BIN_DIR) + "/" + name;
}

namespace {

// How long a program may take to set up its signal handlers.
constexpr std::chrono::seconds handlerWait{20};

// The process has a handler for the signal (its SigCgt mask in /proc).
bool catchesSignal(pid_t pid, int signal) {
  // The mask is hexadecimal with signal n at bit n - 1: SIGTERM, 15, is bit 14, or 0x4000. If the
  // file or the line is not there the answer is false, and runProgram falls back on its time
  // limit.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
  return false;
}

}  // namespace

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, double stopAfter, int stopSignal) {
  // Files rather than pipes let the child write any amount without blocking while the parent only
  // waits.
  char outName[] = "/tmp/larkrun-out-XXXXXX";
  char errName[] = "/tmp/larkrun-err-XXXXXX";
  const int outFd = mkstemp(outName);
  const int errFd = mkstemp(errName);
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings = environmentWith(env);
  std::vector<char*> argv = argvPointers(argStrings);
  std::vector<char*> envp = argvPointers(envStrings);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Reading standard input gives end of file at once instead of waiting on a terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  ProgramResult result;
  pid_t pid = 0;
  // If the spawn fails, exitCode keeps its -1 and both texts come back empty.
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    if (stopAfter >= 0) {
      const auto start = std::chrono::steady_clock::now();
      const auto deadline = start + std::chrono::duration<double>(stopAfter);
      // WNOHANG makes waitpid return 0 while the child runs; once the child has ended by itself,
      // this call reaps it and fills status.
      while (waitpid(pid, &status, WNOHANG) == 0) {
        // A program that has not yet set up its handler (slow to start on a
        // loaded machine, or under a sanitizer) would be killed outright.
        const auto now = std::chrono::steady_clock::now();
        // With stopAfter 2, a program with a handler is signalled at about 2 s, and one without
        // after 20 s. With stopAfter 120 the handler wait is long over, so the signal goes out at
        // 120 s either way.
        if (now >= deadline && (catchesSignal(pid, stopSignal) || now - start > handlerWait)) {
          kill(pid, stopSignal);
          waitpid(pid, &status, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    } else {
      waitpid(pid, &status, 0);
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  close(outFd);
  close(errFd);
  // Opening by name starts at the first byte, whereas outFd shares its file offset with the child
  // and would stand at the end.
  result.out = readText(outName);
  result.err = readText(errName);
  unlink(outName);
  unlink(errName);
  return result;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<int16_t> readRawSamples(const std::string& path) {
  const std::vector<uint8_t> bytes = readBytes(path);
  // The division drops an odd last byte: 5 bytes give 2 samples.
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

std::vector<int16_t> readWavSamples(const std::string& path, int rate) {
  const std::vector<uint8_t> b = readBytes(path);
  EXPECT_GE(b.size(), 44u) << path;
  if (b.size() < 44) return {};
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(le16(b, 22), 1) << "channels";
  EXPECT_EQ(le32(b, 24), rate) << "rate";
  EXPECT_EQ(le16(b, 34), 16) << "bits";
  const auto dataBytes = static_cast<size_t>(le32(b, 40));
  EXPECT_EQ(dataBytes, b.size() - 44) << "data size";
  // EXPECT records a failure but does not leave the function, so these conditions are tested again
  // to return early. A file of 1044 bytes must declare 1000 data bytes and gives 500 samples.
  if (le16(b, 22) != 1 || le32(b, 24) != rate || dataBytes != b.size() - 44) return {};
  std::vector<int16_t> samples(dataBytes / 2);
  std::memcpy(samples.data(), b.data() + 44, samples.size() * 2);
  return samples;
}
