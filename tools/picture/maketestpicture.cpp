// maketestpicture - writes the test card (see test_card.h): image.pal,
// screenh.dat and screenl.dat into a folder.
#include <cstdio>
#include <string>

#include "tools/convert/card_files.h"
#include "tools/picture/test_card.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(argc == 2 ? stdout : stderr,
                 "usage: maketestpicture FOLDER\n"
                 "Writes the test card's image.pal, screenh.dat and screenl.dat into FOLDER.\n");
    return argc == 2 ? 0 : 1;
  }
  const std::string folder = argv[1];
  IndexedImage picture = makeIndexedImage(pictureWidth, pictureHeight, 0);
  for (int y = 0; y < pictureHeight; ++y)
    for (int x = 0; x < pictureWidth; ++x)
      picture.pixels[static_cast<size_t>(y) * pictureWidth + x] =
          static_cast<uint8_t>(testCardColour(x, y));
  uint8_t bytes[16][3];
  testCardPaletteBytes(bytes);
  std::string error;
  if (!writeFileBytes(folder + "/image.pal",
                      paletteFileFromBytes(bytes, pictureWidth, pictureHeight), error) ||
      !writeFileBytes(folder + "/screenh.dat", bandFile(picture, 0, bandRows), error) ||
      !writeFileBytes(folder + "/screenl.dat", bandFile(picture, bandRows, bandRows), error)) {
    std::fprintf(stderr, "maketestpicture: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
