// makepicture - draws the card's own picture and writes image.pal,
// screenh.dat, screenl.dat and card.png (the screen as the card shows it
// after the fade-in) into a folder; or, with --icon, the desktop icon: the
// middle of the picture as a square PNG.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/io/last_handler.h"
#include "tools/convert/card_files.h"
#include "tools/convert/png_io.h"
#include "tools/convert/resample.h"
#include "tools/picture/landscape.h"
#include "tools/picture/small_icon.h"

namespace {

const char usage[] =
    "Usage: makepicture FOLDER\n"
    "  or:  makepicture --icon SIZE ICON.png\n"
    "Draws the card's picture and writes image.pal, screenh.dat, screenl.dat and\n"
    "card.png (the whole screen as shown after the fade-in) into FOLDER.\n"
    "\n"
    "Options:\n"
    "  --icon SIZE   write only the desktop icon, a SIZE x SIZE PNG (16 to 512):\n"
    "                the middle of the picture, or below 64 the night in a few\n"
    "                bold shapes\n"
    "  -h, --help    this text\n"
    "  --version     the program's version\n";

constexpr float shownLevel = 0.900000095f;  // the DAC level after the fade-in

Parsed parse(int argc, char** argv, std::string& path, long& iconSize, std::string& error) {
  CommandLine line = commandLine(argc, argv);
  while (nextArgument(line)) {
    if (isHelp(line)) return Parsed::help;
    if (isVersion(line)) return Parsed::version;
    bool ok = true;
    if (!isOption(line))
      ok = path.empty() ? (path = line.arg, true) : unexpected(line);
    else if (line.arg == "--icon")
      ok = takeWhole(line, iconSize, 16, 512);
    else
      ok = unexpected(line);
    if (!ok) return error = line.error, Parsed::wrong;
  }
  if (path.empty())
    return error = iconSize > 0 ? "no icon file given" : "no folder given", Parsed::wrong;
  return Parsed::run;
}

// From 64 pixels up the picture as shown, its middle square scaled to size
// x size; below, where that would be a blur, the night drawn for the size.
RgbImage iconOf(const CardPalette& palette, const RgbImage& shown, int size) {
  if (size < 64) return drawSmallIcon(palette, size);
  const int side = pictureHeight, left = (pictureWidth - side) / 2;
  const int top = pictureTop;  // the picture's first row on the screen
  RgbImage square{side, side, {}};
  for (int y = 0; y < side; ++y) {
    const auto row = shown.rgb.begin() + 3 * (static_cast<long>(top + y) * shown.width + left);
    square.rgb.insert(square.rgb.end(), row, row + 3 * side);
  }
  const FloatImage scaled = srgbFromLinearImage(coverResize(linearFromRgb(square), size, size));
  RgbImage icon{size, size, {}};
  for (const float v : scaled.values) icon.rgb.push_back(static_cast<uint8_t>(v * 255.0f + 0.5f));
  return icon;
}

// The card files and card.png, all four or none.
bool writeCard(const std::string& folder, const CardPalette& palette, const IndexedImage& picture,
               const RgbImage& shown, std::string& error) {
  const CardFiles files = cardFiles(palette, picture);
  std::vector<FileToWrite> set = cardFileSet(folder, files);
  std::string png;
  if (!pngBytes(shown, png, error))
    return error = "cannot write " + folder + "/card.png: " + error, false;
  set.push_back({folder + "/card.png", png});
  return writeFileSet(set, error);
}

int makePicture(int argc, char** argv) {
  std::string path, error;
  long iconSize = 0;
  const int status =
      parsedOutcome(parse(argc, argv, path, iconSize, error), "makepicture", usage, error);
  if (status >= 0) return status;
  const CardPalette palette = landscapePalette();
  const IndexedImage picture = drawLandscape();
  RgbImage shown{640, 480, screenRgb(palette, picture, shownLevel)};
  const bool written =
      iconSize > 0 ? writePng(path, iconOf(palette, shown, static_cast<int>(iconSize)), error)
                   : writeCard(path, palette, picture, shown, error);
  if (!written) {
    std::fprintf(stderr, "makepicture: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return runMain("makepicture", makePicture, argc, argv);
}
