// no_png_writer.cpp - the browser build has no PNG library: the simulated
// machine's screenshots, which only the desktop programs and their tests
// take, cannot be written here and say so.
#include "platform/sim/png_writer.h"

bool writeScreenPng(const char*, const Screen&, const Dac&) {
  return false;
}
