// picture.cpp - the palette file and the two picture bands.
//
// image.pal (the first 118 bytes of a 16-colour BMP):
//   0    54 bytes  not used
//   54   64 bytes  16 entries of blue, green, red, unused (0-255 each)
// screenh.dat, screenl.dat (memory-image files):
//   0    1   type mark FDh (not checked)
//   1    2   segment, 3  2  offset (not used)
//   5    2   n, the number of bytes that follow
//   7    n   image block: width, height, then the planar rows
#include <cstring>
#include <string>

#include "card/card.h"
#include "platform/platform.h"

int16_t basePalette[16][3];

namespace {

constexpr int paletteFileSize = 118;
constexpr int colourTableOffset = 54;

// pictureBuffer: 16,005 four-byte elements, one 640x200 band (64,004 bytes)
// with room to spare; reused for the second band.
constexpr long pictureBufferBytes = 16005 * 4;
uint32_t pictureBuffer[16005];

void convertPalette(const uint8_t* record) {
  for (int k = 0; k < 16; ++k)
    for (int c = 0; c < 3; ++c)
      basePalette[k][c] = static_cast<int16_t>(record[colourTableOffset + 4 * k + c] / 4);
  for (int c = 0; c < 3; ++c) basePalette[15][c] = basePalette[0][c];
}

// Loads one band into pictureBuffer and draws it; a band that cannot be
// loaded whole ends the card with a message naming the file.
void drawBand(const char* name, int y) {
  auto* bytes = reinterpret_cast<uint8_t*>(pictureBuffer);
  const ImageLoadResult loaded = loadImageFile(name, bytes, pictureBufferBytes);
  const std::string file = name;
  if (loaded.status == ImageLoad::missing) platformFail(file + ": cannot open the picture band");
  if (loaded.status == ImageLoad::noHeader)
    platformFail(file + ": picture band of " + std::to_string(loaded.length) +
                 " bytes is shorter than its 7-byte header");
  if (loaded.status == ImageLoad::tooLong)
    platformFail(file + ": picture band of " + std::to_string(loaded.length) +
                 " bytes does not fit the 64,020-byte picture buffer");
  if (loaded.status == ImageLoad::truncated)
    platformFail(file + ": picture band ends before its " + std::to_string(loaded.length) +
                 " bytes");
  // Quirk: the whole buffer is drawn from, so a short second band shows the
  // first band's bytes where its own end.
  drawImageBlock(0, y, bytes, pictureBufferBytes);
}

}  // namespace

void loadPalette() {
  uint8_t record[paletteFileSize] = {};
  const int file = openFile("image.pal");
  if (file < 0) platformFail("image.pal: cannot open the palette file");
  const long got = readFile(file, record, paletteFileSize);
  if (got < paletteFileSize) {
    closeFile(file);
    platformFail("image.pal: palette file has " + std::to_string(got) + " bytes, needs 118");
  }
  setGraphicsMode();
  convertPalette(record);
  closeFile(file);
}

void drawPicture() {
  clearScreen();
  portOut(dacWriteIndexPort, 0);
  for (int i = 0; i < 48; ++i) portOut(dacDataPort, 0);
  std::memset(pictureBuffer, 0, sizeof pictureBuffer);
  fillRect(0, 0, screenWidth, 59, 0);
  drawBand("screenh.dat", 60);
  drawBand("screenl.dat", 260);
  fillRect(0, 460, screenWidth, screenHeight, 13);
}
