/*
 * Builds the palette and planar picture bytes of a card, writes them into a temporary folder, and
 * takes trace text apart by line and time. The builders nest: bandFile puts a seven-byte header
 * before the block from planarBlock, and writeCard sends both kinds of file through write. A
 * CardFolder changes the current directory of the whole process, so nested ones must end in
 * reverse order.
 */
#include "support/card_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

std::vector<uint8_t> paletteRecord(const uint8_t colours[16][3]) {
  std::vector<uint8_t> record(118, 0);
  record[0] = 'B';
  record[1] = 'M';
  for (int k = 0; k < 16; ++k)
    for (int c = 0; c < 3; ++c) record[54 + 4 * k + c] = colours[k][c];
  return record;
}

std::vector<uint8_t> planarBlock(int width, int height, int (*pixel)(int x, int y)) {
  const int planeBytes = (width + 7) / 8;
  std::vector<uint8_t> block(4 + static_cast<size_t>(height) * 4 * planeBytes, 0);
  block[0] = static_cast<uint8_t>(width & 0xFF);
  block[1] = static_cast<uint8_t>(width >> 8);
  block[2] = static_cast<uint8_t>(height & 0xFF);
  block[3] = static_cast<uint8_t>(height >> 8);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Each row holds its four planes one after another, lowest colour bit first, leftmost pixel
      // in the top bit. At width 640, pixel (10, 1) of colour 5 sets bit 20h in bytes 4 + 4 * 80 +
      // 1 = 325 and 4 + 6 * 80 + 1 = 485.
      const int colour = pixel(x, y);
      for (int plane = 0; plane < 4; ++plane)
        if ((colour >> plane) & 1)
          block[4 + (static_cast<size_t>(y) * 4 + plane) * planeBytes + x / 8] |=
              static_cast<uint8_t>(0x80 >> (x % 8));
    }
  return block;
}

std::vector<uint8_t> bandFile(int width, int height, int (*pixel)(int x, int y)) {
  const std::vector<uint8_t> block = planarBlock(width, height, pixel);
  std::vector<uint8_t> file(7 + block.size(), 0);
  file[0] = 0xFD;
  file[2] = 0xA0;
  // The length has two bytes, low first, so a block must stay below 65536 bytes. 640x200 gives 4 +
  // 200 * 4 * 80 = 64004 (FA04h), stored as 04h, FAh.
  file[5] = static_cast<uint8_t>(block.size() & 0xFF);
  file[6] = static_cast<uint8_t>(block.size() >> 8);
  std::copy(block.begin(), block.end(), file.begin() + 7);
  return file;
}

CardFolder::CardFolder() {
  char name[] = "/tmp/larkcard-test-XXXXXX";
  path = mkdtemp(name);
  previous = std::filesystem::current_path().string();
  std::filesystem::current_path(path);
}

CardFolder::~CardFolder() {
  // Step out first, so that the process does not stand in a deleted directory.
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(path);
}

void CardFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(path + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void CardFolder::writeCard(const uint8_t colours[16][3]) const {
  write("image.pal", paletteRecord(colours));
  // x / 40 reaches 15, so the last of the sixteen stripes wraps to colour 0.
  write("screenh.dat", bandFile(640, 200, [](int x, int) { return (x / 40) % 15; }));
  write("screenl.dat", bandFile(640, 200, [](int, int y) { return (y / 20) % 15; }));
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Text after the last newline is dropped; empty lines are kept.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

std::string afterTime(const std::string& line) {
  // Without a space, find gives npos, and npos + 1 is 0: the whole line comes back.
  return line.substr(line.find(' ') + 1);
}
double timeOf(const std::string& line) {
  return std::atof(line.c_str());
}

std::vector<std::string> linesWith(const std::vector<std::string>& lines,
                                   const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (afterTime(line).rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}
