// larkmute - the greeting card without sound.
#include "apps/card_main.h"
#include "platform/io/last_handler.h"

int main(int argc, char** argv) {
  return runMain(
      "larkmute", [](int count, char** args) { return cardMain("larkmute", count, args, nullptr); },
      argc, argv);
}
