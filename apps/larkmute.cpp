// larkmute - the greeting card without sound, in an SDL window.
#include "apps/card_main.h"
#include "platform/io/last_handler.h"
#include "platform/live/live_backend.h"

int main(int argc, char** argv) {
  return runMain(
      "larkmute",
      [](int count, char** args) {
        return cardMain("larkmute", count, args, nullptr, liveBackend);
      },
      argc, argv);
}
