#include "tools/convert/resample.h"

#include <algorithm>
#include <cmath>

namespace {

// Mitchell-Netravali cubic with B = C = 1/3, support 2.
double mitchell(double x) {
  x = std::fabs(x);
  if (x < 1.0) return (7.0 * x * x * x - 12.0 * x * x + 16.0 / 3.0) / 6.0;
  if (x < 2.0) return (-7.0 / 3.0 * x * x * x + 12.0 * x * x - 20.0 * x + 32.0 / 3.0) / 6.0;
  return 0.0;
}

// Resamples along one axis: output index o samples the source at
// (o + 0.5 + offset) / scale - 0.5. A row step of 1 works along rows, a step
// of width along columns.
FloatImage resizeAxis(const FloatImage& src, int outLength, double scale, double offset,
                      bool alongRows) {
  FloatImage out = src;
  (alongRows ? out.width : out.height) = outLength;
  out.values.assign(static_cast<size_t>(out.width) * out.height * src.channels, 0.0f);
  const int inLength = alongRows ? src.width : src.height;
  const int lines = alongRows ? src.height : src.width;
  const double stretch = std::min(1.0, scale);  // kernel widened when shrinking
  const double support = 2.0 / stretch;
  std::vector<double> weights;
  for (int o = 0; o < outLength; ++o) {
    const double centre = (o + 0.5 + offset) / scale - 0.5;
    const int first = static_cast<int>(std::floor(centre - support)) + 1;
    const int last = static_cast<int>(std::floor(centre + support));
    weights.clear();
    double total = 0.0;
    for (int i = first; i <= last; ++i)
      total += weights.emplace_back(mitchell((i - centre) * stretch));
    for (int line = 0; line < lines; ++line)
      for (int c = 0; c < src.channels; ++c) {
        double sum = 0.0;
        for (int i = first; i <= last; ++i) {
          const int at = std::clamp(i, 0, inLength - 1);
          const size_t pixel = alongRows ? static_cast<size_t>(line) * src.width + at
                                         : static_cast<size_t>(at) * src.width + line;
          sum += weights[i - first] * src.values[pixel * src.channels + c];
        }
        const size_t outPixel = alongRows ? static_cast<size_t>(line) * out.width + o
                                          : static_cast<size_t>(o) * out.width + line;
        out.values[outPixel * src.channels + c] =
            static_cast<float>(std::clamp(sum / total, 0.0, 1.0));
      }
  }
  return out;
}

}  // namespace

float linearFromSrgb(float v) {
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float srgbFromLinear(float v) {
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

FloatImage linearFromRgb(const RgbImage& image) {
  float table[256];
  for (int i = 0; i < 256; ++i) table[i] = linearFromSrgb(static_cast<float>(i) / 255.0f);
  FloatImage out{image.width, image.height, 3, {}};
  out.values.reserve(image.rgb.size());
  for (const uint8_t v : image.rgb) out.values.push_back(table[v]);
  return out;
}

FloatImage srgbFromLinearImage(const FloatImage& image) {
  FloatImage out = image;
  for (float& v : out.values) v = srgbFromLinear(v);
  return out;
}

FloatImage coverResize(const FloatImage& image, int width, int height) {
  const double scale = std::max(static_cast<double>(width) / image.width,
                                static_cast<double>(height) / image.height);
  const double offsetX = (image.width * scale - width) / 2.0;
  const double offsetY = (image.height * scale - height) / 2.0;
  const FloatImage across = resizeAxis(image, width, scale, offsetX, true);
  return resizeAxis(across, height, scale, offsetY, false);
}
