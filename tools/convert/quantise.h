// quantise.h - choosing a few colours for a picture (median cut refined by
// k-means) and drawing it in them with error diffusion.
#pragma once

#include <cstdint>
#include <vector>

// An sRGB colour, components 0-1.
struct Colour3 {
  float r = 0, g = 0, b = 0;
};

// Squared distance, weighted toward how strongly the eye tells the
// components apart (green most, then blue, then red).
float colourDistance(const Colour3& a, const Colour3& b);
float luminance(const Colour3& c);
Colour3 meanColour(const std::vector<Colour3>& colours);

// count colours standing for colours: boxes split at the median of their
// widest component, the box with the most spread first; each box's mean.
// Fewer when there are fewer distinct colours.
std::vector<Colour3> medianCut(std::vector<Colour3> colours, int count);

// Lloyd's k-means over colours: centres[0..fixed-1] take part in the
// assignment but stay where they are; the others move to their cluster's mean.
void refineCentres(const std::vector<Colour3>& colours, std::vector<Colour3>& centres, int fixed,
                   int rounds);

// Floyd-Steinberg error diffusion, serpentine. pixels: width x height sRGB
// colours; choice[i] true where the pixel is drawn from inks, false where it
// is left alone (and neither gives nor takes error). inks[k] is the colour of
// colour number numbers[k]. Writes colour numbers into out for chosen pixels.
void diffuse(const std::vector<Colour3>& pixels, int width, int height,
             const std::vector<uint8_t>& choice, const std::vector<Colour3>& inks,
             const std::vector<uint8_t>& numbers, std::vector<uint8_t>& out);
