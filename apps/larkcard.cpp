// larkcard - the greeting card with its music, in an SDL window.
#include "apps/card_main.h"
#include "music/music.h"
#include "platform/live/live_backend.h"

int main(int argc, char** argv) {
  static const SoundSteps sound = {[] { return static_cast<int>(initSound()); }, loadModule,
                                   stopMusic};
  return cardMain("larkcard", argc, argv, &sound, liveBackend);
}
