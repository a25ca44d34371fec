// png_io.h - PNG files read and written through libpng's simplified API.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGB picture, 3 bytes per pixel, rows top first.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// Any PNG (grey, palette, 16-bit, with alpha) as 8-bit RGB; transparent parts
// are laid over white. False with a one-line error for anything unreadable.
bool readPng(const std::string& path, RgbImage& image, std::string& error);
// The picture as the bytes of a PNG file; false with libpng's reason.
bool pngBytes(const RgbImage& image, std::string& bytes, std::string& error);
// The PNG file whole, or the target left as it was.
bool writePng(const std::string& path, const RgbImage& image, std::string& error);
