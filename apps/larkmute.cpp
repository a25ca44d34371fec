// larkmute - the greeting card without sound, in an SDL window.
#include "apps/card_main.h"
#include "platform/live/live_backend.h"

int main(int argc, char** argv) {
  return cardMain("larkmute", argc, argv, nullptr, liveBackend);
}
