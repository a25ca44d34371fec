// web_start.cpp - the card's page starts on the web backend; a fault of the
// card's files is shown on the page as well as on the console.
#include <emscripten/emscripten.h>

#include <string>
#include <string_view>

#include "card/greeting_file.h"
#include "platform/pc/files.h"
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
  const Backend* backend = webBackend(withSound, fmPresent);
  pageLinkGreeting();
  return backend;
}

}  // namespace

// The greeting of the page's link, checked as a greeting.txt is: one the card
// can show takes the place of the card's own lines; any other leaves them
// and says why in a note.
extern "C" EMSCRIPTEN_KEEPALIVE void webLinkGreeting(const char* bytes, int length) {
  static GreetingText text;
  std::string error;
  const std::string_view lines(bytes, static_cast<size_t>(length));
  if (parseGreeting(lines, "the link's greeting", text, error))
    putMemoryFile(greetingFileName, lines);
  else
    pageNote((error + "; the card's own lines are shown").c_str());
}

bool platformStart(const char* program, const PlatformOptions& options, bool withSound,
                   std::string& error) {
  return platformStartWith(openWeb, program, options, withSound, error);
}
