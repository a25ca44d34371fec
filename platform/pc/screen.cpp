/*
 * Writes colour indices straight into the pixel array of the Screen passed in: rectangles,
 * four-plane image blocks and text cells. Fills and blocks are clipped before their pixel loops,
 * while printing tests the cursor before each cell. Only printing moves the cursor; clearing the
 * pixels leaves it where it was.
 */
#include "platform/pc/screen.h"

#include <algorithm>
#include <cstring>

#include "platform/pc/font8x16.h"
#include "platform/platform.h"

void screenClear(Screen& screen) {
  std::memset(screen.pixels, 0, sizeof screen.pixels);
}

void screenFill(Screen& screen, int x1, int y1, int x2, int y2, int colour) {
  // Corners may come in either order and are inclusive. A rectangle wholly off screen leaves an
  // empty range: x 700 to 800 gives left 700, right 639.
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), 639);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), 479);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) screen.pixels[y][x] = static_cast<uint8_t>(colour & 15);
}

// One row of the block: four planes of planeBytes each, plane 0 first.
static void drawBlockRow(Screen& screen, int x, int y, const uint8_t* row, int width,
                         int planeBytes) {
  // Clipping moves the range of i, not the data, so bits stay aligned: x = -3 starts at the
  // block's pixel 3.
  const int first = std::max(0, -x);
  const int last = std::min(width, screenWidth - x);
  for (int i = first; i < last; ++i) {
    // Pixel 10 is in byte 1, bit 5; set in planes 0 and 2 only, it gets colour 5.
    const int byte = i >> 3;
    const int bit = 7 - (i & 7);
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane)
      colour |= ((row[plane * planeBytes + byte] >> bit) & 1) << plane;
    screen.pixels[y][x + i] = static_cast<uint8_t>(colour);
  }
}

BlockSize screenDrawBlock(Screen& screen, int x, int y, const uint8_t* block, long size) {
  if (size < 4) return {0, 0};
  const int width = block[0] | (block[1] << 8);
  const int height = block[2] | (block[3] << 8);
  const int planeBytes = (width + 7) / 8;
  const long rowBytes = 4L * planeBytes;
  for (int r = 0; r < height; ++r) {
    const long start = 4 + r * rowBytes;
    // Checked for the whole row before drawing, so drawBlockRow never reads past size.
    if (start + rowBytes > size) break;  // the block ends before its last rows
    if (y + r < 0) continue;
    if (y + r >= screenHeight) break;
    drawBlockRow(screen, x, y + r, block + start, width, planeBytes);
  }
  return {width, height};
}

// One cell of a glyph: its 8 pixels of each row from bit 15 - 8 * part down,
// colour 0 behind them.
static void drawCell(Screen& screen, int row, int column, const CellGlyph& glyph, int part) {
  const int left = (column - 1) * 8;
  const int top = (row - 1) * 16;
  for (int line = 0; line < 16; ++line) {
    // Part 0 shifts the high byte down by 8, part 1 uses the low byte as it is.
    const int bits = glyph.rows[line] >> (8 - 8 * part);
    for (int i = 0; i < 8; ++i)
      screen.pixels[top + line][left + i] =
          static_cast<uint8_t>((bits >> (7 - i)) & 1 ? screen.textColour & 15 : 0);
  }
}

void screenPrint(Screen& screen, std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const char32_t code = nextCharacter(text, pos);
    CellGlyph glyph;
    if (!lookUpGlyph(code, glyph)) glyph = CellGlyph{1, {}};
    for (int part = 0; part < glyph.cells; ++part) {
      // Tested per cell: after the last cell of the bottom row the cursor stays below the grid,
      // and later text is dropped until it is moved back.
      if (screen.cursorRow < 1 || screen.cursorRow > textRows) return;  // no scrolling
      if (screen.cursorColumn >= 1 && screen.cursorColumn <= textColumns)
        drawCell(screen, screen.cursorRow, screen.cursorColumn, glyph, part);
      // A two-cell glyph begun in column 80 continues in column 1 of the next row.
      if (++screen.cursorColumn > textColumns) {
        screen.cursorColumn = 1;
        ++screen.cursorRow;
      }
    }
  }
}
