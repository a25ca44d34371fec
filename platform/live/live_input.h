// live_input.h - the keyboard and the clock of the real machine: window
// events pumped now and then, keys kept in a PC-sized buffer, clock readings
// paced so that the card's polling loops cost little CPU.
#pragma once

#include <SDL.h>

void liveInputStart();
// Seconds since the start, and since local midnight (the clock readings).
double liveElapsed();
double liveTimeOfDay();
// Pumps the window's events (every few milliseconds) and services the window.
void liveInputService();
float liveClockReading();
bool liveKeyWaiting();
void liveConsumeKey();
