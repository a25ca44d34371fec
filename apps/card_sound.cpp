#include "apps/card_sound.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "apps/song_file.h"
#include "music/music.h"
#include "music/s3m_layout.h"
#include "platform/platform.h"

namespace {

// What is wrong with one of the card's module files, told once on one line;
// the card then plays it as it always has. A missing file is a card without
// music, as ever, and is not told.
void tellModuleFault(const char* name, bool song) {
  static bool told[2] = {};
  if (told[song]) return;
  const int handle = openFile(name);
  if (handle < 0) return;
  std::string bytes(
      static_cast<size_t>(std::clamp(fileLength(handle), 0L, moduleLayout::fileLimit)), '\0');
  bytes.resize(
      static_cast<size_t>(std::max(0L, readFile(handle, reinterpret_cast<uint8_t*>(bytes.data()),
                                                static_cast<long>(bytes.size())))));
  closeFile(handle);
  const std::string fault = cardModuleFault(bytes, name, song);
  if (fault.empty()) return;
  told[song] = true;
  std::fprintf(stderr, "larkcard: %s\n", fault.c_str());
}

int startSound() {
  const int result = static_cast<int>(initSound());
  if (result >= 0) tellModuleFault("effects.s3m", false);
  return result;
}

void loadSong(const char* name) {
  tellModuleFault(name, true);
  loadModule(name);
}

}  // namespace

const SoundSteps cardSound = {startSound, loadSong, stopMusic};
