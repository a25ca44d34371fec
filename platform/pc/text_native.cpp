// text_native.cpp - composing and bidirectional layout in the programs:
// utf8proc composes (Unicode's own tables in a small C library, where ICU
// would bring tens of megabytes), FriBidi orders right-to-left text and
// joins Arabic letters into their presentation forms.
#include <fribidi.h>
#include <utf8proc.h>

#include <cstdlib>
#include <vector>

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

BidiOutcome layOutBidi(const Characters& logical, Characters& visual) {
  const auto length = static_cast<FriBidiStrIndex>(logical.size());
  visual = logical;
  if (logical.empty()) return {};
  std::vector<FriBidiChar> text(logical.begin(), logical.end());
  std::vector<FriBidiCharType> types(logical.size());
  std::vector<FriBidiBracketType> brackets(logical.size());
  std::vector<FriBidiLevel> levels(logical.size());
  std::vector<FriBidiArabicProp> joining(logical.size());
  fribidi_get_bidi_types(text.data(), length, types.data());
  fribidi_get_bracket_types(text.data(), length, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;  // from the first strong character
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                           levels.data()))
    return {TextFault::needsLayout, 0};
  fribidi_get_joining_types(text.data(), length, joining.data());
  fribidi_join_arabic(types.data(), length, levels.data(), joining.data());
  const std::vector<FriBidiChar> unshaped = text;
  fribidi_shape(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, levels.data(), length, joining.data(),
                text.data());
  // A letter that joins a neighbour but kept its nominal form has no joined
  // form to show.
  for (size_t i = 0; i < logical.size(); ++i)
    if (FRIBIDI_ARAB_SHAPES(joining[i]) && FRIBIDI_JOIN_SHAPE(joining[i]) != 0 &&
        text[i] == unshaped[i])
      return {TextFault::noJoinedForm, i};
  if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, types.data(), length, 0,
                            direction, levels.data(), text.data(), nullptr))
    return {TextFault::needsLayout, 0};
  visual.assign(text.begin(), text.end());
  return {};
}
