// engine_playback.cpp - the song tools' view of the card's engine: the module
// is written into a memory file and played with musicTick, the music event's
// handler, event after event as the music queue's clock would deliver them;
// the engine's observers say what happened.
#include "tools/song/engine_playback.h"

#include <string_view>

#include "music/music.h"
#include "platform/player.h"
#include "platform/start.h"
#include "platform/test_hooks.h"

namespace {

const char* const songName = "engine-playback-song.s3m";
const char* const effectsName = "engine-playback-effects.s3m";
constexpr int maxEvents = 1 << 22;  // about eight hours at any tempo
constexpr int keyOnBit = 0x20;
constexpr int firstKeyBlockRegister = 0xB0;

struct Listener {
  SongPlayback result;
  int event = 0;
  double seconds = 0;      // music time of the current event
  double nextSeconds = 0;  // and of the next
  int rowsDecoded = 0;
  bool keyedOn[playedChannels] = {};
};

Listener* listener = nullptr;

void onEvent(int pauseLength) {
  Listener& l = *listener;
  ++l.event;
  l.seconds = l.nextSeconds;
  l.nextSeconds += 240.0 / (255.0 * pauseLength);
}

void onRow() {
  Listener& l = *listener;
  const MusicPosition at = musicPosition();
  if (++l.rowsDecoded == 1 || l.result.loopEvent >= 0) return;
  if (at.order == 0 && at.row == 0 && at.loopPassesLeft == 0) {
    l.result.loopEvent = l.event;
    l.result.loopSeconds = l.seconds;
  }
}

// A note is struck where its voice is keyed on after having been keyed off.
void onFmWrite(int reg, int value) {
  Listener& l = *listener;
  const int voice = reg - firstKeyBlockRegister;
  if (voice < 0 || voice >= playedChannels) return;
  const bool on = (value & keyOnBit) != 0;
  if (on && !l.keyedOn[voice]) {
    const ChannelState& ch = songTables.channels[voice];
    l.result.notes.push_back({l.event, l.seconds, voice, static_cast<uint8_t>(ch.note),
                              static_cast<uint8_t>(ch.currentInstrument)});
  }
  l.keyedOn[voice] = on;
}

std::string_view asText(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

SongPlayback playSong(const SongModule& song, double maxSeconds, const SongModule* effects) {
  const std::vector<uint8_t> bank = effects ? writeS3m(*effects) : std::vector<uint8_t>{};
  return playModuleFile(writeS3m(song), maxSeconds, effects ? &bank : nullptr);
}

SongPlayback playModuleFile(const std::vector<uint8_t>& song, double maxSeconds,
                            const std::vector<uint8_t>* effects) {
  SimOptions options;
  options.defaultKey = false;
  platformStartSim(options, true);
  clearMemoryFiles();
  songTables = SongTables{};
  putMemoryFile(songName, asText(song));
  if (effects) putMemoryFile(effectsName, asText(*effects));
  Listener l;
  listener = &l;
  initSound(effectsName);
  setFmWriteObserver(onFmWrite);
  musicTickObserver = onEvent;
  musicRowObserver = onRow;
  loadModule(songName);
  // The platform delivers the event only while it is enabled: a module whose
  // first order is the end marker is loaded but never played.
  while (l.event < maxEvents && l.nextSeconds < maxSeconds && platformMusicEventEnabled() &&
         musicTick()) {
  }
  l.result.events = l.event;
  setFmWriteObserver(nullptr);
  musicTickObserver = nullptr;
  musicRowObserver = nullptr;
  listener = nullptr;
  stopMusic();
  platformStop();
  clearMemoryFiles();
  return l.result;
}
