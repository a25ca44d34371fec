#include "tools/convert/refine_dots.h"

#include <algorithm>
#include <cstring>

#include "tools/convert/resample.h"

namespace {

// The eye's blur: a Gaussian of sigma 1, cut at 3 pixels. pair is the blur
// of the blur (its autocorrelation, reaching 6 pixels): how a change of one
// dot moves the blurred error around it.
constexpr int blurRadius = 3, pairRadius = 2 * blurRadius, pairSize = 2 * pairRadius + 1;

struct Blur {
  float tap[2 * blurRadius + 1];
  float pair[pairSize][pairSize];
};

Blur makeBlur() {
  Blur blur{};
  // exp(-k * k / 2) for k = 0-3, written out so that every build agrees.
  const float bell[4] = {1.0f, 0.60653066f, 0.13533528f, 0.011108997f};
  float total = 0;
  for (int k = -blurRadius; k <= blurRadius; ++k) total += bell[k < 0 ? -k : k];
  for (int k = -blurRadius; k <= blurRadius; ++k)
    blur.tap[k + blurRadius] = bell[k < 0 ? -k : k] / total;
  float line[pairSize] = {};
  for (int a = 0; a <= 2 * blurRadius; ++a)
    for (int b = 0; b <= 2 * blurRadius; ++b) line[a - b + pairRadius] += blur.tap[a] * blur.tap[b];
  for (int y = 0; y < pairSize; ++y)
    for (int x = 0; x < pairSize; ++x) blur.pair[y][x] = line[y] * line[x];
  return blur;
}

// Three channels a pixel, width x height, blurred; edges repeat the
// outermost pixel. Across a row from a copy with its ends repeated, down
// the columns whole rows at a time.
std::vector<float> blurred(const std::vector<float>& in, int width, int height, const Blur& blur) {
  const size_t rowLength = static_cast<size_t>(width) * 3;
  std::vector<float> across(in.size()), both(in.size(), 0.0f);
  std::vector<float> padded(rowLength + 6 * blurRadius);
  for (int y = 0; y < height; ++y) {
    const float* row = &in[y * rowLength];
    for (int x = -blurRadius; x < width + blurRadius; ++x)
      for (int c = 0; c < 3; ++c)
        padded[static_cast<size_t>(x + blurRadius) * 3 + c] =
            row[std::clamp(x, 0, width - 1) * 3 + c];
    float* to = &across[y * rowLength];
    for (size_t i = 0; i < rowLength; ++i) {
      float sum = 0;
      for (int k = 0; k <= 2 * blurRadius; ++k) sum += blur.tap[k] * padded[i + 3 * k];
      to[i] = sum;
    }
  }
  for (int y = 0; y < height; ++y) {
    float* to = &both[y * rowLength];
    for (int k = 0; k <= 2 * blurRadius; ++k) {
      const float* from = &across[std::clamp(y + k - blurRadius, 0, height - 1) * rowLength];
      const float tap = blur.tap[k];
      for (size_t i = 0; i < rowLength; ++i) to[i] += tap * from[i];
    }
  }
  return both;
}

// How much a small change of linear light shows at a colour: J^T J for J
// the Jacobian of weighted Oklab at the linear colour rgb, a symmetric
// matrix kept as its diagonal (rr, gg, bb) and the rest (rg, rb, gb).
struct Metric {
  float rr, gg, bb, rg, rb, gb;
};

// A cube root good to a few parts in a million, enough for a weight: three
// of Newton's steps in float from cubeRoot's first guess.
float roughCubeRoot(float x) {
  uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  bits = bits / 3 + 709921077u;
  float y = 0.0f;
  std::memcpy(&y, &bits, sizeof y);
  for (int step = 0; step < 3; ++step) y -= (y * y * y - x) / (3.0f * y * y);
  return y;
}

Metric metricAt(const float* rgb) {
  const float toCone[3][3] = {{0.4122214708f, 0.5363325363f, 0.0514459929f},
                              {0.2119034982f, 0.6806995451f, 0.1073969566f},
                              {0.0883024619f, 0.2817188376f, 0.6299787005f}};
  const float toLab[3][3] = {{0.2104542553f, 0.7936177850f, -0.0040720468f},
                             {1.9779984951f, -2.4285922050f, 0.4505937099f},
                             {0.0259040371f, 0.7827717662f, -0.8086757660f}};
  const float weight[3] = {1.0f, refineChromaWeight, refineChromaWeight};
  float slope[3];
  for (int i = 0; i < 3; ++i) {
    // In the darkest shades the eye's response runs straight (as CIELAB's
    // does) rather than as the cube root's ever steeper slope.
    const float cone =
        std::max(toCone[i][0] * rgb[0] + toCone[i][1] * rgb[1] + toCone[i][2] * rgb[2], 0.003f);
    const float root = roughCubeRoot(cone);
    slope[i] = 1.0f / (3.0f * root * root);
  }
  float j[3][3];
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      float sum = 0;
      for (int i = 0; i < 3; ++i) sum += toLab[row][i] * slope[i] * toCone[i][col];
      j[row][col] = weight[row] * sum;
    }
  auto product = [&](int a, int b) {
    return j[0][a] * j[0][b] + j[1][a] * j[1][b] + j[2][a] * j[2][b];
  };
  return {product(0, 0), product(1, 1), product(2, 2), product(0, 1), product(0, 2), product(1, 2)};
}

