// The engine's entry points: start-up, the music clock's tick and shutdown.
// The clock is the platform's background music queue: each event queues the
// next silent pause, so exactly one further event follows.
#include <algorithm>

#include "music/effects_module.h"
#include "music/fm_access.h"
#include "music/music.h"
#include "music/sequencer.h"
#include "platform/platform.h"

void (*musicTickObserver)(int pauseLength) = nullptr;
void (*musicRowObserver)() = nullptr;

namespace {
constexpr int ticksPerEvent = 2;
}

bool musicTick() {
  SongTables& song = songTables;
  if (song.periodTable[0] == 0 || song.songFileName.empty()) return false;
  const int pauseLength = nextPauseLength();
  // Queued before the ticks: a tempo change shows in the next event's pause.
  playMusic("mbt255p=", pauseLength);
  if (musicTickObserver) musicTickObserver(pauseLength);
  for (int tick = 0; tick < ticksPerEvent; ++tick) sequencerTick();
  return true;
}

MusicPosition musicPosition() {
  return {songTables.currentOrder, songTables.currentRow, songTables.loopCount};
}

int rowInstrument(int channel) {
  return channel >= 0 && channel < channelCount ? songTables.channels[channel].instrument : 0;
}

int effectInstrumentsHeld() {
  int held = 0;
  for (int i = songInstrumentLimit + 1; i <= maxInstruments; ++i) {
    const uint8_t* bytes = songTables.adlibParams[i];
    held += std::any_of(bytes, bytes + adlibByteCount, [](uint8_t b) { return b != 0; });
  }
  return held;
}

void onMusicEvent() {
  musicTick();
}

int16_t initSound(const char* effectsFile) {
  if (!detectFm()) return -1;
  fillPeriodTable();
  silenceFm();
  setMusicHandler(onMusicEvent);
  enableMusicEvent();
  // The first pause starts the clock. Nothing between here and the hold at
  // the start of loadModule reads the clock or polls the keyboard, the only
  // places the platform delivers the event, so no tick can find the song
  // table empty and stop the clock chain.
  playMusic("mlmbt255p64");
  loadModule(effectsFile);
  silenceFm();
  copyEffectInstruments();
  return 1;
}

void stopMusic() {
  disableMusicEvent();
  silenceFm();
}
