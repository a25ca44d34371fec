// colour_difference - how far a card's shown picture lies from the photo it
// was made from, as the eye sees dithered colours: both pictures blurred by a
// Gaussian of sigma 1 pixel (in linear light), then the mean CIEDE2000
// difference of their pixels.
//
//   colour_difference crop PHOTO OUT.png      the photo as larkconvert crops
//                                             and scales it (640 x 400)
//   colour_difference compare SOURCE.png SHOWN.png
//   colour_difference within-light SOURCE.png OUT.png
//                                             the source brought within the
//                                             light the card shows
//
// SHOWN may be a whole 640 x 480 screen (a --preview): its picture rows
// 60-459 are compared.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/convert/band_colour.h"
#include "tools/convert/card_files.h"
#include "tools/convert/convert.h"
#include "tools/convert/png_io.h"

namespace {

struct Lab {
  double l, a, b;
};

double linear(uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The picture as linear-light RGB, rows [top, top + height).
std::vector<double> linearRows(const RgbImage& image, int top, int height) {
  std::vector<double> out;
  for (size_t i = static_cast<size_t>(top) * image.width * 3;
       i < static_cast<size_t>(top + height) * image.width * 3; ++i)
    out.push_back(linear(image.rgb[i]));
  return out;
}

// Separable Gaussian, sigma 1, radius 3; edges repeat the outermost pixel.
std::vector<double> blurred(const std::vector<double>& in, int width, int height) {
  double kernel[7], total = 0;
  for (int k = -3; k <= 3; ++k) total += kernel[k + 3] = std::exp(-0.5 * k * k);
  for (double& w : kernel) w /= total;
  auto pass = [&](const std::vector<double>& from, int dx, int dy) {
    std::vector<double> to(from.size(), 0.0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int k = -3; k <= 3; ++k) {
          const int sx = std::min(std::max(x + k * dx, 0), width - 1);
          const int sy = std::min(std::max(y + k * dy, 0), height - 1);
          for (int c = 0; c < 3; ++c)
            to[(static_cast<size_t>(y) * width + x) * 3 + c] +=
                kernel[k + 3] * from[(static_cast<size_t>(sy) * width + sx) * 3 + c];
        }
    return to;
  };
  return pass(pass(in, 1, 0), 0, 1);
}

// Linear sRGB to CIELAB under D65.
Lab labFromLinear(const double* rgb) {
  const double x = (0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2]) / 0.95047;
  const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
  const double z = (0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2]) / 1.08883;
  auto f = [](double t) {
    return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
  };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// CIEDE2000 (kL = kC = kH = 1).
double ciede2000(const Lab& p, const Lab& q) {
  const double pi = 3.14159265358979323846, deg = pi / 180;
  const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b), cMean = (c1 + c2) / 2;
  const double c7 = std::pow(cMean, 7), g = 0.5 * (1 - std::sqrt(c7 / (c7 + std::pow(25.0, 7))));
  const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
  const double cp1 = std::hypot(a1, p.b), cp2 = std::hypot(a2, q.b);
  auto hue = [&](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    const double h = std::atan2(b, a) / deg;
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
  const double dl = q.l - p.l, dc = cp2 - cp1;
  double dh = 0;
  if (cp1 * cp2 != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(dh / 2 * deg);
  const double lMean = (p.l + q.l) / 2, cpMean = (cp1 + cp2) / 2;
  double hMean = h1 + h2;
  if (cp1 * cp2 != 0) {
    if (std::fabs(h1 - h2) <= 180)
      hMean = (h1 + h2) / 2;
    else
      hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
  }
  const double t = 1 - 0.17 * std::cos((hMean - 30) * deg) + 0.24 * std::cos(2 * hMean * deg) +
                   0.32 * std::cos((3 * hMean + 6) * deg) - 0.20 * std::cos((4 * hMean - 63) * deg);
  const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
  const double cp7 = std::pow(cpMean, 7);
  const double rc = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7)));
  const double sl =
      1 + 0.015 * (lMean - 50) * (lMean - 50) / std::sqrt(20 + (lMean - 50) * (lMean - 50));
  const double sc = 1 + 0.045 * cpMean, sh = 1 + 0.015 * cpMean * t;
  const double rt = -std::sin(2 * dTheta * deg) * rc;
  return std::sqrt(std::pow(dl / sl, 2) + std::pow(dc / sc, 2) + std::pow(dH / sh, 2) +
                   rt * (dc / sc) * (dH / sh));
}

int crop(const std::string& photo, const std::string& out) {
  FloatImage picture;
  int width = 0, height = 0;
  std::string error;
  if (!coverPictureFile(photo, picture, width, height, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  RgbImage image{picture.width, picture.height, {}};
  for (const float v : picture.values)
    image.rgb.push_back(
        static_cast<uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)));
  if (!writePng(out, image, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

// The crop brought within the light the card shows (its lightest level
// after the fade-in), as larkconvert does before it chooses any colour:
// what the card's light alone costs, whatever the colours.
int withinLight(const std::string& sourcePath, const std::string& out) {
  RgbImage image;
  std::string error;
  if (!readPng(sourcePath, image, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const float top = shownColour({63, 63, 63}).red / 255.0f;
  for (size_t i = 0; i < image.rgb.size(); i += 3) {
    const Colour3 c = withinShownLight(
        {image.rgb[i] / 255.0f, image.rgb[i + 1] / 255.0f, image.rgb[i + 2] / 255.0f}, top);
    image.rgb[i] = static_cast<uint8_t>(std::lround(c.r * 255));
    image.rgb[i + 1] = static_cast<uint8_t>(std::lround(c.g * 255));
    image.rgb[i + 2] = static_cast<uint8_t>(std::lround(c.b * 255));
  }
  if (!writePng(out, image, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

int compare(const std::string& sourcePath, const std::string& shownPath) {
  RgbImage source, shown;
  std::string error;
  if (!readPng(sourcePath, source, error) || !readPng(shownPath, shown, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const int top = shown.height == 480 ? pictureTop : 0;
  if (shown.width != source.width || shown.height - (top ? 80 : 0) != source.height) {
    std::fprintf(stderr, "the pictures differ in size\n");
    return 1;
  }
  const int w = source.width, h = source.height;
  const std::vector<double> a = blurred(linearRows(source, 0, h), w, h);
  const std::vector<double> b = blurred(linearRows(shown, top, h), w, h);
  double total = 0;
  for (size_t i = 0; i < a.size(); i += 3)
    total += ciede2000(labFromLinear(&a[i]), labFromLinear(&b[i]));
  std::printf("%.3f\n", total / (static_cast<double>(w) * h));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc == 4 && mode == "crop") return crop(argv[2], argv[3]);
  if (argc == 4 && mode == "compare") return compare(argv[2], argv[3]);
  if (argc == 4 && mode == "within-light") return withinLight(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: colour_difference crop PHOTO OUT.png | compare SOURCE.png SHOWN.png | "
               "within-light SOURCE.png OUT.png\n");
  return 2;
}
