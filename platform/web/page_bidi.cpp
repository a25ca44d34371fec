// page_bidi.cpp - the web page's bidirectional layout. The page carries no
// bidirectional tables, which would double its script: the lines it shows
// come laid out by larkpack or the card maker, each line that needed the
// layout held in a left-to-right override (LRO ... PDF), which the
// bidirectional algorithm leaves in the order written. A line that still
// needs the layout is refused. (The card maker and larkpack for node lay
// out with FriBidi: platform/pc/text_bidi.cpp.)
#include "platform/pc/text_layout.h"

namespace {

constexpr char32_t leftToRightOverride = 0x202D;
constexpr char32_t popDirectional = 0x202C;

bool isDirectionControl(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

BidiOutcome layOutBidi(const Characters& logical, Characters& visual) {
  visual = logical;
  const bool overridden = logical.size() >= 2 && logical.front() == leftToRightOverride &&
                          logical.back() == popDirectional;
  for (size_t i = 0; i < logical.size(); ++i) {
    const bool inside = overridden && i > 0 && i + 1 < logical.size();
    if (inside && isDirectionControl(logical[i])) return {TextFault::needsLayout, i};
    if (!overridden && isRightToLeft(logical[i])) return {TextFault::needsLayout, i};
  }
  return {};
}
