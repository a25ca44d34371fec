/*
 * Converts colours between sRGB and Oklab, reduces a list of colours to a few centres and dithers
 * a picture to a set of inks. medianCut finds centres by splitting the list, and refineCentres
 * improves given centres in rounds of assigning and averaging. diffuse gives each chosen pixel an
 * ink number, matching in weighted Oklab but passing the error on in linear light. No state is
 * kept between calls.
 */
#include "tools/convert/quantise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

float linearOf(float v) {
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// Clamped first because an Oklab colour can lie outside what sRGB shows, which gives components
// below 0 or above 1.
float srgbOf(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
}

float axis(const Oklab& c, int a) {
  return a == 0 ? c.l : (a == 1 ? c.a : c.b);
}

Oklab mean(std::vector<Oklab>::const_iterator begin, std::vector<Oklab>::const_iterator end) {
  double sum[3] = {0, 0, 0};
  for (auto i = begin; i != end; ++i) sum[0] += i->l, sum[1] += i->a, sum[2] += i->b;
  // At least 1, so an empty range gives zeros instead of a division by zero.
  const double n = std::max<double>(1.0, static_cast<double>(end - begin));
  return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n),
          static_cast<float>(sum[2] / n)};
}

// A median-cut box: a range of the shared colour list.
struct Box {
  // Half open: the colour at end belongs to the next box.
  size_t begin, end;
  int widest;
  float spread;  // widest range, weighted by the box's share of pixels
};

Box makeBox(const std::vector<Oklab>& colours, size_t begin, size_t end) {
  float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
  for (size_t i = begin; i < end; ++i)
    for (int a = 0; a < 3; ++a) {
      low[a] = std::min(low[a], axis(colours[i], a));
      high[a] = std::max(high[a], axis(colours[i], a));
    }
  Box box{begin, end, 0, 0.0f};
  for (int a = 0; a < 3; ++a) {
    const float range = high[a] - low[a];
    if (range > box.spread) box.spread = range, box.widest = a;
  }
  // Less than the share itself: a small box of far-apart colours (a red
  // flower in a green field) still gets split before a large box of nearly
  // equal ones.
  box.spread *= std::pow(static_cast<float>(end - begin), 0.7f);
  return box;
}

// The sum is left as soon as it reaches the best so far: the distances that
// are completed are oklabDistance's to the bit, so the choice is the same.
size_t nearest(const Oklab& c, const std::vector<Oklab>& inks) {
  // inks must hold at least one entry, as the first is read unasked. On a tie the lower index
  // wins, since only a strictly smaller distance replaces the best.
  size_t best = 0;
  float bestDistance = oklabDistance(c, inks[0]);
  for (size_t k = 1; k < inks.size(); ++k) {
    const float dl = c.l - inks[k].l, da = c.a - inks[k].a, db = c.b - inks[k].b;
    float d = dl * dl;
    if (d >= bestDistance) continue;
    d += da * da;
    if (d >= bestDistance) continue;
    d += db * db;
    if (d < bestDistance) best = k, bestDistance = d;
  }
  return best;
}

}  // namespace

// Scales the two colour axes against lightness for oklabDistance. Both colours compared must have
// gone through it, or the distance means nothing.
Oklab weighted(const Oklab& c) {
  return {c.l, chromaWeight * c.a, chromaWeight * c.b};
}

// Newton's method on y * y * y = x, started from a guess made on the float's bits. For x = 8 the
// guess is about 1.96 and the first step already gives about 2.001. Zero returns early because
// each step would only take a third off the guess, leaving a small remainder; negatives are
// mirrored, as the sign bit would spoil the integer division.
float cubeRoot(float x) {
  if (x == 0.0f) return 0.0f;
  if (x < 0.0f) return -cubeRoot(-x);
  uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  bits = bits / 3 + 709921077u;  // exponent divided by three: within a few percent
  float guess = 0.0f;
  std::memcpy(&guess, &bits, sizeof guess);
  const double target = x;
  double y = guess;
  for (int step = 0; step < 5; ++step) y -= (y * y * y - target) / (3.0 * y * y);
  return static_cast<float>(y);
}

