/*
 * Turns the indexed screen into RGB bytes, has libpng encode them into a string in memory, and
 * writes the file only once the encoding is complete. A libpng error jumps back into
 * writeScreenPng, which frees the structs and reports the reason, so a failed encoding never
 * touches path.
 */
#include "platform/sim/png_writer.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/io/write_file.h"

void screenToRgb(const Screen& screen, const Dac& dac, uint8_t* rgb) {
  uint8_t levels[16][3];
  // The 16 colours are converted once here, not again for each of the 307200 pixels.
  for (int k = 0; k < 16; ++k)
    for (int c = 0; c < 3; ++c) levels[k][c] = dacLevel(dac.entries[k][c]);
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x) {
      const uint8_t* level = levels[screen.pixels[y][x] & 15];
      // Rows are packed without padding: x = 2, y = 1 starts at byte (640 + 2) * 3 = 1926.
      uint8_t* out = rgb + (y * screenWidth + x) * 3;
      out[0] = level[0];
      out[1] = level[1];
      out[2] = level[2];
    }
}

namespace {

// What libpng makes is kept in memory, and its failure becomes the line's
// reason rather than a message of its own.
struct PngOutput {
  std::string bytes;
  std::string message;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<PngOutput*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<char*>(data), length);
}
void noFlush(png_structp) {}
// libpng requires that an error handler does not return, so the message is stored before the jump.
[[noreturn]] void pngFailed(png_structp png, png_const_charp message) {
  static_cast<PngOutput*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

}  // namespace

bool writeScreenPng(const char* path, const Screen& screen, const Dac& dac, std::string& error) {
  std::vector<uint8_t> rgb(screenWidth * screenHeight * 3);
  screenToRgb(screen, dac, rgb.data());
  PngOutput output;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, pngFailed, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Reached when a struct could not be made, and a second time when pngFailed jumps back here. An
  // empty message means that libpng gave no reason.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = std::string("cannot write ") + path +
            ": libpng: " + (output.message.empty() ? "out of memory" : output.message);
    return false;
  }
  png_set_write_fn(png, &output, appendBytes, noFlush);
  png_set_IHDR(png, info, screenWidth, screenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < screenHeight; ++y) png_write_row(png, rgb.data() + y * screenWidth * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return writeWholeFile(path, output.bytes, error);
}
