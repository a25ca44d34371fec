// quantise.h - choosing a few colours for a picture and drawing it in them.
// The colours are chosen in Oklab, a space in which equal distances look
// about equally different (median cut refined by k-means); the picture is
// drawn by error diffusion in linear light, the light the eye averages when
// it blurs neighbouring pixels together.
#pragma once

#include <cstdint>
#include <vector>

// An sRGB colour, components 0-1.
struct Colour3 {
  float r = 0, g = 0, b = 0;
};

// An Oklab colour: lightness 0-1 and two opponent axes.
struct Oklab {
  float l = 0, a = 0, b = 0;
};

// The cube root by Newton's steps from a first guess made of the float's
// bits: only +, *, / and conversions, which every machine rounds alike (the
// C libraries' cbrtf differ in their last bits, glibc's and the browser
// build's), so that larkconvert and the maker's page draw the same card.
float cubeRoot(float x);

Oklab oklabFromSrgb(const Colour3& c);
Oklab oklabFromLinear(float r, float g, float b);
Colour3 srgbFromOklab(const Oklab& c);
// Squared Euclidean distance.
float oklabDistance(const Oklab& p, const Oklab& q);
// Colours are told apart with their chroma weighted up against lightness:
// a small saturated detail (a red nose, a blue button) then keeps a colour
// of its own instead of melting into the greys around it, and the dither
// keeps hues where plain Oklab distances would trade them for lightness.
constexpr float chromaWeight = 3.0f;
Oklab weighted(const Oklab& c);

// Squared distance, weighted toward how strongly the eye tells the
// components apart (green most, then blue, then red).
float colourDistance(const Colour3& a, const Colour3& b);
float luminance(const Colour3& c);
Colour3 meanColour(const std::vector<Colour3>& colours);

// count colours standing for colours: boxes split at the median of their
// widest axis, the box with the most spread (range times share of pixels)
// first; each box's mean. Fewer when there are fewer distinct colours.
std::vector<Oklab> medianCut(std::vector<Oklab> colours, int count);

// The two work on colours as given: pass them weighted() to choose in the
// weighted space. Lloyd's k-means over colours: centres[0..fixed-1] take part in the
// assignment but stay where they are; the others move to their cluster's mean.
void refineCentres(const std::vector<Oklab>& colours, std::vector<Oklab>& centres, int fixed,
                   int rounds);

// Floyd-Steinberg error diffusion, serpentine, in linear light: each pixel
// takes the ink nearest in weighted Oklab to its colour with the error
// carried so far, nine tenths of which goes on to its neighbours. pixels: width x height sRGB
// colours; choice[i] true where the pixel is drawn from inks, false where it is left alone (and
// neither gives nor takes error). inks[k] is the colour (sRGB, as shown) of colour number
// numbers[k]. Writes colour numbers into out for chosen pixels.
void diffuse(const std::vector<Colour3>& pixels, int width, int height,
             const std::vector<uint8_t>& choice, const std::vector<Colour3>& inks,
             const std::vector<uint8_t>& numbers, std::vector<uint8_t>& out);
