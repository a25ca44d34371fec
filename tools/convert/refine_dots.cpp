#include "tools/convert/refine_dots.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
[[gnu::noinline]] void blurAcross(const float* row, float* to, int width, const Blur& blur,
                                  std::vector<float>& padded) {
  const size_t rowLength = static_cast<size_t>(width) * 3;
  for (int x = -blurRadius; x < width + blurRadius; ++x)
    for (int c = 0; c < 3; ++c)
      padded[static_cast<size_t>(x + blurRadius) * 3 + c] =
          row[std::clamp(x, 0, width - 1) * 3 + c];
  for (int k = 0; k <= 2 * blurRadius; ++k) {
    const float tap = blur.tap[k];
    const float* from = &padded[static_cast<size_t>(3 * k)];
    for (size_t i = 0; i < rowLength; ++i) to[i] += tap * from[i];
  }
}

// Row y of the blur down the columns of across; step 2 takes every second pixel.
[[gnu::noinline]] void blurDown(const std::vector<float>& across, float* to, int width, int height,
                                int y, const Blur& blur, size_t step) {
  const size_t rowLength = static_cast<size_t>(width) * 3;
  for (int k = 0; k <= 2 * blurRadius; ++k) {
    const float* from = &across[std::clamp(y + k - blurRadius, 0, height - 1) * rowLength];
    const float tap = blur.tap[k];
    for (size_t i = 0; i < rowLength; i += 3 * step)
      for (size_t c = 0; c < 3; ++c) to[i + c] += tap * from[i + c];
  }
}

std::vector<float> blurred(const std::vector<float>& in, int width, int height, const Blur& blur) {
  const size_t rowLength = static_cast<size_t>(width) * 3;
  std::vector<float> across(in.size(), 0.0f), both(in.size(), 0.0f);
  std::vector<float> padded(rowLength + 6 * blurRadius);
  for (int y = 0; y < height; ++y)
    blurAcross(&in[y * rowLength], &across[y * rowLength], width, blur, padded);
  for (int y = 0; y < height; ++y)
    blurDown(across, &both[y * rowLength], width, height, y, blur, 1);
  return both;
}

// blurred's values at every second pixel of every second row (from the
// first), summed in the same order; the other pixels are 0.
[[gnu::noinline]] void blurSamplesAcross(const float* row, float* to, int width, const Blur& blur) {
  for (int x = 0; x < width; x += 2) {
    float sum[3] = {0, 0, 0};
    for (int k = 0; k <= 2 * blurRadius; ++k) {
      const float* from = &row[std::clamp(x + k - blurRadius, 0, width - 1) * 3];
      for (int c = 0; c < 3; ++c) sum[c] += blur.tap[k] * from[c];
    }
    std::copy(sum, sum + 3, &to[static_cast<size_t>(x) * 3]);
  }
}