void apply(const Metric& m, const float* v, float* out) {
  out[0] = m.rr * v[0] + m.rg * v[1] + m.rb * v[2];
  out[1] = m.rg * v[0] + m.gg * v[1] + m.gb * v[2];
  out[2] = m.rb * v[0] + m.gb * v[1] + m.bb * v[2];
}

float dot(const float* a, const float* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// What both operations start from: the inks in linear light, the metric at
// each pixel (taken at the blurred photo, where the eye sees it) and the
// difference of the drawn picture from the photo, blurred.
struct Start {
  std::vector<float> inkLight;
  int inkOf[256];
  std::vector<Metric> metric;
  std::vector<float> error;
};

Start start(const std::vector<Colour3>& pixels, int width, int height,
            const std::vector<uint8_t>& choice, const std::vector<Colour3>& inks,
            const std::vector<uint8_t>& numbers, const std::vector<uint8_t>& out,
            const Blur& blur) {
  Start s;
  for (const Colour3& c : inks)
    s.inkLight.insert(s.inkLight.end(),
                      {linearFromSrgb(c.r), linearFromSrgb(c.g), linearFromSrgb(c.b)});
  std::fill(std::begin(s.inkOf), std::end(s.inkOf), -1);
  for (size_t k = 0; k < numbers.size(); ++k) s.inkOf[numbers[k]] = static_cast<int>(k);
  const size_t count = pixels.size();
  std::vector<float> target(count * 3), difference(count * 3, 0.0f);
  for (size_t i = 0; i < count; ++i) {
    const float light[3] = {linearFromSrgb(pixels[i].r), linearFromSrgb(pixels[i].g),
                            linearFromSrgb(pixels[i].b)};
    const int k = s.inkOf[out[i]];
    for (int c = 0; c < 3; ++c) {
      target[3 * i + c] = light[c];
      if (choice[i]) difference[3 * i + c] = s.inkLight[3 * k + c] - light[c];
    }
  }
  const std::vector<float> seen = blurred(target, width, height, blur);
  s.metric.resize(count);
  for (size_t i = 0; i < count; ++i) s.metric[i] = metricAt(&seen[3 * i]);
  s.error = blurred(difference, width, height, blur);
  return s;
}

}  // namespace

double blurredError(const std::vector<Colour3>& pixels, int width, int height,
                    const std::vector<uint8_t>& choice, const std::vector<Colour3>& inks,
                    const std::vector<uint8_t>& numbers, const std::vector<uint8_t>& out) {
  const Blur blur = makeBlur();
  const Start s = start(pixels, width, height, choice, inks, numbers, out, blur);
  double total = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    float weighted[3];
    apply(s.metric[i], &s.error[3 * i], weighted);
    total += dot(&s.error[3 * i], weighted);
  }
  return total;
}

