/*
 * Turns a 16-colour palette and a picture of colour indices into the card's three files, and reads
 * such files back. The palette becomes the head of a BMP file without its pixel rows, and the
 * picture is cut into an upper and a lower band, each a planar image block behind a memory-image
 * header. Writing goes from writeCardFiles, which checks the size, through cardFiles and
 * cardFileSet to one call that writes the set. screenRgb draws the whole 640 x 480 screen from the
 * same palette and picture.
 */
#include "tools/convert/card_files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/io/read_file.h"

namespace {

// Overwrites bytes in place, so the buffer must already reach past at + 1. Bits above the low 16
// are dropped.
void putLe16(Bytes& bytes, size_t at, int value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void putLe32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
}

// Does no bounds check; the caller makes sure that both bytes are there.
int le16(const Bytes& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

// One bit per pixel, rounded up to whole bytes: 640 pixels take 80 bytes, 9 take 2.
int planeBytes(int width) {
  return (width + 7) / 8;
}

}  // namespace

IndexedImage makeIndexedImage(int width, int height, uint8_t fill) {
  IndexedImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height, fill);
  return image;
}

// BMP layout written here (all fields little-endian):
//   0  "BM"            14-byte file header
//   2  file size       118 + pixel bytes
//   6  0, 0            reserved
//  10  118             offset of the pixel rows
//  14  40              info header size
//  18  width, height   pixels (rows stored bottom-up in a full file)
//  26  1, 4            planes, bits per pixel
//  30  0               no compression
//  34  pixel bytes     rows of ceil(width / 2) bytes padded to 4
//  38  2835, 2835      pixels per metre (72 per inch)
//  46  16, 16          colours used, colours important
//  54  16 x {blue, green, red, 0}
Bytes paletteFileFromBytes(const uint8_t bytes[16][3], int width, int height) {
  // Starts as zeros, so the reserved fields, the compression and each colour's fourth byte need no
  // writing.
  Bytes file(paletteFileSize, 0);
  // Four bits per pixel, rounded up to 32-bit words: a width of 640 gives 320 bytes, a width of 3
  // gives 4.
  const uint32_t rowBytes = ((static_cast<uint32_t>(width) * 4 + 31) / 32) * 4;
  const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(height);
  file[0] = 'B';
  file[1] = 'M';
  // The sizes count pixel rows that are not in the returned bytes: for 640 x 400 the header says
  // 118 + 128000, but only the header and colours follow.
  putLe32(file, 2, paletteFileSize + pixelBytes);
  putLe32(file, 10, paletteFileSize);
  putLe32(file, 14, 40);
  putLe32(file, 18, static_cast<uint32_t>(width));
  putLe32(file, 22, static_cast<uint32_t>(height));
  putLe16(file, 26, 1);
  putLe16(file, 28, 4);
  putLe32(file, 34, pixelBytes);
  putLe32(file, 38, 2835);
  putLe32(file, 42, 2835);
  putLe32(file, 46, 16);
  putLe32(file, 50, 16);
  for (int k = 0; k < 16; ++k)
    for (int c = 0; c < 3; ++c) file[54 + 4 * k + c] = bytes[k][c];
  return file;
}

// The colours go in as blue, green, red, the order of a BMP colour table.
Bytes paletteFile(const CardPalette& palette, int width, int height) {
  uint8_t bytes[16][3];
  for (int k = 0; k < 16; ++k) {
    bytes[k][0] = byteFromLevel(palette[k].blue);
    bytes[k][1] = byteFromLevel(palette[k].green);
    bytes[k][2] = byteFromLevel(palette[k].red);
  }
  return paletteFileFromBytes(bytes, width, height);
}

CardPalette paletteFromFile(const Bytes& file) {
  CardPalette palette{};
  // The bound tests the entry's last byte, its red, so an entry cut off by the end of the file is
  // not read and stays black with those after it.
  for (int k = 0; k < 16 && 54 + 4 * k + 2 < static_cast<int>(file.size()); ++k) {
    // Dividing by 4 brings 0-255 back to the DAC's 0-63.
    palette[k].blue = static_cast<uint8_t>(file[54 + 4 * k] / 4);
    palette[k].green = static_cast<uint8_t>(file[55 + 4 * k] / 4);
    palette[k].red = static_cast<uint8_t>(file[56 + 4 * k] / 4);
  }
  return palette;
}

// Width and height come first, then for each row its four planes one after another, plane 0 first.
// A block of 640 x 200 takes 4 + 200 * 4 * 80 = 64004 bytes. The rows asked for must lie within
// the image.
Bytes imageBlock(const IndexedImage& image, int firstRow, int rows) {
  const int stride = planeBytes(image.width);
  Bytes block(4 + static_cast<size_t>(rows) * 4 * stride, 0);
  putLe16(block, 0, image.width);
  putLe16(block, 2, rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < image.width; ++x) {
      const int colour = pixelAt(image, x, firstRow + y);
      // Bit n of the colour goes to plane n, the leftmost pixel in the highest bit. Colour 5 at x
      // = 10 sets 20h in byte 1 of planes 0 and 2.
      for (int plane = 0; plane < 4; ++plane)
        if ((colour >> plane) & 1)
          block[4 + (static_cast<size_t>(y) * 4 + plane) * stride + x / 8] |=
              static_cast<uint8_t>(0x80 >> (x % 8));
    }
  return block;
}

