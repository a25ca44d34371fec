// landscape.h - the card's own picture: a winter night by a lake, drawn in 16
// colours from fixed shapes and a fixed random sequence.
#pragma once

#include <cstdint>

#include "tools/convert/card_files.h"

// What each colour number is used for. 0 is also the top band behind the
// greeting, 13 also the bottom band, 12/11/7 the rotating water colours and 15
// the greeting's own colour, never used in the picture.
constexpr uint8_t skyTop = 0;
constexpr uint8_t skyHigh = 1;
constexpr uint8_t skyLow = 2;
constexpr uint8_t moonHaze = 3;
constexpr uint8_t pineDark = 4;
constexpr uint8_t pineLit = 5;
constexpr uint8_t timber = 6;
constexpr uint8_t waterLight = 7;
constexpr uint8_t lamplight = 8;
constexpr uint8_t snowBright = 9;
constexpr uint8_t snowLit = 10;
constexpr uint8_t waterMid = 11;
constexpr uint8_t waterDark = 12;
constexpr uint8_t snowShade = 13;
constexpr uint8_t mountainShade = 14;
constexpr uint8_t greetingInk = 15;

CardPalette landscapePalette();
// The 640 x 400 picture.
IndexedImage drawLandscape();
