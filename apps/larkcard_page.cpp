// larkcard_page - the greeting card with its music in a web page: larkcard
// on the page's backend, with the greeting the page's link may carry.
#include <emscripten/emscripten.h>

#include <string>
#include <string_view>

#include "apps/card_main.h"
#include "apps/card_sound.h"
#include "card/greeting_file.h"
#include "music/music.h"
#include "platform/pc/files.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_backend.h"

namespace {

// The page's backend, then the link's greeting (webLinkGreeting) asked for.
const Backend* openPage(const char* program, const LiveOptions& options, bool withSound,
                        bool& fmPresent, std::string& error) {
  const Backend* backend = webBackend(program, options, withSound, fmPresent, error);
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

int main(int argc, char** argv) {
  return cardMain("larkcard", argc, argv, &cardSound, openPage);
}
