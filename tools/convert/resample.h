// resample.h - pictures scaled to cover a frame: scaled until they fill it,
// then cropped to it around the centre, filtered in linear light.
#pragma once

#include <vector>

#include "tools/convert/png_io.h"

// Components 0-1, channels per pixel, rows top first.
struct FloatImage {
  int width = 0;
  int height = 0;
  int channels = 3;
  std::vector<float> values;
};

float linearFromSrgb(float v);
float srgbFromLinear(float v);
// 8-bit sRGB to linear light.
FloatImage linearFromRgb(const RgbImage& image);
// Linear light back to sRGB values 0-1.
FloatImage srgbFromLinearImage(const FloatImage& image);

// The smallest scaling of image that covers width x height, cropped to it
// around the centre; a cubic (Mitchell-Netravali) filter, widened when
// shrinking so that every source pixel counts.
FloatImage coverResize(const FloatImage& image, int width, int height);

// The filter's taps along one axis: for each output index, the first source
// index it reads and the weights from there on.
struct AxisWeights {
  struct Tap {
    int first = 0;
    double total = 0.0;
    std::vector<double> weights;
  };
  int inLength = 0;
  std::vector<Tap> taps;
};
AxisWeights axisWeights(int inLength, int outLength, double scale, double offset);
// One row of channels-valued pixels resampled along the axis.
void resampleRow(const AxisWeights& axis, const float* in, int channels, float* out);

// coverResize a row at a time, for pictures too large to hold whole: each
// row is scaled across as it comes, so only the narrowed rows are kept. The
// result is the same as coverResize's.
struct CoverRows {
  double scale = 1, offsetY = 0;
  int height = 0;
  AxisWeights across;
  FloatImage image;  // the rows scaled across so far
};
void coverRowsStart(CoverRows& cover, int inWidth, int inHeight, int channels, int width,
                    int height);
void coverRowsAdd(CoverRows& cover, int y, const float* row);
FloatImage coverRowsFinish(CoverRows& cover);