std::vector<float> blurredSamples(const std::vector<float>& in, int width, int height,
                                  const Blur& blur) {
  const size_t rowLength = static_cast<size_t>(width) * 3;
  std::vector<float> across(in.size(), 0.0f), both(in.size(), 0.0f);
  for (int y = 0; y < height; ++y)
    blurSamplesAcross(&in[y * rowLength], &across[y * rowLength], width, blur);
  for (int y = 0; y < height; y += 2)
    blurDown(across, &both[y * rowLength], width, height, y, blur, 2);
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

[[gnu::noinline]] Metric metricAt(const float* rgb) {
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

// What stays while the dots and the inks change: the photo in linear light,
// the metric at each pixel (taken at the blurred photo, where the eye sees
// it) and which ink each colour number is.
struct Scene {
  int width = 0, height = 0;
  const std::vector<uint8_t>* choice = nullptr;
  Blur blur;
  std::vector<float> target;
  std::vector<Metric> metric;
  int inkOf[256];
};

Scene makeScene(const std::vector<Colour3>& pixels, int width, int height,
                const std::vector<uint8_t>& choice, const std::vector<uint8_t>& numbers) {
  Scene scene;
  scene.width = width, scene.height = height, scene.choice = &choice;
  scene.blur = makeBlur();
  const size_t count = pixels.size();
  scene.target.resize(count * 3);
  for (size_t i = 0; i < count; ++i) {
    scene.target[3 * i] = linearFromSrgb(pixels[i].r);
    scene.target[3 * i + 1] = linearFromSrgb(pixels[i].g);
    scene.target[3 * i + 2] = linearFromSrgb(pixels[i].b);
  }
  const std::vector<float> seen = blurred(scene.target, width, height, scene.blur);
  scene.metric.resize(count);
  for (size_t i = 0; i < count; ++i) scene.metric[i] = metricAt(&seen[3 * i]);
  std::fill(std::begin(scene.inkOf), std::end(scene.inkOf), -1);
  for (size_t k = 0; k < numbers.size(); ++k) scene.inkOf[numbers[k]] = static_cast<int>(k);
  return scene;
}

std::vector<float> lightOf(const std::vector<Colour3>& inks) {
  std::vector<float> light;
  for (const Colour3& c : inks)
    light.insert(light.end(), {linearFromSrgb(c.r), linearFromSrgb(c.g), linearFromSrgb(c.b)});
  return light;
}

// The drawn picture less the photo, blurred (nothing where the pixel is not ours).
std::vector<float> blurredDifference(const Scene& scene, const std::vector<float>& inkLight,
                                     const std::vector<uint8_t>& out, bool samplesOnly = false) {
  std::vector<float> difference(scene.target.size(), 0.0f);
  for (size_t i = 0; i < out.size(); ++i) {
    if (!(*scene.choice)[i]) continue;
    const size_t k = static_cast<size_t>(scene.inkOf[out[i]]);
    for (int c = 0; c < 3; ++c)
      difference[3 * i + c] = inkLight[3 * k + c] - scene.target[3 * i + c];
  }
  return samplesOnly ? blurredSamples(difference, scene.width, scene.height, scene.blur)
                     : blurred(difference, scene.width, scene.height, scene.blur);
}

// What a sweep of the dots works on.
struct Sweep {
  const Scene& scene;
  const std::vector<uint8_t>& numbers;
  std::vector<uint8_t>& out;
  std::vector<float>& pull;
  const std::vector<float>& shifts;
  const std::vector<float>& products;
  const std::vector<uint8_t>& visit;
  std::vector<uint8_t>& next;
  float self;
  int blocksAcross;
};

constexpr int visitBlock = 4;  // dots across and down a block of a sweep

// One row of a sweep; true when a dot changed. Kept out of line, as are
// the blur's rows: the browser compiles a function fast first and well
// only between its calls, so the heavy loops run as many short calls.
[[gnu::noinline]] bool sweepRow(Sweep& s, int y) {
  const Scene& scene = s.scene;
  const int width = scene.width, height = scene.height;
  const int inkCount = static_cast<int>(s.numbers.size());
  const Blur& blur = scene.blur;
  bool changed = false;
  for (int x = 0; x < width; ++x) {
    const size_t i = static_cast<size_t>(y) * width + x;
    if (!(*scene.choice)[i] ||
        !s.visit[static_cast<size_t>(y / visitBlock) * s.blocksAcross + x / visitBlock])
      continue;
    const int now = scene.inkOf[s.out[i]];
    const Metric& m = scene.metric[i];
    const float* toward = &s.pull[3 * i];
    float best = 0;
    int bestInk = -1;
    for (int k = 0; k < inkCount; ++k) {
      if (k == now) continue;
      const size_t pair = static_cast<size_t>(now) * inkCount + k;
      const float* p = &s.products[6 * pair];
      const float spread =
          m.rr * p[0] + m.gg * p[1] + m.bb * p[2] + m.rg * p[3] + m.rb * p[4] + m.gb * p[5];
      const float gain = 2 * dot(&s.shifts[3 * pair], toward) + s.self * spread;
      if (gain < best) best = gain, bestInk = k;
    }
    if (bestInk < 0) continue;
    float bestShift[3];
    apply(m, &s.shifts[3 * (static_cast<size_t>(now) * inkCount + bestInk)], bestShift);
    s.out[i] = s.numbers[static_cast<size_t>(bestInk)];
    changed = true;
    for (int dy = -pairRadius; dy <= pairRadius; ++dy) {
      const int row = y + dy;
      if (row < 0 || row >= height) continue;
      for (int dx = -pairRadius; dx <= pairRadius; ++dx) {
        const int column = x + dx;
        if (column < 0 || column >= width) continue;
        const float share = blur.pair[dy + pairRadius][dx + pairRadius];
        float* p = &s.pull[(static_cast<size_t>(row) * width + column) * 3];
        for (int c = 0; c < 3; ++c) p[c] += share * bestShift[c];
      }
    }
    for (int by = std::max(0, y - pairRadius) / visitBlock;
         by <= std::min(height - 1, y + pairRadius) / visitBlock; ++by)
      for (int bx = std::max(0, x - pairRadius) / visitBlock;
           bx <= std::min(width - 1, x + pairRadius) / visitBlock; ++bx)
        s.next[static_cast<size_t>(by) * s.blocksAcross + bx] = 1;
  }
  return changed;
}

void refine(const Scene& scene, const std::vector<float>& inkLight,
            const std::vector<uint8_t>& numbers, std::vector<uint8_t>& out, int rounds) {
  if (rounds <= 0) return;
  const int width = scene.width, height = scene.height;
  const Blur& blur = scene.blur;
  // The total error is the sum of e^T M e over the pixels, e the blurred
  // error. Changing one dot by light d changes it by 2 d . pull + self d^T M d,
  // where pull is the blur of M e; pull is kept up to date as dots change.
  std::vector<float> error = blurredDifference(scene, inkLight, out);
  for (size_t i = 0; i < out.size(); ++i) {
    float weighted[3];
    apply(scene.metric[i], &error[3 * i], weighted);
    std::copy(weighted, weighted + 3, &error[3 * i]);
  }
  std::vector<float> pull = blurred(error, width, height, blur);
  const float self = blur.pair[pairRadius][pairRadius];
  // Blocks of 4 x 4 dots worth visiting: only a change within reach of the
  // pull moves it, so a block far from every change of the last sweep has
  // nothing to gain.
  const int blocksAcross = (width + visitBlock - 1) / visitBlock,
            blocksDown = (height + visitBlock - 1) / visitBlock;
  std::vector<uint8_t> visit(static_cast<size_t>(blocksAcross) * blocksDown, 1), next;
  // For each change of ink (from, to): the shift of light and the products
  // of its components that d^T M d takes (rr, gg, bb, 2 rg, 2 rb, 2 gb).
  const int inkCount = static_cast<int>(numbers.size());
  std::vector<float> shifts(static_cast<size_t>(inkCount) * inkCount * 3),
      products(static_cast<size_t>(inkCount) * inkCount * 6);
  for (int from = 0; from < inkCount; ++from)
    for (int to = 0; to < inkCount; ++to) {
      const size_t pair = static_cast<size_t>(from) * inkCount + to;
      float* d = &shifts[3 * pair];
      for (int c = 0; c < 3; ++c) d[c] = inkLight[3 * to + c] - inkLight[3 * from + c];
      const float p[6] = {d[0] * d[0],     d[1] * d[1],     d[2] * d[2],
                          2 * d[0] * d[1], 2 * d[0] * d[2], 2 * d[1] * d[2]};
      std::copy(p, p + 6, &products[6 * pair]);
    }
  Sweep sweep{scene, numbers, out, pull, shifts, products, visit, next, self, blocksAcross};
  for (int round = 0; round < rounds; ++round) {
    next.assign(visit.size(), 0);
    bool changed = false;
    for (int y = 0; y < height; ++y) changed = sweepRow(sweep, y) || changed;
    if (!changed) break;
    visit.swap(next);
  }
}

// The normal equations' sums of an ink fit.
struct FitSums {
  std::vector<double>& pairSums;  // for each pair of free inks, their weighted metric's six entries
  std::vector<double>& g;
  size_t inks;
};

// Every second pixel of row y added to an ink fit's sums.
[[gnu::noinline]] void addRowToFit(FitSums& sums, const Scene& scene,
                                   const std::vector<std::vector<float>>& shares,
                                   const std::vector<float>& error,
                                   const std::vector<float>& inkLight, int fixed, int y) {
  const int inkCount = static_cast<int>(inkLight.size() / 3);
  const size_t inks = sums.inks;
  std::vector<double>& pairSums = sums.pairSums;
  std::vector<double>& g = sums.g;
  for (int x = 0; x < scene.width; x += 2) {
    const size_t i = static_cast<size_t>(y) * scene.width + x;
    const Metric& m = scene.metric[i];
    // The error without the free inks' part: e = sum of share_k x_k + rest.
    float rest[3] = {error[3 * i], error[3 * i + 1], error[3 * i + 2]};
    size_t present[32];
    float weight[32];
    int presentCount = 0;
    for (int k = fixed; k < inkCount && presentCount < 32; ++k) {
      const float w = shares[static_cast<size_t>(k / 3)][3 * i + static_cast<size_t>(k % 3)];
      if (w <= 0.0f) continue;
      for (int c = 0; c < 3; ++c) rest[c] -= w * inkLight[static_cast<size_t>(3 * k + c)];
      present[presentCount] = static_cast<size_t>(k - fixed), weight[presentCount++] = w;
    }
    float mRest[3];
    apply(m, rest, mRest);
    const float entries[6] = {m.rr, m.gg, m.bb, m.rg, m.rb, m.gb};
    for (int p = 0; p < presentCount; ++p) {
      const size_t j = present[p];
      for (int a = 0; a < 3; ++a) g[3 * j + static_cast<size_t>(a)] -= weight[p] * mRest[a];
      for (int q = p; q < presentCount; ++q) {
        const float w = weight[p] * weight[q];
        double* sum = &pairSums[(j * inks + present[q]) * 6];
        for (int e = 0; e < 6; ++e) sum[e] += w * entries[e];
      }
    }
  }
}

// The inks from fixed on moved to the colours (linear light) that bring the
// blurred picture, dots as they are, closest to the blurred photo: a least
// squares fit of the inks' shares of each blurred pixel. The rest of the
// inks stay.
std::vector<float> refit(const Scene& scene, const std::vector<float>& inkLight,
                         const std::vector<uint8_t>& out, int fixed) {
  const size_t count = out.size();
  const int inkCount = static_cast<int>(inkLight.size() / 3), freeCount = inkCount - fixed;
  // Each ink's share of the blurred picture, three inks to a blur.
  std::vector<std::vector<float>> shares;
  for (int first = 0; first < inkCount; first += 3) {
    std::vector<float> marks(count * 3, 0.0f);
    for (size_t i = 0; i < count; ++i) {
      const int k = scene.inkOf[out[i]] - first;
      if ((*scene.choice)[i] && k >= 0 && k < 3) marks[3 * i + static_cast<size_t>(k)] = 1.0f;
    }
    shares.push_back(blurredSamples(marks, scene.width, scene.height, scene.blur));
  }
  const std::vector<float> error = blurredDifference(scene, inkLight, out, true);
  // Normal equations h x = g over the free inks' components. h is summed
  // as each pair of inks' weighted metric (its six distinct entries), and
  // over every second pixel of every second row, where the shares and the
  // error are blurred: they change little from one pixel to the next.
  const size_t n = static_cast<size_t>(3 * freeCount), inks = static_cast<size_t>(freeCount);
  std::vector<double> pairSums(inks * inks * 6, 0.0), g(n, 0.0);
  FitSums sums{pairSums, g, inks};
  for (int y = 0; y < scene.height; y += 2)
    addRowToFit(sums, scene, shares, error, inkLight, fixed, y);
  std::vector<double> h(n * n, 0.0);
  for (size_t j = 0; j < inks; ++j)
    for (size_t k = j; k < inks; ++k) {
      const double* sum = &pairSums[(j * inks + k) * 6];
      const double block[3][3] = {
          {sum[0], sum[3], sum[4]}, {sum[3], sum[1], sum[5]}, {sum[4], sum[5], sum[2]}};
      for (size_t a = 0; a < 3; ++a)
        for (size_t b = 0; b < 3; ++b) {
          h[(3 * j + a) * n + 3 * k + b] = block[a][b];
          h[(3 * k + b) * n + 3 * j + a] = block[a][b];
        }
    }
  // A slight pull toward each ink's present colour keeps an ink that is
  // hardly used where it is.
  double trace = 0;
  for (size_t d = 0; d < n; ++d) trace += h[d * n + d];
  const double ridge = 1e-3 * trace / static_cast<double>(n > 0 ? n : 1);
  for (size_t d = 0; d < n; ++d) {
    h[d * n + d] += ridge;
    g[d] += ridge * inkLight[static_cast<size_t>(3 * fixed) + d];
  }
  // Gaussian elimination with partial pivoting.
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < n; ++r)
      if (std::fabs(h[r * n + col]) > std::fabs(h[pivot * n + col])) pivot = r;
    if (pivot != col) {
      for (size_t c = 0; c < n; ++c) std::swap(h[col * n + c], h[pivot * n + c]);
      std::swap(g[col], g[pivot]);
    }
    if (h[col * n + col] == 0.0) continue;
    for (size_t r = col + 1; r < n; ++r) {
      const double f = h[r * n + col] / h[col * n + col];
      for (size_t c = col; c < n; ++c) h[r * n + c] -= f * h[col * n + c];
      g[r] -= f * g[col];
    }
  }
  std::vector<float> light = inkLight;
  std::vector<double> x(n, 0.0);
  for (size_t r = n; r-- > 0;) {
    double sum = g[r];
    for (size_t c = r + 1; c < n; ++c) sum -= h[r * n + c] * x[c];
    x[r] = h[r * n + r] == 0.0 ? inkLight[static_cast<size_t>(3 * fixed) + r] : sum / h[r * n + r];
    light[static_cast<size_t>(3 * fixed) + r] =
        static_cast<float>(std::fmin(std::fmax(x[r], 0.0), 1.0));
  }
  return light;
}

}  // namespace

