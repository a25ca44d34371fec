// no_png_writer.cpp - the browser build has no PNG library: the simulated
// machine's screenshots, which only the desktop programs and their tests
// take, cannot be written here and say so.
#include "platform/sim/png_writer.h"

bool writeScreenPng(const char* path, const Screen&, const Dac&, std::string& error) {
  error = std::string("cannot write ") + path + ": no PNG writer in the browser build";
  return false;
}
