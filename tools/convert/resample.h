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
