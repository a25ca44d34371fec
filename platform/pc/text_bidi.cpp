// text_bidi.cpp - the bidirectional layout with FriBidi, which orders
// right-to-left text and joins Arabic letters into their presentation
// forms: in the programs (Debian's libfribidi) and in the card maker's
// page (the same version compiled to wasm), so that both lay out alike.
#include <fribidi.h>

#include <vector>

#include "platform/pc/text_layout.h"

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