void refineDots(const std::vector<Colour3>& pixels, int width, int height,
                const std::vector<uint8_t>& choice, const std::vector<Colour3>& inks,
                const std::vector<uint8_t>& numbers, std::vector<uint8_t>& out, int rounds) {
  const Blur blur = makeBlur();
  Start s = start(pixels, width, height, choice, inks, numbers, out, blur);
  const size_t count = pixels.size();
  // The total error is the sum of e^T M e over the pixels, e the blurred
  // error. Changing one dot by light d changes it by 2 d . pull + self d^T M d,
  // where pull is the blur of M e; pull is kept up to date as dots change.
  for (size_t i = 0; i < count; ++i) {
    float weighted[3];
    apply(s.metric[i], &s.error[3 * i], weighted);
    for (int c = 0; c < 3; ++c) s.error[3 * i + c] = weighted[c];
  }
  std::vector<float> pull = blurred(s.error, width, height, blur);
  const float self = blur.pair[pairRadius][pairRadius];
  // Blocks of 4 x 4 dots worth visiting: only a change within reach of the
  // pull moves it, so a block far from every change of the last sweep has
  // nothing to gain.
  constexpr int block = 4;
  const int blocksAcross = (width + block - 1) / block, blocksDown = (height + block - 1) / block;
  std::vector<uint8_t> visit(static_cast<size_t>(blocksAcross) * blocksDown, 1), next;
  // For each change of ink (from, to): the shift of light and the products
  // of its components that d^T M d takes (rr, gg, bb, 2 rg, 2 rb, 2 gb).
  const int inkCount = static_cast<int>(inks.size());
  std::vector<float> shifts(static_cast<size_t>(inkCount) * inkCount * 3),
      products(static_cast<size_t>(inkCount) * inkCount * 6);
  for (int from = 0; from < inkCount; ++from)
    for (int to = 0; to < inkCount; ++to) {
      const size_t pair = static_cast<size_t>(from) * inkCount + to;
      float* d = &shifts[3 * pair];
      for (int c = 0; c < 3; ++c) d[c] = s.inkLight[3 * to + c] - s.inkLight[3 * from + c];
      const float p[6] = {d[0] * d[0],     d[1] * d[1],     d[2] * d[2],
                          2 * d[0] * d[1], 2 * d[0] * d[2], 2 * d[1] * d[2]};
      std::copy(p, p + 6, &products[6 * pair]);
    }
  for (int round = 0; round < rounds; ++round) {
    next.assign(visit.size(), 0);
    bool changed = false;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const size_t i = static_cast<size_t>(y) * width + x;
        if (!choice[i] || !visit[static_cast<size_t>(y / block) * blocksAcross + x / block])
          continue;
        const int now = s.inkOf[out[i]];
        const Metric& m = s.metric[i];
        const float* toward = &pull[3 * i];
        float best = 0;
        int bestInk = -1;
        for (int k = 0; k < inkCount; ++k) {
          if (k == now) continue;
          const size_t pair = static_cast<size_t>(now) * inkCount + k;
          const float* p = &products[6 * pair];
          const float spread =
              m.rr * p[0] + m.gg * p[1] + m.bb * p[2] + m.rg * p[3] + m.rb * p[4] + m.gb * p[5];
          const float gain = 2 * dot(&shifts[3 * pair], toward) + self * spread;
          if (gain < best) best = gain, bestInk = k;
        }
        if (bestInk < 0) continue;
        float bestShift[3];
        apply(m, &shifts[3 * (static_cast<size_t>(now) * inkCount + bestInk)], bestShift);
        out[i] = numbers[static_cast<size_t>(bestInk)];
        changed = true;
        for (int dy = -pairRadius; dy <= pairRadius; ++dy) {
          const int row = y + dy;
          if (row < 0 || row >= height) continue;
          for (int dx = -pairRadius; dx <= pairRadius; ++dx) {
            const int column = x + dx;
            if (column < 0 || column >= width) continue;
            const float share = blur.pair[dy + pairRadius][dx + pairRadius];
            float* p = &pull[(static_cast<size_t>(row) * width + column) * 3];
            for (int c = 0; c < 3; ++c) p[c] += share * bestShift[c];
          }
        }
        for (int by = std::max(0, y - pairRadius) / block;
             by <= std::min(height - 1, y + pairRadius) / block; ++by)
          for (int bx = std::max(0, x - pairRadius) / block;
               bx <= std::min(width - 1, x + pairRadius) / block; ++bx)
            next[static_cast<size_t>(by) * blocksAcross + bx] = 1;
      }
    if (!changed) break;
    visit.swap(next);
  }
}
