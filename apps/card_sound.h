// card_sound.h - the card's sound steps as larkcard runs them: the music
// engine's own, and a line on stderr for a module file of the card's that
// is there but wrong, after which the card plays on as it always has.
#pragma once

#include "card/card.h"

extern const SoundSteps cardSound;
