// picture_math.h - small deterministic helpers for drawing pictures: a fixed
// random sequence, smooth value noise, a sine of our own and ordered
// dithering. Nothing here calls the maths library's transcendental functions,
// so a picture comes out byte for byte the same wherever it is drawn.
#pragma once

#include <cstdint>

constexpr double pi = 3.14159265358979323846;

// Random sequence with a fixed seed (32-bit xorshift).
struct Prng {
  uint32_t state = 0x2545F491u;
};

inline uint32_t nextRandom(Prng& prng) {
  uint32_t x = prng.state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  prng.state = x;
  return x;
}

// A uniform value in [0, 1).
inline double randomUnit(Prng& prng) {
  return (nextRandom(prng) >> 8) / 16777216.0;
}

inline uint32_t hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

inline double floorOf(double x) {
  const double t = static_cast<double>(static_cast<long long>(x));
  return t > x ? t - 1.0 : t;
}

inline double clamp01(double x) {
  return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}

inline double smoothstep(double edge0, double edge1, double x) {
  const double t = clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3.0 - 2.0 * t);
}

inline double lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

// A lattice value in [0, 1) for integer point i of noise layer seed.
inline double latticeValue(long long i, uint32_t seed) {
  return (hash32(static_cast<uint32_t>(i) * 0x9E3779B9u ^ seed) >> 8) / 16777216.0;
}

// Smooth value noise in [0, 1): lattice values one unit apart, eased between.
inline double smoothNoise(double x, uint32_t seed) {
  const double cell = floorOf(x);
  const long long i = static_cast<long long>(cell);
  const double t = x - cell;
  const double ease = t * t * (3.0 - 2.0 * t);
  return lerp(latticeValue(i, seed), latticeValue(i + 1, seed), ease);
}

// Noise of octaves halving in size and strength, centred on 0, about -0.5..0.5.
inline double fractalNoise(double x, uint32_t seed, int octaves) {
  double sum = 0.0, scale = 1.0, weight = 0.5, total = 0.0;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * (smoothNoise(x * scale, seed + 977u * static_cast<uint32_t>(o)) - 0.5);
    total += weight;
    scale *= 2.0;
    weight *= 0.5;
  }
  return sum / total;
}

// 2-D value noise in [0, 1), lattice one unit apart.
inline double smoothNoise2(double x, double y, uint32_t seed) {
  const double cx = floorOf(x), cy = floorOf(y);
  const long long ix = static_cast<long long>(cx), iy = static_cast<long long>(cy);
  const double tx = x - cx, ty = y - cy;
  const double ex = tx * tx * (3.0 - 2.0 * tx), ey = ty * ty * (3.0 - 2.0 * ty);
  const uint32_t row0 = seed ^ hash32(static_cast<uint32_t>(iy));
  const uint32_t row1 = seed ^ hash32(static_cast<uint32_t>(iy + 1));
  const double top = lerp(latticeValue(ix, row0), latticeValue(ix + 1, row0), ex);
  const double bottom = lerp(latticeValue(ix, row1), latticeValue(ix + 1, row1), ex);
  return lerp(top, bottom, ey);
}

// sin(x): reduced to [-pi/2, pi/2], then the Taylor series to x^11 (error
// below 1e-7, ample for drawing).
inline double waveSin(double x) {
  double r = x - 2.0 * pi * floorOf(x / (2.0 * pi) + 0.5);  // -pi..pi
  if (r > pi / 2) r = pi - r;
  if (r < -pi / 2) r = -pi - r;
  const double r2 = r * r;
  double term = r, sum = r;
  for (int n = 1; n <= 5; ++n) {
    term *= -r2 / ((2.0 * n) * (2.0 * n + 1.0));
    sum += term;
  }
  return sum;
}

// Ordered dithering thresholds: the 8 x 8 Bayer matrix, values 0-63.
constexpr uint8_t bayer8[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                  {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                  {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                  {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// The threshold at a pixel, in (0, 1).
inline double bayerThreshold(int x, int y) {
  return (bayer8[y & 7][x & 7] + 0.5) / 64.0;
}

// Colour b where fraction f of an area should be b, else a.
inline uint8_t dither2(uint8_t a, uint8_t b, double f, int x, int y) {
  return f > bayerThreshold(x, y) ? b : a;
}

// A colour from ramp[0..count-1] at position t in [0, 1], dithered between
// the two neighbouring entries.
inline uint8_t ditherRamp(const uint8_t* ramp, int count, double t, int x, int y) {
  const double p = clamp01(t) * (count - 1);
  int i = static_cast<int>(p);
  if (i >= count - 1) i = count - 2;
  return dither2(ramp[i], ramp[i + 1], p - i, x, y);
}
