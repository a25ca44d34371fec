// larkcard_page - the greeting card with its music in a web page: larkcard
// on the page's backend.
#include "apps/card_main.h"
#include "music/music.h"
#include "platform/web/web_backend.h"

int main(int argc, char** argv) {
  static const SoundSteps sound = {[] { return static_cast<int>(initSound()); }, loadModule,
                                   stopMusic};
  return cardMain("larkcard", argc, argv, &sound, webBackend);
}
