// live_options.h - what a run on the real machine is given: the window's
// size, and whether it has a window and sound at all. A plain record, with
// no SDL: the start-up that chooses the backend holds one.
#pragma once

struct LiveOptions {
  int scale = 0;  // 0 = fit the desktop
  bool fullscreen = false;
  bool integerScale = false;  // a larger window shows whole scales only, on black
  bool noSound = false;
  bool window = true;          // false: sound only (the player)
  bool soundRequired = false;  // the player: no audio device fails the start
};
