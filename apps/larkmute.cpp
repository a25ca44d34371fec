// larkmute - the greeting card without sound.
#include "apps/card_main.h"

int main(int argc, char** argv) {
  return cardMain("larkmute", argc, argv, nullptr);
}
