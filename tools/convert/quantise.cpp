#include "tools/convert/quantise.h"

#include <algorithm>

namespace {

float component(const Colour3& c, int axis) {
  return axis == 0 ? c.r : (axis == 1 ? c.g : c.b);
}

// A median-cut box: a range of the shared colour list.
struct Box {
  size_t begin, end;
  int widest;
  float spread;  // widest range, weighted by the box's share of pixels
};

Box makeBox(const std::vector<Colour3>& colours, size_t begin, size_t end) {
  float low[3] = {1, 1, 1}, high[3] = {0, 0, 0};
  for (size_t i = begin; i < end; ++i)
    for (int a = 0; a < 3; ++a) {
      low[a] = std::min(low[a], component(colours[i], a));
      high[a] = std::max(high[a], component(colours[i], a));
    }
  const float weight[3] = {0.8f, 1.0f, 0.9f};
  Box box{begin, end, 0, 0.0f};
  for (int a = 0; a < 3; ++a) {
    const float range = (high[a] - low[a]) * weight[a];
    if (range > box.spread) box.spread = range, box.widest = a;
  }
  box.spread *= static_cast<float>(end - begin);
  return box;
}

size_t nearestInk(const Colour3& c, const std::vector<Colour3>& inks) {
  size_t best = 0;
  for (size_t k = 1; k < inks.size(); ++k)
    if (colourDistance(c, inks[k]) < colourDistance(c, inks[best])) best = k;
  return best;
}

}  // namespace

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

std::vector<Colour3> medianCut(std::vector<Colour3> colours, int count) {
  std::vector<Box> boxes;
  if (!colours.empty()) boxes.push_back(makeBox(colours, 0, colours.size()));
  while (static_cast<int>(boxes.size()) < count) {
    auto widest = std::max_element(boxes.begin(), boxes.end(),
                                   [](const Box& a, const Box& b) { return a.spread < b.spread; });
    if (widest == boxes.end() || widest->spread <= 0.0f) break;
    const Box box = *widest;
    const size_t middle = box.begin + (box.end - box.begin) / 2;
    std::nth_element(colours.begin() + static_cast<long>(box.begin),
                     colours.begin() + static_cast<long>(middle),
                     colours.begin() + static_cast<long>(box.end),
                     [axis = box.widest](const Colour3& a, const Colour3& b) {
                       return component(a, axis) < component(b, axis);
                     });
    *widest = makeBox(colours, box.begin, middle);
    boxes.push_back(makeBox(colours, middle, box.end));
  }
  std::vector<Colour3> means;
  for (const Box& box : boxes)
    means.push_back(meanColour(std::vector<Colour3>(colours.begin() + static_cast<long>(box.begin),
                                                    colours.begin() + static_cast<long>(box.end))));
  return means;
}

void refineCentres(const std::vector<Colour3>& colours, std::vector<Colour3>& centres, int fixed,
                   int rounds) {
  for (int round = 0; round < rounds; ++round) {
    std::vector<double> sum(centres.size() * 3, 0.0);
    std::vector<size_t> members(centres.size(), 0);
    for (const Colour3& c : colours) {
      const size_t k = nearestInk(c, centres);
      sum[3 * k] += c.r, sum[3 * k + 1] += c.g, sum[3 * k + 2] += c.b;
      ++members[k];
    }
    for (size_t k = static_cast<size_t>(fixed); k < centres.size(); ++k)
      if (members[k] > 0) {
        const double n = static_cast<double>(members[k]);
        centres[k] = {static_cast<float>(sum[3 * k] / n), static_cast<float>(sum[3 * k + 1] / n),
                      static_cast<float>(sum[3 * k + 2] / n)};
      }
  }
}

void diffuse(const std::vector<Colour3>& pixels, int width, int height,
             const std::vector<uint8_t>& choice, const std::vector<Colour3>& inks,
             const std::vector<uint8_t>& numbers, std::vector<uint8_t>& out) {
  std::vector<Colour3> work = pixels;
  auto spread = [&](int x, int y, const Colour3& error, float share) {
    if (x < 0 || x >= width || y >= height) return;
    const size_t i = static_cast<size_t>(y) * width + x;
    if (!choice[i]) return;
    work[i].r += error.r * share, work[i].g += error.g * share, work[i].b += error.b * share;
  };
  for (int y = 0; y < height; ++y) {
    const bool leftward = y % 2 == 1;
    for (int step = 0; step < width; ++step) {
      const int x = leftward ? width - 1 - step : step, ahead = leftward ? -1 : 1;
      const size_t i = static_cast<size_t>(y) * width + x;
      if (!choice[i]) continue;
      // Clamped, so that error piling up beyond the inks cannot smear.
      const Colour3 want{std::clamp(work[i].r, -0.1f, 1.1f), std::clamp(work[i].g, -0.1f, 1.1f),
                         std::clamp(work[i].b, -0.1f, 1.1f)};
      const size_t k = nearestInk(want, inks);
      out[i] = numbers[k];
      const Colour3 error{want.r - inks[k].r, want.g - inks[k].g, want.b - inks[k].b};
      spread(x + ahead, y, error, 7.0f / 16);
      spread(x - ahead, y + 1, error, 3.0f / 16);
      spread(x, y + 1, error, 5.0f / 16);
      spread(x + ahead, y + 1, error, 1.0f / 16);
    }
  }
}
