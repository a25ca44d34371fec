// convert_files.cpp - the picture and mask files a card is made from, read a
// row at a time by the picture reader and scaled as they come; turned upright
// as the file's orientation says.
#include "tools/convert/convert.h"
#include "tools/convert/picture_reader.h"
#include "tools/convert/quantise.h"

namespace {

bool swapsAxes(int orientation) {
  return orientation >= 5 && orientation <= 8;
}

// A picture's size as shown: the stored size, turned when the orientation
// turns it by a quarter.
using ShownSize = std::function<bool(int width, int height, std::string& error)>;

// Reads a picture file row by row into a cover scaling to 640 x 400, each
// row turned into channels values by convertRow first. size checks the
// file's size as shown before any row is read. A picture stored on its side
// is scaled to cover 400 x 640 as stored and then turned, so that only the
// scaled picture is ever turned.
template <typename ConvertRow>
bool coverFile(const std::string& path, int channels, const ShownSize& size, ConvertRow convertRow,
               FloatImage& covered, std::string& error) {
  CoverRows cover;
  std::vector<float> values;
  int width = 0, turn = 1;
  const auto sized = [&](int w, int h, int orientation, std::string& why) {
    const bool swap = swapsAxes(orientation);
    if (!size(swap ? h : w, swap ? w : h, why)) return false;
    width = w, turn = orientation;
    values.resize(static_cast<size_t>(w) * channels);
    coverRowsStart(cover, w, h, channels, swap ? pictureHeight : pictureWidth,
                   swap ? pictureWidth : pictureHeight);
    return true;
  };
  const auto row = [&](int y, const uint8_t* rgb) {
    for (int x = 0; x < width; ++x)
      convertRow(rgb + 3 * x, &values[static_cast<size_t>(x) * channels]);
    coverRowsAdd(cover, y, values.data());
  };
  if (!readPictureRows(path, sized, row, error)) return false;
  covered = coverRowsFinish(cover);
  if (turn != 1) covered = orientPicture(covered, turn);
  return true;
}

}  // namespace

bool coverPictureFile(const std::string& path, FloatImage& picture, int& width, int& height,
                      std::string& error) {
  float table[256];
  for (int i = 0; i < 256; ++i) table[i] = linearFromSrgb(static_cast<float>(i) / 255.0f);
  const ShownSize size = [&](int w, int h, std::string& why) {
    if (w < smallestPictureWidth || h < smallestPictureHeight) {
      why = path + ": the picture is " + std::to_string(w) + " x " + std::to_string(h) +
            "; a card needs at least " + std::to_string(smallestPictureWidth) + " x " +
            std::to_string(smallestPictureHeight);
      return false;
    }
    width = w, height = h;
    return true;
  };
  const auto linear = [&](const uint8_t* rgb, float* out) {
    for (int c = 0; c < 3; ++c) out[c] = table[rgb[c]];
  };
  FloatImage covered;
  if (!coverFile(path, 3, size, linear, covered, error)) return false;
  picture = srgbFromLinearImage(covered);
  return true;
}

bool waterFromMaskFile(const std::string& path, int width, int height, std::vector<uint8_t>& water,
                       std::string& error) {
  const ShownSize size = [&](int w, int h, std::string& why) {
    if (w == width && h == height) return true;
    why = path + ": the mask is " + std::to_string(w) + " x " + std::to_string(h) +
          ", the picture " + std::to_string(width) + " x " + std::to_string(height);
    return false;
  };
  const auto light = [](const uint8_t* rgb, float* out) {
    *out = luminance({rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f});
  };
  FloatImage scaled;
  if (!coverFile(path, 1, size, light, scaled, error)) return false;
  water.clear();
  for (const float v : scaled.values) water.push_back(v > 0.5f ? 1 : 0);
  return true;
}
