// palette_animation.cpp - the fade-in, the water rotation and the exit fade,
// all by rewriting DAC entries from basePalette.
#include <cmath>

#include "card/card.h"
#include "platform/platform.h"

namespace {

float fadeFactor = 0;
float lastFadeStep = 0;  // shared by both fades: the exit fade starts from the fade-in's last step

// waterTable[slot]: colour index, red, green, blue; slots 1-3 hold colours
// 12, 11 and 7 as the fade-in left them.
int16_t waterTable[4][4] = {{0}, {12}, {11}, {7}};
float waterPhase = 2.0f;
float lastWaterStep = 0;

// Nearest integer, halves to the even neighbour; the product is exact in
// double precision.
int scaled(int component, float factor) {
  return static_cast<int>(std::nearbyint(component * static_cast<double>(factor)));
}

void writePaletteAt(float factor) {
  portOut(dacWriteIndexPort, 0);
  for (int k = 0; k < 16; ++k)
    for (int c = 2; c >= 0; --c) portOut(dacDataPort, scaled(basePalette[k][c], factor));
}

// Runs fade steps until stop says the factor is done; one step whenever more
// than 0.01 s have passed since the last.
template <typename Done>
void runFade(float start, float increment, Done done) {
  fadeFactor = start;
  for (;;) {
    const float reading = readClock(dueAfter(lastFadeStep, 0.01f));
    if (reading - lastFadeStep > 0.01f) {
      lastFadeStep = reading;
      writePaletteAt(fadeFactor);
      fadeFactor = fadeFactor + increment;
      if (done(fadeFactor)) return;
    }
  }
}

}  // namespace

void fadeIn() {
  lastFadeStep = 0.0f;
  runFade(0.1f, 0.1f, [](float f) { return f > 1.0f; });
}

void fadeOut() {
  runFade(0.9f, -0.05f, [](float f) { return f < 0.1f; });
}

void captureWaterColours() {
  for (int slot = 1; slot <= 3; ++slot) {
    portOut(dacReadIndexPort, waterTable[slot][0]);
    for (int c = 1; c <= 3; ++c) waterTable[slot][c] = static_cast<int16_t>(portIn(dacDataPort));
  }
  waterPhase = 2.0f;
  lastWaterStep = readClock();
}

double waterStepDue() {
  return dueAfter(lastWaterStep, 0.2f);
}

void stepWater(float clockNow) {
  if (!(clockNow - lastWaterStep > 0.2f)) return;
  lastWaterStep = clockNow;
  int p = static_cast<int>(waterPhase);
  for (int slot = 1; slot <= 3; ++slot) {
    portOut(dacWriteIndexPort, waterTable[p][0]);
    for (int c = 1; c <= 3; ++c) portOut(dacDataPort, waterTable[slot][c]);
    if (++p == 4) p = 1;
  }
  waterPhase = waterPhase + 1.0f;
  if (waterPhase == 4.0f) waterPhase = 1.0f;
}
