// band_colour.h - colour 0, the band above the picture, chosen so that the
// greeting printed on it can always be read. The greeting's colour is
// computed from colour 0 by the card's text fade: at its brightest, the
// level L (limited to 50 - blue) goes into the greeting's green as L / 2
// and its blue as L / 1.5, and the band's own blue (less 2) becomes its red.
#pragma once

#include "tools/convert/card_files.h"
#include "tools/convert/quantise.h"

// The card's fade-in stops at this factor: every colour is shown at 0.9 of
// its palette levels, rounded.
constexpr float shownFactor = 0.900000095f;

// An 8-bit screen colour.
struct ScreenColour {
  uint8_t red = 0, green = 0, blue = 0;
};

// Colour k of the palette as the card shows it after its fade-in.
ScreenColour shownColour(const CardColour& colour);

// The greeting's colour as DAC entry 15 holds it at text level `level`
// over a band of colour c0: each value brought to an integer (halves to
// even), its low six bits kept, so a value below 0 or above 63 wraps.
ScreenColour greetingColour(const CardColour& c0, int level);

// The text level the greeting holds at for 3 s, and -1 when a band this
// blue erases the line as soon as it is printed (blue above 50).
int greetingHoldLevel(const CardColour& c0);

// An 8-bit sRGB value in linear light as WCAG's contrast formula takes it,
// the same to the last bit in every build.
double byteLight(uint8_t v);

// WCAG's contrast ratio of two screen colours, 1 to 21.
double contrastRatio(const ScreenColour& a, const ScreenColour& b);

// The lower contrast of the greeting against the shown band, at its hold
// level and at its limit of 50 - blue; 1 for a band that never holds a line.
double greetingContrast(const CardColour& c0);

// The contrast every made card's greeting has at least.
constexpr double legibleContrast = 4.5;

// The colour 0 closest (in Oklab) to wanted, an sRGB colour as it should be
// shown, among those whose greeting has legibleContrast and whose fade
// rises smoothly (the greeting's green and blue within 0-63 all the way
// up). Only a band with a blue of 0 or 1 has that: the greeting's red,
// blue - 2, wraps to 62 or 63 and stays there through the fade, so the
// line starts red on the dark band and rises to a light pink; with any
// more blue the greeting reaches at most 3.8:1. The band is therefore a
// dark colour without blue, as near to wanted as that allows.
CardColour legibleBandColour(const Colour3& wanted);