// Memory-image header: 0 type mark FDh, 1 segment, 3 offset, 5 data length n,
// 7 n data bytes (16-bit fields little-endian).
Bytes bandFile(const IndexedImage& image, int firstRow, int rows) {
  const Bytes block = imageBlock(image, firstRow, rows);
  Bytes file(7 + block.size(), 0);
  file[0] = 0xFD;
  putLe16(file, 1, bandSegment);
  putLe16(file, 3, 0);
  // The length field has 16 bits, so a block must stay below 65536 bytes: 640 x 200 fits, a full
  // 640 x 400 would not.
  putLe16(file, 5, static_cast<int>(block.size()));
  std::copy(block.begin(), block.end(), file.begin() + 7);
  return file;
}

bool imageFromBandFile(const Bytes& file, IndexedImage& image, std::string& error) {
  // 11 bytes are the 7 of the header and the block's width and height, all read before the next
  // check.
  if (file.size() < 11 || file[0] != 0xFD) {
    error = "not a memory-image file";
    return false;
  }
  const size_t length = static_cast<size_t>(le16(file, 5));
  const int width = le16(file, 7);
  const int height = le16(file, 9);
  const int stride = planeBytes(width);
  const size_t needed = 4 + static_cast<size_t>(height) * 4 * stride;
  // Both the stated length and the bytes really present must cover the planes; extra bytes at the
  // end are accepted.
  if (length < needed || file.size() < 7 + needed) {
    error = "image block cut short";
    return false;
  }
  // Assigned only once the checks have passed, so a refused file leaves the caller's image as it
  // was.
  image = makeIndexedImage(width, height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int colour = 0;
      for (int plane = 0; plane < 4; ++plane) {
        const uint8_t byte = file[11 + (static_cast<size_t>(y) * 4 + plane) * stride + x / 8];
        if (byte & (0x80 >> (x % 8))) colour |= 1 << plane;
      }
      image.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(colour);
    }
  return true;
}

// The 16 colours are scaled by the factor once, then looked up for each pixel. The bottom band is
// tested before the picture, so a picture that is too tall cannot cover it.
Bytes screenRgb(const CardPalette& palette, const IndexedImage& picture, float factor) {
  uint8_t shown[16][3];
  for (int k = 0; k < 16; ++k) {
    const int levels[3] = {palette[k].red, palette[k].green, palette[k].blue};
    for (int c = 0; c < 3; ++c) {
      // Product formed exactly, then rounded half to even like the card's fades.
      const int level = static_cast<int>(std::nearbyint(levels[c] * static_cast<double>(factor)));
      shown[k][c] = byteFromLevel(level);
    }
  }
  Bytes rgb(640 * 480 * 3, 0);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // Negative above the picture, which leaves those rows in colour 0.
      const int row = y - pictureTop;
      int colour = 0;  // the top band, and any part of the middle a picture leaves clear
      if (y >= bottomBandTop)
        colour = 13;
      else if (row >= 0 && row < picture.height && x < picture.width)
        colour = pixelAt(picture, x, row);
      std::memcpy(&rgb[(static_cast<size_t>(y) * 640 + x) * 3], shown[colour], 3);
    }
  return rgb;
}

bool readFileBytes(const std::string& path, Bytes& bytes, std::string& error, uint64_t limit) {
  std::string text;
  if (!readWholeFile(path, limit, text, error)) return false;
  bytes.assign(text.begin(), text.end());
  return true;
}

bool writeFileBytes(const std::string& path, const Bytes& bytes, std::string& error) {
  return writeWholeFile(path, asText(bytes), error);
}

std::vector<FileToWrite> cardFileSet(const std::string& folder, const CardFiles& files) {
  // An empty folder gets no slash, or the names would point to the root directory.
  const std::string base = folder.empty() ? "" : folder + "/";
  return {{base + "image.pal", asText(files.palette)},
          {base + "screenh.dat", asText(files.upper)},
          {base + "screenl.dat", asText(files.lower)}};
}

// The lower band starts at bandRows, so the picture needs twice that many rows.
CardFiles cardFiles(const CardPalette& palette, const IndexedImage& picture) {
  return {paletteFile(palette, picture.width, picture.height), bandFile(picture, 0, bandRows),
          bandFile(picture, bandRows, bandRows)};
}

bool writeCardFiles(const std::string& folder, const CardPalette& palette,
                    const IndexedImage& picture, std::string& error) {
  // Checked before any file is built, so a picture of the wrong size writes nothing.
  if (picture.width != pictureWidth || picture.height != pictureHeight) {
    error = "the picture must be 640 x 400";
    return false;
  }
  const CardFiles files = cardFiles(palette, picture);
  return writeFileSet(cardFileSet(folder, files), error);
}
