// card_files.h - the card's three picture files: the palette (the first 118
// bytes of a 16-colour BMP file) and the two picture bands (memory-image files
// holding a planar 640 x 200 block each), written and read back by the tools.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/write_file.h"

using Bytes = std::vector<uint8_t>;

// One palette colour as DAC levels, 0-63 each.
struct CardColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

// The card's 16 colours, index = colour number in the picture.
using CardPalette = std::array<CardColour, 16>;

// An indexed picture: one colour number 0-15 per pixel, rows top first.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height entries
};

IndexedImage makeIndexedImage(int width, int height, uint8_t fill);
inline uint8_t pixelAt(const IndexedImage& image, int x, int y) {
  return image.pixels[static_cast<size_t>(y) * image.width + x];
}

// Picture geometry on the card's 640 x 480 screen (rows counted from the top).
constexpr int pictureWidth = 640;
constexpr int pictureHeight = 400;
constexpr int bandRows = 200;         // rows per band file
constexpr int pictureTop = 60;        // screen row of the picture's first row
constexpr int bottomBandTop = 460;    // screen rows 460-479 show colour 13
constexpr int paletteFileSize = 118;  // 14-byte file header + 40-byte info header + 16 x 4
constexpr int bandSegment = 0xA000;   // segment recorded in a band file's header

// A palette file byte whose top six bits are the level (level / 4 is what the
// card keeps) and whose low bits repeat the level's top bits, so that a BMP
// viewer shows the full range: 63 -> 255, 32 -> 130, 0 -> 0.
inline uint8_t byteFromLevel(int level) {
  return static_cast<uint8_t>((level << 2) | (level >> 4));
}

// The 118-byte palette file: the headers of a 4-bit BMP of width x height
// (uncompressed, 16 colours) and its colour table from bytes[k] = {blue,
// green, red} of colour k.
Bytes paletteFileFromBytes(const uint8_t bytes[16][3], int width, int height);
Bytes paletteFile(const CardPalette& palette, int width, int height);
// Colour k's levels as the card reads them: each file byte / 4.
CardPalette paletteFromFile(const Bytes& file);

// A planar image block of rows [firstRow, firstRow + rows) of image: width,
// height, then per row the four bit planes of ceil(width / 8) bytes, plane 0
// first, the leftmost pixel in bit 7.
Bytes imageBlock(const IndexedImage& image, int firstRow, int rows);
// A memory-image file: type mark FDh, segment, offset, length, then the block.
Bytes bandFile(const IndexedImage& image, int firstRow, int rows);
// The picture held by a band file; false (and error set) for a file that is
// not a band file or whose block is cut short.
bool imageFromBandFile(const Bytes& file, IndexedImage& image, std::string& error);

// The whole screen as the card shows it at brightness factor (the fade-in
// leaves 0.900000095): rows 0-59 colour 0, the picture, rows 460-479 colour
// 13, as 8-bit RGB.
Bytes screenRgb(const CardPalette& palette, const IndexedImage& picture, float factor);

// A whole file of at most limit bytes (only a regular file is read).
bool readFileBytes(const std::string& path, Bytes& bytes, std::string& error,
                   uint64_t limit = uint64_t{256} << 20);
// The file whole, or (on any failure) the target left as it was.
bool writeFileBytes(const std::string& path, const Bytes& bytes, std::string& error);
inline std::string_view asText(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A card's three picture files, to be written together.
struct CardFiles {
  Bytes palette, upper, lower;
};
CardFiles cardFiles(const CardPalette& palette, const IndexedImage& picture);
// folder/image.pal, folder/screenh.dat and folder/screenl.dat, for
// writeFileSet together with any files that belong with them.
std::vector<FileToWrite> cardFileSet(const std::string& folder, const CardFiles& files);
// image.pal, screenh.dat and screenl.dat for a 640 x 400 picture in folder,
// all three or none.
bool writeCardFiles(const std::string& folder, const CardPalette& palette,
                    const IndexedImage& picture, std::string& error);
