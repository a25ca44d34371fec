// maketestpicture - writes the test card (see test_card.h): image.pal,
// screenh.dat and screenl.dat into a folder.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/io/last_handler.h"
#include "tools/convert/card_files.h"
#include "tools/picture/test_card.h"

namespace {

// Fills an indexed picture pixel by pixel from the test card's colour rule, takes the matching
// palette bytes and hands both to writeFileSet, which puts them in the folder given on the command
// line. The picture goes out as two bands of bandRows rows, the second starting where the first
// ends. A failed write gives a message on stderr and status 1.
int makeTestPicture(int argc, char** argv) {
  static const char usage[] =
      "Usage: maketestpicture FOLDER\n"
      "Writes the test card's image.pal, screenh.dat and screenl.dat into FOLDER.\n"
      "\n"
      "Options:\n"
      "  -h, --help  this text\n"
      "  --version   the program's version\n";
  std::vector<std::string> arguments;
  std::string error;
  const int status = parsedOutcome(plainArguments(argc, argv, 1, arguments, error),
                                   "maketestpicture", usage, error);
  // Only a negative status means go on; the read of arguments[0] below relies on this return.
  if (status >= 0) return status;
  const std::string folder = arguments[0];
  IndexedImage picture = makeIndexedImage(pictureWidth, pictureHeight, 0);
  // For example, pixel (45, 60) gets 45 / 20 + 60 / 25 = 2 + 2 = colour 4.
  for (int y = 0; y < pictureHeight; ++y)
    for (int x = 0; x < pictureWidth; ++x)
      picture.pixels[static_cast<size_t>(y) * pictureWidth + x] =
          static_cast<uint8_t>(testCardColour(x, y));
  uint8_t bytes[16][3];
  testCardPaletteBytes(bytes);
  const CardFiles files = {paletteFileFromBytes(bytes, pictureWidth, pictureHeight),
                           bandFile(picture, 0, bandRows), bandFile(picture, bandRows, bandRows)};
  if (!writeFileSet(cardFileSet(folder, files), error)) {
    std::fprintf(stderr, "maketestpicture: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return runMain("maketestpicture", makeTestPicture, argc, argv);
}
