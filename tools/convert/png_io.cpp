/*
 * Moves a whole picture between a PNG file and an RgbImage through libpng's png_image calls.
 * Reading parses the header first, checks the size and only then makes the pixel buffer. Writing
 * builds the complete file in memory with pngBytes before handing it to writeWholeFile, so a
 * picture that fails to encode leaves the target untouched.
 */
#include "tools/convert/png_io.h"

#include <png.h>

#include <cstring>

#include "platform/io/write_file.h"

bool readPng(const std::string& path, RgbImage& image, std::string& error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    error = path + ": " + png.message;
    return false;
  }
  // Set before the buffer is sized, because PNG_IMAGE_SIZE goes by the format: at 3 bytes a pixel
  // the largest size let through, 16384 x 16384, takes 805,306,368 bytes.
  png.format = PNG_FORMAT_RGB;  // alpha, if any, is laid over the white below
  if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384) {
    png_image_free(&png);
    error = path + ": picture size out of range";
    return false;
  }
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
  const png_color white = {255, 255, 255};
  if (!png_image_finish_read(&png, &white, image.rgb.data(), 0, nullptr)) {
    error = path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

bool pngBytes(const RgbImage& image, std::string& bytes, std::string& error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call measures, the second fills.
  if (png_image_write_to_memory(&png, nullptr, &size, 0, image.rgb.data(), 0, nullptr)) {
    bytes.resize(size);
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgb.data(), 0, nullptr)) {
      // The second call puts the number of bytes it wrote in size, so the string ends exactly
      // there.
      bytes.resize(size);
      return true;
    }
  }
  error = std::string("libpng: ") + png.message;
  png_image_free(&png);
  return false;
}

bool writePng(const std::string& path, const RgbImage& image, std::string& error) {
  std::string bytes;
  if (!pngBytes(image, bytes, error)) return error = "cannot write " + path + ": " + error, false;
  return writeWholeFile(path, bytes, error);
}