double blurredError(const std::vector<Colour3>& pixels, int width, int height,
                    const std::vector<uint8_t>& choice, const std::vector<Colour3>& inks,
                    const std::vector<uint8_t>& numbers, const std::vector<uint8_t>& out) {
  const Scene scene = makeScene(pixels, width, height, choice, numbers);
  const std::vector<float> error = blurredDifference(scene, lightOf(inks), out);
  double total = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    float weighted[3];
    apply(scene.metric[i], &error[3 * i], weighted);
    total += dot(&error[3 * i], weighted);
  }
  return total;
}

void refineDots(const std::vector<Colour3>& pixels, int width, int height,
                const std::vector<uint8_t>& choice, const std::vector<Colour3>& inks,
                const std::vector<uint8_t>& numbers, std::vector<uint8_t>& out, int rounds) {
  refine(makeScene(pixels, width, height, choice, numbers), lightOf(inks), numbers, out, rounds);
}

void refineDotsAndInks(const std::vector<Colour3>& pixels, int width, int height,
                       const std::vector<uint8_t>& choice, std::vector<Colour3>& inks, int fixed,
                       Colour3 (*shown)(const Colour3&), const std::vector<uint8_t>& numbers,
                       std::vector<uint8_t>& out, const RefineSteps& steps) {
  const Scene scene = makeScene(pixels, width, height, choice, numbers);
  refine(scene, lightOf(inks), numbers, out, steps.firstRounds);
  for (int fit = 0; fit < steps.fits; ++fit) {
    const std::vector<float> light = refit(scene, lightOf(inks), out, fixed);
    for (size_t k = static_cast<size_t>(fixed); k < inks.size(); ++k)
      inks[k] = shown({srgbFromLinear(light[3 * k]), srgbFromLinear(light[3 * k + 1]),
                       srgbFromLinear(light[3 * k + 2])});
    refine(scene, lightOf(inks), numbers, out, steps.roundsAfterFit);
  }
}
