// convert.h - a user's own picture made into a card: scaled to 640 x 400 and
// drawn in 16 colours that keep the card's roles. Colour 0 (the band above
// the picture and the greeting's background) is a dark, nearly grey colour
// from the picture's top; colour 13 (the band below) the mean of its bottom
// rows; 12, 11 and 7 are the water, laid out as ripples where the mask marks
// water and nowhere else; colour 15 (the greeting's own) is never used; the
// other ten are chosen for the picture.
#pragma once

#include <string>
#include <vector>

#include "tools/convert/card_files.h"
#include "tools/convert/quantise.h"
#include "tools/convert/resample.h"

struct ConvertedCard {
  CardPalette palette;
  IndexedImage picture;
};

// count RGBA pixels with their alpha laid over white (colour x alpha + 255 x
// (1 - alpha), rounded), as the picture reader does with a PNG's rows: a
// picture decoded elsewhere (by a browser) then makes the same card.
void overWhite(const uint8_t* rgba, int count, uint8_t* rgb);
RgbImage rgbOverWhite(const uint8_t* rgba, int width, int height);

// A picture as read from its file, scaled to cover 640 x 400 (cropped around
// the centre), as sRGB values 0-1.
FloatImage coverPicture(const RgbImage& file);
// The smallest picture a card is made from.
constexpr int smallestPictureWidth = 64, smallestPictureHeight = 40;

// A picture turned upright as an EXIF orientation (1-8) says: 2 mirrored,
// 3 half a turn, 4 upside down mirrored, 5 mirrored across the diagonal
// from the top left, 6 a quarter turn clockwise, 7 mirrored across the
// other diagonal, 8 a quarter turn anticlockwise.
FloatImage orientPicture(const FloatImage& stored, int orientation);

// coverPicture straight from a PNG or JPEG file, read a row at a time so that
// a large photo costs little more memory than the card, and turned upright
// as a JPEG's orientation tag says; width and height are the picture's as
// shown. False with a one-line error naming the file.
bool coverPictureFile(const std::string& path, FloatImage& picture, int& width, int& height,
                      std::string& error);
// waterFromMask straight from a mask file of width x height.
bool waterFromMaskFile(const std::string& path, int width, int height, std::vector<uint8_t>& water,
                       std::string& error);

// The water from a mask the size of the picture file (width x height), light
// where there is water (over mid grey), scaled and cropped like the picture:
// one byte per pixel of the 640 x 400 picture, 1 for water.
bool waterFromMask(const RgbImage& mask, int width, int height, std::vector<uint8_t>& water,
                   std::string& error);

// The water colour (12, 11 or 7) at picture pixel (x, y): bands across the
// water in the order 12, 11, 7 from top to bottom, widening toward the
// bottom, swaying gently, so that the card's rotation 12 -> 11 -> 7 moves
// them downward.
uint8_t rippleColour(int x, int y);

// A colour brought within the light the card shows (top, sRGB 0-1, in every
// component): a colour lighter than that is moved mostly toward the same
// colour scaled down to top, keeping its hue, and a little toward each
// component clipped to top; others are left as they are.
Colour3 withinShownLight(const Colour3& c, float top);

// picture: 640 x 400 sRGB; water: empty, or one byte per pixel (nonzero for
// water).
ConvertedCard convertPicture(const FloatImage& picture, const std::vector<uint8_t>& water);
