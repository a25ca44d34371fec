// card_frame.h - a frame of the card's display as the recorder hands it to
// the video writer: the screen's colour indices and the 16 colours they
// show, made into RGB (each screen pixel a scale x scale block) on one of
// the writer's worker threads.
#pragma once

#include <cstdint>

#include "platform/pc/screen.h"

struct DisplayView;

struct CardFrame {
  uint8_t colours[16][3];  // red, green, blue of each index, 8 bits
  int scale = 1;
  uint8_t pixels[screenHeight][screenWidth];  // index 0-15
};

// The display as shown through the DAC at this moment.
void describeFrame(const DisplayView& display, int scale, CardFrame& frame);
// A video writer's FrameMaker: description is a CardFrame; width and height
// are the screen's times its scale.
void makeCardFrame(const uint8_t* description, uint8_t* rgb, int width, int height);
