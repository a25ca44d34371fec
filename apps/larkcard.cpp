// larkcard - the greeting card with its music.
#include "apps/card_main.h"
#include "music/music.h"

int main(int argc, char** argv) {
  static const SoundSteps sound = {[] { return static_cast<int>(initSound()); }, loadModule,
                                   stopMusic};
  return cardMain("larkcard", argc, argv, &sound);
}
