// landscape_parts.h - the layers of the card's picture, drawn back to front
// by drawLandscape, and the ground lines they share (picture rows, 0 at top).
#pragma once

#include <cstdint>

#include "tools/convert/card_files.h"
#include "tools/picture/landscape.h"

inline void putInk(IndexedImage& image, int x, int y, uint8_t ink) {
  if (x >= 0 && y >= 0 && x < image.width && y < image.height)
    image.pixels[static_cast<size_t>(y) * image.width + x] = ink;
}

// The colour at a pixel; 255 outside the picture.
inline uint8_t inkAt(const IndexedImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 255;
  return pixelAt(image, x, y);
}

inline bool isSnow(uint8_t ink) {
  return ink == snowBright || ink == snowLit || ink == snowShade;
}

// The far shore of the lake (the foot of the far forest).
double farShoreY(double x);
// The near shore; equal to the far shore where there is no water.
double nearShoreY(double x);

// The path from the front cottage's door toward the viewer: its centre and
// half-width at row y.
double pathCentre(double y);
double pathHalfWidth(double y);

// Terrain, in drawing order.
void drawMountains(IndexedImage& image);
void drawLake(IndexedImage& image, double moonX);
void drawForeground(IndexedImage& image);

// Things standing on the ground.
void drawFarForest(IndexedImage& image);
void drawBankPines(IndexedImage& image);
void drawCottages(IndexedImage& image);
void drawFence(IndexedImage& image);
void drawNearPines(IndexedImage& image);
// One snowy pine: trunk foot at (x, baseY), height in pixels; seed varies the
// tiers.
void drawPine(IndexedImage& image, double x, int baseY, int height, uint32_t seed);
