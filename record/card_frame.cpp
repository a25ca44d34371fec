/*
 * Copies the display into a self-contained snapshot, then expands that snapshot's bytes into a
 * scaled RGB picture without touching the live display again.
 */
#include "record/card_frame.h"

#include <cstddef>
#include <cstring>

#include "platform/backend.h"
#include "platform/pc/dac.h"

void describeFrame(const DisplayView& display, int scale, CardFrame& frame) {
  for (int k = 0; k < 16; ++k)
    for (int c = 0; c < 3; ++c) frame.colours[k][c] = dacLevel(display.dac->entries[k][c]);
  frame.scale = scale;
  std::memcpy(frame.pixels, display.screen->pixels, sizeof frame.pixels);
}

void makeCardFrame(const uint8_t* description, uint8_t* rgb, int width, int) {
  // The colours and the scale as a copy, the pixels read where they lie.
  uint8_t colours[16][3];
  int n = 1;
  std::memcpy(colours, description + offsetof(CardFrame, colours), sizeof colours);
  // Copied bytewise, since description is a plain byte pointer that need not be aligned for an
  // int.
  std::memcpy(&n, description + offsetof(CardFrame, scale), sizeof n);
  const uint8_t* pixels = description + offsetof(CardFrame, pixels);
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  for (int y = 0; y < screenHeight; ++y) {
    // At scale 2, width is 1280 and rowBytes 3840, so y = 3 starts at byte 23040.
    uint8_t* row = rgb + static_cast<size_t>(y) * n * rowBytes;
    uint8_t* out = row;
    for (int x = 0; x < screenWidth; ++x) {
      const uint8_t* colour = colours[pixels[y * screenWidth + x] & 15];
      for (int i = 0; i < n; ++i, out += 3) std::memcpy(out, colour, 3);
    }
    // Only the block's first row is built pixel by pixel; at scale 1 nothing is copied.
    for (int i = 1; i < n; ++i) std::memcpy(row + i * rowBytes, row, rowBytes);
  }
}
