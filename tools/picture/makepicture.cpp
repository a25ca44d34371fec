// makepicture - draws the card's own picture and writes image.pal,
// screenh.dat, screenl.dat and card.png (the screen as the card shows it
// after the fade-in) into a folder.
#include <cstdio>
#include <string>

#include "tools/convert/card_files.h"
#include "tools/convert/png_io.h"
#include "tools/picture/landscape.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(argc == 2 ? stdout : stderr,
                 "usage: makepicture FOLDER\n"
                 "Draws the card's picture and writes image.pal, screenh.dat, screenl.dat and\n"
                 "card.png (the whole screen as shown after the fade-in) into FOLDER.\n");
    return argc == 2 ? 0 : 1;
  }
  const std::string folder = argv[1];
  const CardPalette palette = landscapePalette();
  const IndexedImage picture = drawLandscape();
  std::string error;
  RgbImage shown{640, 480, screenRgb(palette, picture, 0.900000095f)};
  if (!writeCardFiles(folder, palette, picture, error) ||
      !writePng(folder + "/card.png", shown, error)) {
    std::fprintf(stderr, "makepicture: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
