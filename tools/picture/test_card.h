// test_card.h - the test card in tests/data/testcard: a picture and palette
// simple enough for a test to predict every pixel and colour.
#pragma once

#include <cstdint>

// Colour of picture pixel (x, y), rows 0-399: diagonal steps of 20 columns
// and 25 rows, so every colour 0-15 appears in both bands, stripe edges fall
// inside bytes (x = 20 is bit 3 of byte 2), and both bands differ.
inline int testCardColour(int x, int y) {
  return (x / 20 + y / 25) % 16;
}

// DAC levels of colour k (the card keeps file byte / 4): red, green and blue
// all differ, so a swapped component order shows.
inline int testCardRed(int k) {
  return 4 * k;
}
inline int testCardGreen(int k) {
  return 63 - 4 * k;
}
inline int testCardBlue(int k) {
  return (9 * k + 5) % 64;
}

// The file bytes {blue, green, red} of colour k: level * 4 plus k mod 4, so
// that the low two bits, which the card drops, are not always zero. Entry 15
// is what the file holds; the card shows colour 0 in its place.
inline void testCardPaletteBytes(uint8_t bytes[16][3]) {
  for (int k = 0; k < 16; ++k) {
    bytes[k][0] = static_cast<uint8_t>(testCardBlue(k) * 4 + (k & 3));
    bytes[k][1] = static_cast<uint8_t>(testCardGreen(k) * 4 + (k & 3));
    bytes[k][2] = static_cast<uint8_t>(testCardRed(k) * 4 + (k & 3));
  }
}
