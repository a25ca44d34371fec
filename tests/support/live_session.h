// live_session.h - the live programs run in the background on a private X
// server (Xvfb), acted on as a person would with xdotool, and their window
// read back from the server.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/program_run.h"

// An Xvfb server of its own on a free display number, stopped at the end.
struct XServer {
  std::string display;  // ":N"; empty when the server could not be started
  std::string problem;  // why not
  pid_t pid = -1;
  XServer(int width, int height);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
};

// A display number that no X server answers at, held for as long as this
// lives: no server can take it meanwhile.
struct NoServer {
  std::string display;  // ":N"; empty when no number could be held
  int fd = -1;
  NoServer();
  ~NoServer();
  NoServer(const NoServer&) = delete;
  NoServer& operator=(const NoServer&) = delete;
};

// A program started in the background in the current directory. env entries
// "NAME=value" are set, "NAME" alone removes NAME from the environment.
struct Background {
  pid_t pid = -1;
  std::string outPath, errPath;
};
Background startProgram(const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& env);
// Waits for the program to end; after timeout seconds it gets SIGTERM (and
// the result says so through timedOut).
ProgramResult finishProgram(Background& program, double timeout, bool* timedOut = nullptr);

// Runs xdotool with args on display; its standard output.
std::string xdotool(const std::string& display, const std::vector<std::string>& args);
// The window named exactly name, waiting up to timeout seconds; 0 if none.
unsigned long findWindow(const std::string& display, const std::string& name, double timeout);

// A window's pixels as 0xRRGGBB, row by row.
struct WindowImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};
WindowImage grabWindow(const std::string& display, unsigned long window);