// Takes linear light, not sRGB values. Each of the three mixes has weights adding up to 1, so
// white (1, 1, 1) gives l = m = s = 1 and comes out with lightness 1 and both colour axes at about
// 0.
Oklab oklabFromLinear(float r, float g, float b) {
  const float l = cubeRoot(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
  const float m = cubeRoot(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
  const float s = cubeRoot(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

Oklab oklabFromSrgb(const Colour3& c) {
  return oklabFromLinear(linearOf(c.r), linearOf(c.g), linearOf(c.b));
}

// Undoes oklabFromSrgb: cubing reverses the cube roots. It expects plain Oklab, so a colour from
// weighted needs its scaling taken out first.
Colour3 srgbFromOklab(const Oklab& c) {
  const float l = c.l + 0.3963377774f * c.a + 0.2158037573f * c.b;
  const float m = c.l - 0.1055613458f * c.a - 0.0638541728f * c.b;
  const float s = c.l - 0.0894841775f * c.a - 1.2914855480f * c.b;
  const float l3 = l * l * l, m3 = m * m * m, s3 = s * s * s;
  return {srgbOf(4.0767416621f * l3 - 3.3077115913f * m3 + 0.2309699292f * s3),
          srgbOf(-1.2684380046f * l3 + 2.6097574011f * m3 - 0.3413193965f * s3),
          srgbOf(-0.0041960863f * l3 - 0.7034186147f * m3 + 1.7076147010f * s3)};
}

// The squared distance: enough for comparing, and it saves a root.
float oklabDistance(const Oklab& p, const Oklab& q) {
  const float dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
  return dl * dl + da * da + db * db;
}

float colourDistance(const Colour3& a, const Colour3& b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return 2.0f * dr * dr + 4.0f * dg * dg + 3.0f * db * db;
}

float luminance(const Colour3& c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

Colour3 meanColour(const std::vector<Colour3>& colours) {
  double sum[3] = {0, 0, 0};
  for (const Colour3& c : colours) sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
  const double n = colours.empty() ? 1.0 : static_cast<double>(colours.size());
  return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n),
          static_cast<float>(sum[2] / n)};
}

// The list is taken by value because splitting reorders it. An empty list gives no means.
std::vector<Oklab> medianCut(std::vector<Oklab> colours, int count) {
  std::vector<Box> boxes;
  if (!colours.empty()) boxes.push_back(makeBox(colours, 0, colours.size()));
  while (static_cast<int>(boxes.size()) < count) {
    auto widest = std::max_element(boxes.begin(), boxes.end(),
                                   [](const Box& a, const Box& b) { return a.spread < b.spread; });
    // Stops early when no box has differing colours left, so fewer than count means can come back.
    if (widest == boxes.end() || widest->spread <= 0.0f) break;
    // A copy, because the element is overwritten below and push_back may move the vector's
    // storage.
    const Box box = *widest;
    // A box with a spread above 0 holds at least two colours, so neither half is empty: 10 to 15
    // splits at 12 into two and three colours.
    const size_t middle = box.begin + (box.end - box.begin) / 2;
    // Only puts the lower half before middle along the widest axis; neither half needs to be
    // sorted within itself.
    std::nth_element(
        colours.begin() + static_cast<long>(box.begin), colours.begin() + static_cast<long>(middle),
        colours.begin() + static_cast<long>(box.end),
        [a = box.widest](const Oklab& p, const Oklab& q) { return axis(p, a) < axis(q, a); });
    *widest = makeBox(colours, box.begin, middle);
    boxes.push_back(makeBox(colours, middle, box.end));
  }
  std::vector<Oklab> means;
  for (const Box& box : boxes)
    means.push_back(mean(colours.begin() + static_cast<long>(box.begin),
                         colours.begin() + static_cast<long>(box.end)));
  return means;
}

// Each round assigns every colour to its nearest centre, then moves the centres to the means of
// their members. The first fixed centres still attract colours but stay in place. centres must not
// be empty when there are colours.
void refineCentres(const std::vector<Oklab>& colours, std::vector<Oklab>& centres, int fixed,
                   int rounds) {
  for (int round = 0; round < rounds; ++round) {
    std::vector<double> sum(centres.size() * 3, 0.0);
    std::vector<size_t> members(centres.size(), 0);
    for (const Oklab& c : colours) {
      const size_t k = nearest(c, centres);
      sum[3 * k] += c.l, sum[3 * k + 1] += c.a, sum[3 * k + 2] += c.b;
      ++members[k];
    }
    // Centres move only after all colours are assigned, so a round works from one set of
    // positions. A centre without members stays where it was.
    for (size_t k = static_cast<size_t>(fixed); k < centres.size(); ++k)
      if (members[k] > 0) {
        const double n = static_cast<double>(members[k]);
        centres[k] = {static_cast<float>(sum[3 * k] / n), static_cast<float>(sum[3 * k + 1] / n),
                      static_cast<float>(sum[3 * k + 2] / n)};
      }
  }
}

// Error diffusion over the pixels whose choice is not 0; for the others out is left as it was.
// choice and out run parallel to pixels, numbers parallel to inks, and inks must not be empty if
// any pixel is chosen.
void diffuse(const std::vector<Colour3>& pixels, int width, int height,
             const std::vector<uint8_t>& choice, const std::vector<Colour3>& inks,
             const std::vector<uint8_t>& numbers, std::vector<uint8_t>& out) {
  const float carried = 0.9f;
  struct Linear {
    float r, g, b;
  };
  std::vector<Linear> work(pixels.size()), inkLight;
  for (size_t i = 0; i < pixels.size(); ++i)
    work[i] = {linearOf(pixels[i].r), linearOf(pixels[i].g), linearOf(pixels[i].b)};
  std::vector<Oklab> inkLab;
  float top[3] = {0, 0, 0};  // the lightest each component of the inks goes
  for (const Colour3& c : inks) {
    inkLight.push_back({linearOf(c.r), linearOf(c.g), linearOf(c.b)});
    inkLab.push_back(weighted(oklabFromSrgb(c)));
    top[0] = std::max(top[0], inkLight.back().r), top[1] = std::max(top[1], inkLight.back().g);
    top[2] = std::max(top[2], inkLight.back().b);
  }
  // Shares that fall outside the picture or on a pixel not chosen are dropped, not given to other
  // neighbours. y needs no lower check, as error goes only to the same row or the next.
  auto spread = [&](int x, int y, const Linear& error, float share) {
    if (x < 0 || x >= width || y >= height) return;
    const size_t i = static_cast<size_t>(y) * width + x;
    if (!choice[i]) return;
    work[i].r += error.r * share, work[i].g += error.g * share, work[i].b += error.b * share;
  };
  for (int y = 0; y < height; ++y) {
    // Odd rows run right to left, so that the error does not drift to one side. ahead turns with
    // the direction, which keeps every share on pixels still to be done.
    const bool leftward = y % 2 == 1;
    for (int step = 0; step < width; ++step) {
      const int x = leftward ? width - 1 - step : step, ahead = leftward ? -1 : 1;
      const size_t i = static_cast<size_t>(y) * width + x;
      if (!choice[i]) continue;
      // Clamped to what the inks can show, so that light the inks cannot
      // reach (a white above the lightest ink) does not pile up and smear.
      const Linear want{std::clamp(work[i].r, 0.0f, top[0]), std::clamp(work[i].g, 0.0f, top[1]),
                        std::clamp(work[i].b, 0.0f, top[2])};
      const size_t k = nearest(weighted(oklabFromLinear(want.r, want.g, want.b)), inkLab);
      out[i] = numbers[k];
      // A tenth of the error is dropped: in a flat area between two inks
      // it cannot pile up into a speck of a far one.
      const Linear error{carried * (want.r - inkLight[k].r), carried * (want.g - inkLight[k].g),
                         carried * (want.b - inkLight[k].b)};
      // The four shares add up to 16/16 of the error already cut to nine tenths. Wanting 0.5 of a
      // component from an ink with 0 carries 0.45: about 0.197 ahead, 0.084 below and behind,
      // 0.141 below, and 0.028 below and ahead.
      spread(x + ahead, y, error, 7.0f / 16);
      spread(x - ahead, y + 1, error, 3.0f / 16);
      spread(x, y + 1, error, 5.0f / 16);
      spread(x + ahead, y + 1, error, 1.0f / 16);
    }
  }
}
