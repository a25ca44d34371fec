// make_photo - writes a large test photo for larkconvert's memory check: a
// landscape of soft gradients and fine detail, as PNG or JPEG.
//
//   make_photo WIDTH HEIGHT OUT.png|OUT.jpg
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/convert/picture_reader.h"

namespace {

uint8_t level(double v) {
  // Clamping comes before the cast, which would otherwise wrap: 260 would end up as 4.
  return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
}

// Pixel (x, y): sky above, hills below, a little texture everywhere.
void pixel(int x, int y, int width, int height, uint8_t* rgb) {
  const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
  // The skyline as a fraction of the height, between 0.44 and 0.66; it depends on u alone, so its
  // shape scales with the picture.
  const double hill = 0.55 + 0.08 * std::sin(9.0 * u) + 0.03 * std::sin(37.0 * u);
  // Taken from pixel positions, not fractions, so the texture stays equally fine at any size; it
  // shifts a channel by at most 12 levels.
  const double grain = 12.0 * std::sin(x * 0.37 + y * 0.11) * std::sin(y * 0.23);
  if (v < hill) {
    rgb[0] = level(60 + 80 * v + grain), rgb[1] = level(110 + 90 * v + grain);
    rgb[2] = level(200 + 40 * v + grain);
  } else {
    rgb[0] = level(70 + 60 * u + grain), rgb[1] = level(120 - 50 * v + grain);
    rgb[2] = level(50 + grain);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_photo WIDTH HEIGHT OUT.png|OUT.jpg\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const std::string path = argv[3];
  // Text that is no number comes out of atoi as 0 and is turned away here too.
  if (width <= 0 || height <= 0) return 2;
  // Widened before multiplying: 30000 x 30000 x 3 is 2.7 billion, too much for a 32-bit int.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixel(x, y, width, height, &rgb[(static_cast<size_t>(y) * width + x) * 3]);
  std::string error;
  // The length test keeps size() - 4 from wrapping below zero; any other ending, ".JPG" included,
  // gets a PNG.
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0) {
    if (!writeJpeg(path, width, height, rgb.data(), 90, error)) {
      std::fprintf(stderr, "make_photo: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng the rows are tightly packed, as the loop above filled them.
  if (!png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "make_photo: %s: %s\n", path.c_str(), png.message);
    return 1;
  }
  return 0;
}
