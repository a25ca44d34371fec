/*
 * Converts pictures between sRGB and linear light and filters them to a new size one axis at a
 * time. axisWeights works out which source samples each output index takes and how much of each,
 * and filteredPixels applies that to one pixel of a row or to a whole row at once. coverResize
 * scales a complete picture to fill a size and trims the overhang evenly. coverRowsStart,
 * coverRowsAdd and coverRowsFinish, called in that order on one CoverRows, do the same while the
 * source arrives by rows.
 */
#include "tools/convert/resample.h"

#include <algorithm>
#include <cmath>

namespace {

// Mitchell-Netravali cubic with B = C = 1/3, support 2.
double mitchell(double x) {
  x = std::fabs(x);
  if (x < 1.0) return (7.0 * x * x * x - 12.0 * x * x + 16.0 / 3.0) / 6.0;
  // Both pieces give 1/18 at x = 1 and this one reaches 0 at x = 2, so weights fade without a
  // jump.
  if (x < 2.0) return (-7.0 / 3.0 * x * x * x + 12.0 * x * x - 20.0 * x + 32.0 / 3.0) / 6.0;
  return 0.0;
}

}  // namespace

// Halving 4 samples to 2 (scale 0.5, offset 0) gives support 4; output 0 is centred at 0.5 and
// takes samples -3 to 4. Indices outside the source are kept here and clamped when read.
AxisWeights axisWeights(int inLength, int outLength, double scale, double offset) {
  AxisWeights axis;
  axis.inLength = inLength;
  const double stretch = std::min(1.0, scale);  // kernel widened when shrinking
  const double support = 2.0 / stretch;
  for (int o = 0; o < outLength; ++o) {
    // The halves line up pixel centres rather than pixel corners; without them the picture would
    // shift.
    const double centre = (o + 0.5 + offset) / scale - 0.5;
    AxisWeights::Tap& tap = axis.taps.emplace_back();
    tap.first = static_cast<int>(std::floor(centre - support)) + 1;
    const int last = static_cast<int>(std::floor(centre + support));
    // The total is kept because weights taken at whole samples need not add up to the same sum for
    // every output.
    for (int i = tap.first; i <= last; ++i)
      tap.total += tap.weights.emplace_back(mitchell((i - centre) * stretch));
  }
  return axis;
}

namespace {

// A tap's weighted sums of channels-valued samples, sample k at
// rowAt(first + k) (clamped into the source), each sum taken over k in
// order, divided by the tap's total and clamped to 0-1.
template <typename RowAt>
void filteredPixels(const AxisWeights& axis, const AxisWeights::Tap& tap, int values, RowAt rowAt,
                    double* sums, float* out) {
  std::fill(sums, sums + values, 0.0);
  for (size_t k = 0; k < tap.weights.size(); ++k) {
    // Clamping the index repeats the edge sample, so borders don't darken.
    const float* in = rowAt(std::clamp(tap.first + static_cast<int>(k), 0, axis.inLength - 1));
    const double weight = tap.weights[k];
    for (int v = 0; v < values; ++v) sums[v] += weight * in[v];
  }
  // The kernel dips below zero between 1 and 2, so sums near sharp edges can overshoot 0-1.
  for (int v = 0; v < values; ++v)
    out[v] = static_cast<float>(std::clamp(sums[v] / tap.total, 0.0, 1.0));
}

// Resamples along one axis: output index o samples the source at
// (o + 0.5 + offset) / scale - 0.5. Along rows, or else along columns, a
// whole output row at a time.
FloatImage resizeAxis(const FloatImage& src, int outLength, double scale, double offset,
                      bool alongRows) {
  FloatImage out = src;
  (alongRows ? out.width : out.height) = outLength;
  out.values.assign(static_cast<size_t>(out.width) * out.height * src.channels, 0.0f);
  const AxisWeights axis =
      axisWeights(alongRows ? src.width : src.height, outLength, scale, offset);
  if (alongRows) {
    for (int line = 0; line < src.height; ++line)
      resampleRow(axis, &src.values[static_cast<size_t>(line) * src.width * src.channels],
                  src.channels, &out.values[static_cast<size_t>(line) * out.width * src.channels]);
    return out;
  }
  // Down the columns, a whole source row counts as one sample of width x channels values, so
  // memory is read in order.
  const int values = src.width * src.channels;
  std::vector<double> sums(static_cast<size_t>(values));
  for (int o = 0; o < outLength; ++o)
    filteredPixels(
        axis, axis.taps[o], values,
        [&](int at) { return &src.values[static_cast<size_t>(at) * values]; }, sums.data(),
        &out.values[static_cast<size_t>(o) * values]);
  return out;
}

}  // namespace

float linearFromSrgb(float v) {
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// Negative input takes the straight branch, so pow never gets a negative base.
float srgbFromLinear(float v) {
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

FloatImage linearFromRgb(const RgbImage& image) {
  float table[256];
  // A byte has only 256 values, so pow runs per table entry, not per component.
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

void resampleRow(const AxisWeights& axis, const float* in, int channels, float* out) {
  std::vector<double> sums(static_cast<size_t>(channels));
  for (size_t o = 0; o < axis.taps.size(); ++o)
    filteredPixels(
        axis, axis.taps[o], channels,
        [&](int at) { return in + static_cast<size_t>(at) * channels; }, sums.data(),
        out + o * channels);
}

void coverRowsStart(CoverRows& cover, int inWidth, int inHeight, int channels, int width,
                    int height) {
  // The larger ratio fills both sides: 400 x 300 into 100 x 100 scales by 1/3, making about 133 x
  // 100, and offsetX trims about 16.7 from each side.
  cover.scale =
      std::max(static_cast<double>(width) / inWidth, static_cast<double>(height) / inHeight);
  cover.height = height;
  cover.offsetY = (inHeight * cover.scale - height) / 2.0;
  cover.across = axisWeights(inWidth, width, cover.scale, (inWidth * cover.scale - width) / 2.0);
  // Holds rows already at the final width but still at the source's height, until coverRowsFinish
  // shrinks or stretches the columns.
  cover.image = FloatImage{width, inHeight, channels, {}};
  cover.image.values.assign(static_cast<size_t>(width) * inHeight * channels, 0.0f);
}

// y is a source row, below the inHeight given at the start, and is not checked. Rows may come in
// any order; one never added stays 0.
void coverRowsAdd(CoverRows& cover, int y, const float* row) {
  const FloatImage& image = cover.image;
  resampleRow(cover.across, row, image.channels,
              &cover.image.values[static_cast<size_t>(y) * image.width * image.channels]);
}

FloatImage coverRowsFinish(CoverRows& cover) {
  FloatImage done = resizeAxis(cover.image, cover.height, cover.scale, cover.offsetY, false);
  // Frees the rows held, so cover needs coverRowsStart again before more are added.
  cover.image = FloatImage{};
  return done;
}

FloatImage coverResize(const FloatImage& image, int width, int height) {
  const double scale = std::max(static_cast<double>(width) / image.width,
                                static_cast<double>(height) / image.height);
  const double offsetX = (image.width * scale - width) / 2.0;
  const double offsetY = (image.height * scale - height) / 2.0;
  const FloatImage across = resizeAxis(image, width, scale, offsetX, true);
  return resizeAxis(across, height, scale, offsetY, false);
}
