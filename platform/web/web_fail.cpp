// web_fail.cpp - the end after a fault of the card's own files, in a page or
// in a tool run by node: the message goes to the console (stderr) and, in a
// page, onto the page; exit status 1.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/platform.h"
#include "platform/web/page_calls.h"

[[noreturn]] void platformFail(std::string_view message) {
  if (machine.backend) machine.backend->stop(machineDisplay());
  std::fprintf(stderr, "%s: %.*s\n", machine.program, static_cast<int>(message.size()),
               message.data());
  const std::string line = std::string(machine.program) + ": " + std::string(message);
  pageFail(line.c_str());
  std::exit(1);
}
