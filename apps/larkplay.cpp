// larkplay - plays an S3M module with AdLib instruments on the emulated FM
// synthesiser, live or rendered to a WAV file, with the card's own engine.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "music/music.h"
#include "music/s3m_layout.h"
#include "platform/platform.h"
#include "platform/startup.h"

namespace {

struct PlayOptions {
  std::string song;
  std::string wavPath;
  std::string effectsPath = "effects.s3m";
  std::string fmLogPath;
  double seconds = -1;  // -1: no limit
  long events = -1;
};

constexpr double defaultRenderSeconds = 120;

volatile std::sig_atomic_t interrupted = 0;
std::FILE* fmLog = nullptr;
long eventCount = 0;

const char* usage =
    "usage: larkplay SONG.s3m [options]\n"
    "Plays an S3M module with AdLib instruments on an emulated YM3812 (OPL2).\n"
    "  --wav FILE      render to a WAV file (49,716 Hz, mono) instead of playing;\n"
    "                  without --seconds or --events, 120 seconds are rendered\n"
    "  --seconds S     stop after S seconds of music\n"
    "  --events N      stop after the N-th music event (and its pause)\n"
    "  --effects FILE  the sound-effects module whose instruments become 71 and up\n"
    "                  (default: effects.s3m in the current folder)\n"
    "  --fm-log FILE   log every FM register write (W RR VV) and music event (E N P)\n"
    "  --help          this text\n";

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "larkplay: %s\n", message.c_str());
  std::exit(1);
}

bool parse(int argc, char** argv, PlayOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) fail(arg + " needs a value (try --help)");
      return argv[++i];
    };
    auto number = [&]() {
      const std::string text = value();
      char* end = nullptr;
      const double n = std::strtod(text.c_str(), &end);
      if (end == text.c_str() || *end || !(n >= 0)) fail(arg + " needs a number, not " + text);
      return n;
    };
    if (arg == "--help" || arg == "-h") return false;
    if (arg == "--wav")
      options.wavPath = value();
    else if (arg == "--seconds")
      options.seconds = number();
    else if (arg == "--events")
      options.events = static_cast<long>(number());
    else if (arg == "--effects")
      options.effectsPath = value();
    else if (arg == "--fm-log")
      options.fmLogPath = value();
    else if (!arg.empty() && arg[0] == '-')
      fail("unknown option " + arg + " (try --help)");
    else if (options.song.empty())
      options.song = arg;
    else
      fail("one song at a time (try --help)");
  }
  if (options.song.empty()) fail("no song given (try --help)");
  return true;
}

// What the engine would find in the file: an S3M module whose first order
// plays a pattern.
void checkSong(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) fail("cannot open " + path + ": " + std::strerror(errno));
  namespace L = moduleLayout;
  unsigned char header[L::orderList + 1] = {};
  const size_t got = std::fread(header, 1, sizeof header, file);
  std::fclose(file);
  if (got < L::orderList || std::memcmp(header + L::signature, "SCRM", 4) != 0)
    fail(path + " is not an S3M module");
  const int orderCount = header[L::orderCount] | (header[L::orderCount + 1] << 8);
  if (orderCount == 0 || got <= L::orderList || header[L::orderList] == orderEndMarker)
    fail("nothing to play in " + path + ": its first order is the end marker");
}

void logWrite(int reg, int value) {
  if (fmLog) std::fprintf(fmLog, "W %02x %02x\n", reg & 0xFF, value & 0xFF);
}

void logEvent(int pauseLength) {
  ++eventCount;
  if (fmLog) std::fprintf(fmLog, "E %ld %d\n", eventCount, pauseLength);
}

void showStatus(const PlayOptions& options, bool final) {
  const double seconds = platformMusicSeconds();
  if (!options.wavPath.empty()) {
    const double limit = options.seconds >= 0 ? options.seconds : defaultRenderSeconds;
    const int done = options.events > 0 ? static_cast<int>(100 * eventCount / options.events)
                                        : static_cast<int>(100 * seconds / (limit > 0 ? limit : 1));
    const int bar = std::min(done, 100) * 30 / 100;
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%  %.1f s", bar,
                 "==============================", 30 - bar, "", std::min(done, 100), seconds);
  } else {
    const MusicPosition at = musicPosition();
    std::fprintf(stderr, "\rorder %3d  row %2d  %d:%04.1f ", at.order, at.row,
                 static_cast<int>(seconds) / 60, seconds - 60 * (static_cast<int>(seconds) / 60));
  }
  if (final) std::fputc('\n', stderr);
}

// After the last event wanted, no further event runs, and its pause plays
// out: the music ends where the next event would have come.
bool finished(const PlayOptions& options) {
  if (interrupted) return true;
  if (options.events >= 0 && eventCount >= options.events) {
    disableMusicEvent();
    return platformMusicQueueEmpty();
  }
  double limit = options.seconds;
  if (limit < 0 && !options.wavPath.empty() && options.events < 0) limit = defaultRenderSeconds;
  return limit >= 0 && platformMusicSeconds() >= limit;
}

void onSignal(int) {
  interrupted = 1;
}

}  // namespace

int main(int argc, char** argv) {
  PlayOptions options;
  if (!parse(argc, argv, options)) {
    std::fputs(usage, stdout);
    return 0;
  }
  checkSong(options.song);
  if (!options.fmLogPath.empty() && !(fmLog = std::fopen(options.fmLogPath.c_str(), "w")))
    fail("cannot write " + options.fmLogPath);
  PlatformOptions platform;
  platform.live.window = false;
  platform.bundledFiles = false;
  platform.live.renderPath = options.wavPath;
  std::string error;
  if (!platformStart("larkplay", platform, true, error)) fail(error);
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  setFmWriteObserver(logWrite);
  musicTickObserver = logEvent;
  if (initSound(options.effectsPath.c_str()) < 0) {
    platformStop();
    fail("no FM synthesiser answers, so there is nothing to play on");
  }
  loadModule(options.song.c_str());
  if (options.seconds >= 0)
    platformRenderLimit(options.seconds);
  else if (!options.wavPath.empty() && options.events < 0)
    platformRenderLimit(defaultRenderSeconds);
  platformStartAudio();
  const bool status = isatty(2);
  double nextStatus = 0;
  while (!finished(options)) {
    readClock();
    if (status && platformMusicSeconds() >= nextStatus) {
      showStatus(options, false);
      nextStatus = platformMusicSeconds() + 0.1;
    }
  }
  if (status) showStatus(options, true);
  setFmWriteObserver(nullptr);
  musicTickObserver = nullptr;
  if (fmLog) std::fclose(fmLog);
  stopMusic();
  platformStop();
  return interrupted ? 130 : 0;
}
