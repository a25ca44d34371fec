// card_main.h - the start and end shared by the card programs.
#pragma once

#include "card/card.h"
#include "platform/start.h"

// Parses the command line, starts the platform (openLive opens the real
// machine, unless the options ask for the simulated one), runs the card,
// stops the platform; returns the exit status.
int cardMain(const char* program, int argc, char** argv, const SoundSteps* sound,
             OpenBackend openLive);
