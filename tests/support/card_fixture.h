// card_fixture.h - card files written into a fresh folder for a test, and
// the simulated machine's trace split into lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A palette record: 118 bytes, colour k's blue, green, red at 54 + 4k.
std::vector<uint8_t> paletteRecord(const uint8_t colours[16][3]);
// A memory-image file holding a planar block of width x height where pixel
// (x, y) has colour pixel(x, y).
std::vector<uint8_t> bandFile(int width, int height, int (*pixel)(int x, int y));
// A planar block (no file header).
std::vector<uint8_t> planarBlock(int width, int height, int (*pixel)(int x, int y));

// A temporary folder that the test runs in; removed with its files at the end.
struct CardFolder {
  std::string path;
  std::string previous;
  CardFolder();
  ~CardFolder();
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  // image.pal from colours, and two 640x200 bands of a simple pattern.
  void writeCard(const uint8_t colours[16][3]) const;
};

std::vector<std::string> splitLines(const std::string& text);
// The lines whose text after the time starts with prefix.
std::vector<std::string> linesWith(const std::vector<std::string>& lines,
                                   const std::string& prefix);
// The text after the time of a trace line.
std::string afterTime(const std::string& line);
double timeOf(const std::string& line);
