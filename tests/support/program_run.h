// program_run.h - the built programs run as child processes, with their
// output and exit status caught, and the raw files they leave read back.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

struct ProgramResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// The path of a built program (larkcard, larkmute, larkplay).
std::string programPath(const std::string& name);
// Runs program with args in the current directory; env entries
// ("NAME=value") are added to the environment, replacing any of that name.
// The program gets stopSignal (SIGTERM) once stopAfter seconds have passed
// and it has a handler for the signal, or at the latest 20 s after its
// start (as a user would close it or press Ctrl-C; a program that runs away
// fails its test instead of hanging it); -1 waits for good.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}, double stopAfter = 120,
                         int stopSignal = SIGTERM);

// The environment with the changes made in order: "NAME=value" replaces or
// adds NAME, a bare "NAME" removes it.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes);
// The strings as a null-terminated array for exec; the strings must outlive it.
std::vector<char*> argvPointers(std::vector<std::string>& strings);

std::string readText(const std::string& path);
// 16-bit samples of a raw file in the machine's byte order.
std::vector<int16_t> readRawSamples(const std::string& path);
// The samples of a 16-bit mono WAV file written by the platform; rate and
// format are checked with gtest assertions (empty on a mismatch).
std::vector<int16_t> readWavSamples(const std::string& path, int rate = 49716);
