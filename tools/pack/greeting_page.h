// greeting_page.h - a card's greeting as its web page carries it. The page
// has neither the bidirectional tables nor all the glyphs, so the greeting
// goes in laid out and with the glyphs it needs: the same lines, in the
// order and forms the text cells show them, and a glyph file of only the
// characters that Terminus, which every page has, lacks.
#pragma once

#include <string>
#include <string_view>

struct PageGreeting {
  // greeting.txt for the page: UTF-8, one line per greeting line, each in
  // display order (a line with right-to-left text held in a left-to-right
  // override, so that laying it out again leaves it as it is).
  std::string text;
  // The page's glyph file (pageGlyphFileName): every glyph the lines need
  // beyond Terminus, sorted by character; empty when they need none.
  std::string glyphs;
  // The lines as written (pageSpokenFileName), line for line with text,
  // for screen readers, which need the words in the order they are read;
  // empty when every line is shown in that order already.
  std::string spoken;
};

// greetingBytes (a greeting.txt as the card reads it) made ready for a web
// page; false with the card's own one-line message, naming fileName, when
// the card would refuse it.
bool pageGreeting(std::string_view greetingBytes, std::string_view fileName, PageGreeting& page,
                  std::string& error);
