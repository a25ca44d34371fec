// window_fit.h - where the 640x480 screen goes in a window of any size: at
// the largest whole scale that fits, centred on black; in a window smaller
// than the screen, shrunk to the largest 4:3 rectangle that fits, smoothly.
#pragma once

struct WindowFit {
  int left, top, width, height;  // the picture's rectangle in the window
  int scale;                     // whole scale; 0 when shrunk below 1x
};

WindowFit fitScreen(int windowWidth, int windowHeight);

// The largest whole scale whose window (640x480 times it, and room for a
// title bar) fits a desktop of usable size; at least 1.
int desktopScale(int usableWidth, int usableHeight);
