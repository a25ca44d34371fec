// web_start.cpp - the card's page starts on the web backend; a fault of the
// card's files is shown on the page as well as on the console.
#include <string>

#include "platform/startup.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_backend.h"

namespace {

const char* programName = "";

void showFault(const std::string& message) {
  pageFail((std::string(programName) + ": " + message).c_str());
}

const Backend* openWeb(const char* program, const LiveOptions&, bool withSound, bool& fmPresent,
                       std::string&) {
  programName = program;
  setPlatformFailHandler(showFault);
  return webBackend(withSound, fmPresent);
}

}  // namespace

bool platformStart(const char* program, const PlatformOptions& options, bool withSound,
                   std::string& error) {
  return platformStartWith(openWeb, program, options, withSound, error);
}
