// text_compose.cpp - composing in the programs: utf8proc (Unicode's own
// tables in a small C library, where ICU would bring tens of megabytes).
#include <utf8proc.h>

#include <cstdlib>

#include "platform/pc/text_layout.h"

std::string composeNfc(std::string_view text) {
  const std::string terminated(text);
  utf8proc_uint8_t* composed =
      utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(terminated.c_str()));
  if (!composed) return terminated;
  std::string result(reinterpret_cast<const char*>(composed));
  std::free(composed);
  return result;
}
