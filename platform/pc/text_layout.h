// text_layout.h - the two steps of laying out a line that the programs and
// the web page do with different means: composing to NFC, and the
// bidirectional layout with Arabic joining.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/glyphs.h"
#include "platform/platform.h"

// text (valid UTF-8 without controls) composed to Unicode NFC.
std::string composeNfc(std::string_view text);

using Characters = std::vector<char32_t>;

// logical (composed, one entry per character) in display order with its
// Arabic letters in their joined forms; mirrored brackets swapped where
// they run right to left. TextFault::none, or the fault and the index in
// logical of the character it concerns.
struct BidiOutcome {
  TextFault fault = TextFault::none;
  size_t index = 0;
};
BidiOutcome layOutBidi(const Characters& logical, Characters& visual);

// Invisible format characters that only steer the layout.
bool isFormatCharacter(char32_t c);
