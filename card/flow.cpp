// flow.cpp - the card's program flow: start-up, a main loop that never waits,
// shutdown.
#include <algorithm>

#include "card/card.h"
#include "platform/platform.h"

namespace {

bool soundEnabled = false;

// One pass of the main loop: one clock reading serves every interval test.
// The platform is told the first moment a step can be due.
bool mainLoopPass() {
  const float clockNow = readClock(std::min(waterStepDue(), greetingStepDue()));
  stepWater(clockNow);
  stepGreeting(clockNow);
  return takeKey();
}

}  // namespace

void runCard(const SoundSteps* sound) {
  fillGreetingLines();
  // The sound flag is on with sound steps, until the engine's start fails.
  soundEnabled = sound && sound->initSound() >= 0;
  loadPalette();
  drawPicture();
  if (soundEnabled) sound->loadModule("adlib.s3m");
  fadeIn();
  captureWaterColours();
  startGreeting();
  while (!mainLoopPass()) {
  }
  fadeOut();
  clearScreen();
  if (soundEnabled) sound->stopMusic();
  setTextMode();
}
