// window_fit.h - where the 640x480 screen goes in a window of any size.
// At the largest whole scale that fits, centred on black, when that fills
// at least 85 % of the largest 4:3 rectangle the window holds; otherwise
// (a 1366x768 screen shows 1x in 62 % of its height) that whole rectangle,
// the screen enlarged by the next whole scale and then smoothly stepped
// down to the exact size, so that only the pixels' edges blend. A window
// smaller than the screen shows it shrunk smoothly, the shape kept.
#pragma once

struct WindowFit {
  int left, top, width, height;  // the picture's rectangle in the window
  int scale;                     // whole scale; 0 when the picture is stretched smoothly
  int prescale;                  // stretched: the whole scale drawn first (1 when shrunk)
};

// wholeScalesOnly: never stretched above 1x (the rest of the window black).
WindowFit fitScreen(int windowWidth, int windowHeight, bool wholeScalesOnly = false);

// The largest whole scale whose window (640x480 times it, and room for a
// title bar) fits a desktop of usable size; at least 1.
int desktopScale(int usableWidth, int usableHeight);
