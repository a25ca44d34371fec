// refine_dots.h - the dithered picture improved as the eye sees it. The eye
// averages neighbouring dots (about a Gaussian blur of sigma 1 pixel at the
// card's size), so the best dots are those whose blurred picture lies
// closest to the blurred photo. Error diffusion gets near that in one sweep;
// this then visits each dot and gives it the ink that brings the blurred
// picture closer, measured in Oklab with chroma weighted up, until no dot
// gains (a direct search, as halftoning calls it). The inks themselves are
// fitted to the dots the same way: the colours that, dots as they are,
// bring the blurred picture closest to the photo.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/convert/quantise.h"

// The chroma weight of the measure: chroma errors count this much more than
// the same distance in Oklab's lightness.
constexpr float refineChromaWeight = 2.5f;

// Its squared error: the picture drawn with out (colour numbers, inks[k] the
// sRGB colour of numbers[k]) against pixels (width x height sRGB), both
// blurred, summed over the picture. Pixels where choice is false count as
// matching exactly, whatever they are drawn in.
double blurredError(const std::vector<Colour3>& pixels, int width, int height,
                    const std::vector<uint8_t>& choice, const std::vector<Colour3>& inks,
                    const std::vector<uint8_t>& numbers, const std::vector<uint8_t>& out);

// Changes out's chosen pixels, one at a time, to the ink that lowers
// blurredError most, for at most rounds sweeps (fewer once a sweep changes
// nothing). Every chosen pixel of out must hold one of numbers.
void refineDots(const std::vector<Colour3>& pixels, int width, int height,
                const std::vector<uint8_t>& choice, const std::vector<Colour3>& inks,
                const std::vector<uint8_t>& numbers, std::vector<uint8_t>& out, int rounds);

// firstRounds sweeps of refineDots, then fits times the inks and the dots
// in turn: inks[fixed] on are moved to the colours that bring the blurred
// picture closest to the blurred photo with the dots as they are (a least
// squares fit, clamped to 0-1), each as shown() makes it (the nearest colour
// the palette holds), and the dots refined for them in roundsAfterFit
// sweeps. The inks before fixed stay as they are.
struct RefineSteps {
  int firstRounds = 0, fits = 0, roundsAfterFit = 0;
};
void refineDotsAndInks(const std::vector<Colour3>& pixels, int width, int height,
                       const std::vector<uint8_t>& choice, std::vector<Colour3>& inks, int fixed,
                       Colour3 (*shown)(const Colour3&), const std::vector<uint8_t>& numbers,
                       std::vector<uint8_t>& out, const RefineSteps& steps);
