// screen.h - the 640x480 16-colour screen: colour indices per pixel, the text
// grid of 80x30 cells of 8x16 pixels with its cursor and foreground colour.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

struct Screen {
  uint8_t pixels[screenHeight][screenWidth] = {};  // colour index 0-15 per pixel
  int textColour = 15;
  int cursorRow = 1;  // 1-based
  int cursorColumn = 1;
};

struct BlockSize {
  int width;
  int height;
};

void screenClear(Screen& screen);
void screenFill(Screen& screen, int x1, int y1, int x2, int y2, int colour);
// Draws as much of the block as its size bytes hold, clipped to the screen;
// returns the width and height its header names (0, 0 without a header).
BlockSize screenDrawBlock(Screen& screen, int x, int y, const uint8_t* block, long size);
void screenPrint(Screen& screen, std::string_view text);
