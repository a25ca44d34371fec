// page_text.cpp - composing in the browser build: the browser composes
// (String.prototype.normalize), in the page, the card maker and node.
#include <emscripten.h>

#include <cstdlib>

#include "platform/pc/text_layout.h"

// clang-format off
EM_JS(char*, pageComposeNfc, (const char* text), {
  var composed = UTF8ToString(text).normalize('NFC');
  var size = lengthBytesUTF8(composed) + 1;
  var out = _malloc(size);
  stringToUTF8(composed, out, size);
  return out;
});
// clang-format on

std::string composeNfc(std::string_view text) {
  const std::string terminated(text);
  char* composed = pageComposeNfc(terminated.c_str());
  std::string result(composed);
  std::free(composed);
  return result;
}
