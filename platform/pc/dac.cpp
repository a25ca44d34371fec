/*
 * Turns port accesses into changes of the colour table and reads back from it. Writing and reading
 * each keep their own entry and component, so reading colours does not disturb a half-finished
 * write. Setting an index starts again at red, and both indexes wrap from 255 to 0.
 */
#include "platform/pc/dac.h"

#include "platform/platform.h"

bool dacPortOut(Dac& dac, int port, int value) {
  const auto byte = static_cast<uint8_t>(value & 0xFF);
  if (port == dacWriteIndexPort) {
    dac.writeIndex = byte;
    dac.writeComponent = 0;
  } else if (port == dacReadIndexPort) {
    dac.readIndex = byte;
    dac.readComponent = 0;
  } else if (port == dacDataPort) {
    uint8_t& slot = dac.entries[dac.writeIndex][dac.writeComponent];
    const auto level = static_cast<uint8_t>(byte & 0x3F);
    // Compared after the mask, so writing FFh over a stored 3Fh counts as no change and causes no
    // redraw.
    const bool changed = slot != level;
    slot = level;
    if (++dac.writeComponent == 3) {
      dac.writeComponent = 0;
      dac.writeIndex = (dac.writeIndex + 1) & 0xFF;
    }
    return changed;
  }
  return false;
}

// Reading the data port moves the read position on, so even a read changes dac.
int dacPortIn(Dac& dac, int port) {
  if (port == dacWriteIndexPort) return dac.writeIndex;
  if (port != dacDataPort) return 0;
  const int value = dac.entries[dac.readIndex][dac.readComponent];
  if (++dac.readComponent == 3) {
    dac.readComponent = 0;
    dac.readIndex = (dac.readIndex + 1) & 0xFF;
  }
  return value;
}

void dacLoadTextColours(Dac& dac) {
  // The sixteen text colours: black, blue, green, cyan, red, magenta, brown,
  // light grey, then the bright eight.
  static const uint8_t colours[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                         {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                         {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                         {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  // Entries 16-255 and both port positions stay as they are.
  for (int k = 0; k < 16; ++k)
    for (int c = 0; c < 3; ++c) dac.entries[k][c] = colours[k][c];
}
