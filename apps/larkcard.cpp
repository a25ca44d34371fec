// larkcard - the greeting card with its music, in an SDL window.
#include "apps/card_main.h"
#include "apps/card_sound.h"
#include "platform/io/last_handler.h"
#include "platform/live/live_backend.h"

int main(int argc, char** argv) {
  return runMain(
      "larkcard",
      [](int count, char** args) {
        return cardMain("larkcard", count, args, &cardSound, liveBackend);
      },
      argc, argv);
}
