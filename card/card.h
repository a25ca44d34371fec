// card.h - the greeting card: its flow, picture, palette animation and
// greeting line. Everything on screen moves by rewriting DAC entries 0-15.
#pragma once

#include <cstdint>

// basePalette[k][c]: colour k (0-15), component c in the palette file's order
// (0 blue, 1 green, 2 red), 6-bit values. Colour 15 is a copy of colour 0.
extern int16_t basePalette[16][3];

// The sound steps of the card with music; larkmute runs without them.
struct SoundSteps {
  int (*initSound)();                        // -1: no synthesiser answers
  void (*loadModule)(const char* fileName);  // the song, once the picture is drawn
  void (*stopMusic)();
};

// The whole card: start-up, main loop until a key, shutdown.
void runCard(const SoundSteps* sound);

// Picture and palette files.
void loadPalette();  // reads image.pal, sets the graphics mode, fills basePalette
void drawPicture();  // the whole screen drawn with every colour black

// The reading a step waits to exceed: its test passes once the reading is
// more than interval past last (the difference of two readings is exact).
inline double dueAfter(float last, float interval) {
  return static_cast<double>(last) + static_cast<double>(interval);
}

// Palette animation.
void fadeIn();
void captureWaterColours();
void stepWater(float clockNow);
double waterStepDue();  // the reading the next water step waits to exceed
void fadeOut();

// Greeting line.
void fillGreetingLines();
void startGreeting();
void stepGreeting(float clockNow);
double greetingStepDue();  // the reading its next test waits to exceed
