// larkplay - plays an S3M module with AdLib instruments on the emulated FM
// synthesiser, live or rendered to a WAV file, with the card's own engine.
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "apps/song_file.h"
#include "apps/terminal_text.h"
#include "cli/command_line.h"
#include "music/music.h"
#include "platform/io/last_handler.h"
#include "platform/io/write_file.h"
#include "platform/live/live_backend.h"
#include "platform/platform.h"
#include "platform/player.h"
#include "platform/sound/wav_writer.h"
#include "platform/start.h"

namespace {

struct PlayOptions {
  std::string song;
  std::string wavPath;
  std::string effectsPath = "effects.s3m";
  bool effectsGiven = false;
  std::string fmLogPath;
  double seconds = -1;  // -1: no limit
  long events = -1;
  bool once = false;  // stop at the song's end
};

// A song that never comes back to a row it played is rendered for this long.
constexpr double longestRender = 600;
// --seconds: at most a day; a WAV file's 32-bit sizes hold 43,194 s of the
// chip's mono samples, so a render asks for no more than 43,000.
constexpr double longestSeconds = 86400;
constexpr double longestWavSeconds = wavLongestSeconds;

const char* usage =
    "Usage: larkplay SONG.s3m [OPTION]...\n"
    "Plays an S3M module with AdLib instruments on an emulated YM3812 (OPL2),\n"
    "with the greeting card's music engine, looping. Playing on a terminal, it\n"
    "shows the song's title, position and time, q quits and space pauses.\n"
    "Every instrument sounds as a sine wave (the engine leaves the waveform\n"
    "select off) and a note-off cuts its voice at once, as in the card, so\n"
    "songs written for other waveforms sound duller than in a tracker.\n"
    "\n"
    "Options:\n"
    "  --wav FILE      render to a WAV file (49,716 Hz, mono) instead of playing;\n"
    "                  without --seconds or --events it stops at the song's end\n"
    "                  (at most 600 seconds)\n"
    "  --once          stop at the song's end: where it comes back to an order and\n"
    "                  row it has played (the live player loops without it)\n"
    "  --seconds S     stop after S seconds of music (0 to 86400; with --wav at\n"
    "                  most 43000, the most a WAV file holds)\n"
    "  --events N      stop after the N-th music event (and its pause)\n"
    "  --effects FILE  the sound-effects module whose instruments become 71 and up\n"
    "                  (default: effects.s3m in the current folder, if any)\n"
    "  --fm-log FILE   log every FM register write (W RR VV) and music event (E N P)\n"
    "  -h, --help      this text\n"
    "  --version       the program's version\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 wrong command line, 130 interrupted.\n";

void abandonLog();

[[noreturn]] void fail(const std::string& message) {
  abandonLog();
  std::fprintf(stderr, "larkplay: %s\n", message.c_str());
  std::exit(exitRuntimeError);
}

// One option; false on a usage error (in line.error).
bool takeOption(CommandLine& line, PlayOptions& options) {
  const std::string& arg = line.arg;
  if (!isOption(line)) {
    if (!options.song.empty()) return line.error = "one song at a time", false;
    options.song = arg;
    return true;
  }
  if (arg == "--wav") return takeText(line, options.wavPath);
  if (arg == "--fm-log") return takeText(line, options.fmLogPath);
  if (arg == "--effects") return options.effectsGiven = true, takeText(line, options.effectsPath);
  if (arg == "--once") return options.once = true, takeFlag(line);
  if (arg == "--seconds") {
    if (!takeNumber(line, options.seconds)) return false;
    return (options.seconds >= 0 && options.seconds <= longestSeconds) ||
           (line.error = "--seconds needs a number from 0 to 86400", false);
  }
  if (arg == "--events")
    return takeWhole(line, options.events, 0, std::numeric_limits<long>::max());
  return unexpected(line);
}

Parsed parse(int argc, char** argv, PlayOptions& options, std::string& error) {
  CommandLine line = commandLine(argc, argv);
  while (nextArgument(line)) {
    if (isHelp(line)) return Parsed::help;
    if (isVersion(line)) return Parsed::version;
    if (!takeOption(line, options)) return error = line.error, Parsed::wrong;
  }
  if (options.song.empty()) return error = "no song given", Parsed::wrong;
  if (!options.wavPath.empty() && options.seconds > longestWavSeconds)
    return error = "--seconds with --wav is at most 43000: a WAV file holds no more", Parsed::wrong;
  return Parsed::run;
}

// Where the song ends: the first row it plays a second time, rows repeated by
// a pattern loop aside. From there on it plays what it played since that
// row's first time, over and over.
struct SongEnd {
  bool played[maxOrders][rowsPerPattern] = {};
  double firstAt[maxOrders][rowsPerPattern] = {};  // music time of each row's first event
  bool reached = false;
  double at = -1;         // music time of the event that came back
  double loopStart = -1;  // music time at which the row it came back to first played
};

struct Player {
  PlayOptions options;
  SongFile file;
  SongEnd end;
  OutputFile fmLogFile;
  std::FILE* fmLog = nullptr;  // the log's stream while it is written
  long eventCount = 0;
  bool effectsLoaded = false;
  bool effectsWarned = false;
  std::string title;         // the song's title in the terminal's character set
  MusicPosition shown;       // the last row started that the song has (0-63)
  bool statusShown = false;  // a status line is on the terminal
  bool quit = false;
  bool paused = false;
};

Player player;

void abandonLog() {
  outputAbandon(player.fmLogFile);
  player.fmLog = nullptr;
}

void logWrite(int reg, int value) {
  if (player.fmLog) std::fprintf(player.fmLog, "W %02x %02x\n", reg & 0xFF, value & 0xFF);
}

void logEvent(int pauseLength) {
  ++player.eventCount;
  if (player.fmLog) std::fprintf(player.fmLog, "E %ld %d\n", player.eventCount, pauseLength);
}

// A line of its own, below any status line.
void note(const std::string& message) {
  std::fprintf(stderr, "%slarkplay: %s\n", player.statusShown ? "\r\033[K" : "", message.c_str());
}

bool effectsInstrumentsLoaded() {
  return effectInstrumentsHeld() > 0;
}

bool stopsAtEnd(const PlayOptions& options) {
  return options.once || (!options.wavPath.empty() && options.seconds < 0 && options.events < 0);
}

// Where the music stops once the song's end is known.
double songEndLimit() {
  const double seconds = player.options.seconds;
  return seconds >= 0 ? std::min(seconds, player.end.at) : player.end.at;
}

void onRow() {
  for (int c = 0; c < playedChannels && !player.effectsLoaded && !player.effectsWarned; ++c)
    if (rowInstrument(c) > songInstrumentLimit) {
      player.effectsWarned = true;
      note(player.options.song + " uses instruments 71 and up, from an effects module, and " +
           "none was loaded (try --effects FILE)");
    }
  const MusicPosition at = musicPosition();
  const int order = at.order, row = at.row;
  // A break past row 63 plays one empty row the song does not have.
  if (order < 0 || order >= maxOrders || row < 0 || row >= rowsPerPattern) return;
  player.shown = at;
  if (player.end.reached) return;
  if (at.loopPassesLeft > 0) return;  // a pattern loop repeats rows on purpose
  if (!player.end.played[order][row]) {
    player.end.played[order][row] = true;
    player.end.firstAt[order][row] = platformMusicEventSeconds();
    return;
  }
  player.end.reached = true;
  player.end.at = platformMusicEventSeconds();
  player.end.loopStart = player.end.firstAt[order][row];
  // Set at once: the render must not go on past the start of this event.
  if (stopsAtEnd(player.options)) platformRenderLimit(songEndLimit());
}

std::string clock(double seconds) {
  char text[32];
  const int minutes = static_cast<int>(seconds) / 60;
  std::snprintf(text, sizeof text, "%d:%04.1f", minutes, seconds - 60 * minutes);
  return text;
}

// The status line's pieces in the order they show, the title first, each
// but the title with its rank: in a narrow terminal the pieces of the
// highest rank give way first, and the title takes what room is left.
struct StatusPiece {
  std::string text;
  int rank;  // 0 stays longest
};

// The time within the song's loop once it has come round ("0:12.5 / 0:38.4",
// "loop 2"): from the row it came back to on, the song repeats what it
// played since that row's first time, so each pass counts from there again.
void addSongTime(std::vector<StatusPiece>& pieces, double seconds) {
  const SongEnd& end = player.end;
  if (!end.reached) return pieces.push_back({clock(seconds), 0});
  const double loop = end.at - end.loopStart;
  long pass = 1;
  if (seconds >= end.at && loop > 0) {
    const double rounds = std::floor((seconds - end.loopStart) / loop);
    seconds -= rounds * loop;
    pass += static_cast<long>(rounds);
  }
  std::string text = clock(seconds);
  text += " / ";
  text += clock(end.at);
  pieces.push_back({text, 0});
  if (pass > 1) pieces.push_back({"loop " + std::to_string(pass), 1});
}

// The progress of a render as a bar, or where the song is.
std::vector<StatusPiece> statusPieces(double seconds) {
  const PlayOptions& options = player.options;
  std::vector<StatusPiece> pieces = {{player.title, 0}};
  char text[64];
  if (options.wavPath.empty()) {
    std::snprintf(text, sizeof text, "order %3d  row %2d", player.shown.order, player.shown.row);
    pieces.push_back({text, 3});
    addSongTime(pieces, seconds);
    if (player.paused) pieces.push_back({"(paused)", 2});
    return pieces;
  }
  double limit = options.seconds >= 0 ? options.seconds : -1;
  if (player.end.reached && stopsAtEnd(options)) limit = player.end.at;
  int done = -1;
  if (options.events > 0)
    done = static_cast<int>(100 * player.eventCount / options.events);
  else if (limit >= 0)
    done = limit > 0 ? static_cast<int>(100 * seconds / limit) : 100;
  if (done >= 0) {
    const int bar = std::min(done, 100) * 30 / 100;
    std::snprintf(text, sizeof text, "[%.*s%*s] %3d%%", bar,
                  "==============================", 30 - bar, "", std::min(done, 100));
    pieces.push_back({text, 2});
  }
  addSongTime(pieces, seconds);
  return pieces;
}

// The pieces that fit in width columns, two apart; the title, if there is
// room enough to tell it, cut to that room; the time is cut when nothing
// else is left.
std::string statusLine(std::vector<StatusPiece> pieces, int width) {
  const auto columns = [&] {  // of every piece but the title
    int used = -2;
    for (size_t i = 1; i < pieces.size(); ++i) used += 2 + columnsOf(pieces[i].text);
    return used;
  };
  for (int rank = 3; rank > 0; --rank)
    for (size_t i = pieces.size(); i-- > 1;)
      if (pieces[i].rank == rank && columns() > width)
        pieces.erase(pieces.begin() + static_cast<long>(i));
  const int room = width - columns() - 2;
  pieces[0].text = room >= 6 ? cutToColumns(pieces[0].text, room) : "";
  std::string line;
  for (const StatusPiece& piece : pieces) {
    if (piece.text.empty()) continue;
    if (!line.empty()) line += "  ";
    line += piece.text;
  }
  return cutToColumns(line, width);
}

// One line, rewritten in place: it never reaches the terminal's last
// column, so it never wraps.
void showStatus(bool final) {
  const int width = terminalColumns(STDERR_FILENO) - 1;
  const std::string line = statusLine(statusPieces(platformMusicSeconds()), width);
  std::fprintf(stderr, "\r%s\033[K", line.c_str());
  player.statusShown = !final;
  if (final) std::fputc('\n', stderr);
}

// After the last event wanted, no further event runs, and its pause plays
// out: the music ends where the next event would have come.
bool finished() {
  const PlayOptions& options = player.options;
  if (platformInterrupted() || player.quit) return true;
  if (options.events >= 0 && player.eventCount >= options.events) {
    disableMusicEvent();
    return platformMusicQueueEmpty();
  }
  if (player.end.reached && stopsAtEnd(options)) disableMusicEvent();
  return platformMusicLimitReached();
}

// The terminal's keys, one at a time and unechoed, while the player runs.
termios savedTerminal;
bool terminalRaw = false;

void restoreTerminal() {
  if (terminalRaw) tcsetattr(0, TCSANOW, &savedTerminal);
  terminalRaw = false;
}

void rawTerminal() {
  if (!isatty(0) || tcgetattr(0, &savedTerminal) != 0) return;
  termios raw = savedTerminal;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  terminalRaw = tcsetattr(0, TCSANOW, &raw) == 0;
  std::atexit(restoreTerminal);
  platformOnInterruptExit(restoreTerminal);  // tcsetattr may be called from a handler
}

// Keys from the terminal; a pause shows on the status line at once, since
// the line otherwise follows the music, which then stands.
void readKeys(bool statusLine) {
  char key = 0;
  while (terminalRaw && read(0, &key, 1) == 1) {
    if (key == 'q' || key == 'Q') player.quit = true;
    if (key == ' ') {
      player.paused = !player.paused;
      platformPauseAudio(player.paused);
      if (statusLine) showStatus(false);
    }
  }
}

void start(PlayOptions& options) {
  player.file = readSongFile(options.song);
  if (!player.file.fault.empty()) fail(player.file.fault);
  player.title = player.file.title.empty() ? options.song : fromCodePage437(player.file.title);
  if (options.effectsGiven) {
    const std::string fault = effectsFault(options.effectsPath);
    if (!fault.empty()) fail(fault);
  }
  std::string error;
  if (!options.fmLogPath.empty()) {
    if (!outputOpen(player.fmLogFile, options.fmLogPath, error)) fail(error);
    player.fmLog = player.fmLogFile.file;
  }
  PlatformOptions platform;
  platform.live.window = false;
  platform.live.soundRequired = true;
  platform.bundledFiles = false;
  platform.renderPath = options.wavPath;
  if (!platformStart("larkplay", platform, true, liveBackend, error)) fail(error);
  if (!player.file.warning.empty()) note(player.file.warning);
  setFmWriteObserver(logWrite);
  musicTickObserver = logEvent;
  musicRowObserver = onRow;
  if (initSound(options.effectsPath.c_str()) < 0) {
    platformStop();
    fail("no FM synthesiser answers, so there is nothing to play on");
  }
  player.effectsLoaded = effectsInstrumentsLoaded();
  loadModule(options.song.c_str());
  if (options.seconds >= 0)
    platformRenderLimit(options.seconds);
  else if (stopsAtEnd(options) && !options.wavPath.empty())
    platformRenderLimit(longestRender);
  else if (!options.wavPath.empty())  // --events: the WAV file ends the render when full
    platformRenderLimit(longestWavSeconds + 1000);
}

int play(int argc, char** argv) {
  PlayOptions& options = player.options;
  std::string error;
  const int status = parsedOutcome(parse(argc, argv, options, error), "larkplay", usage, error);
  if (status >= 0) return status;
  useTerminalCharset();
  start(options);
  if (options.wavPath.empty()) rawTerminal();
  platformStartAudio();
  const bool statusLine = isatty(2);
  double nextStatus = 0;
  while (!finished()) {
    readClock();
    readKeys(statusLine);
    if (platformMusicSeconds() >= nextStatus) {
      if (statusLine) showStatus(false);
      // Playing live, the log keeps up with the music, so it can be followed.
      if (player.fmLog && options.wavPath.empty()) std::fflush(player.fmLog);
      nextStatus = platformMusicSeconds() + 0.1;
    }
  }
  if (statusLine) showStatus(true);
  restoreTerminal();
  setFmWriteObserver(nullptr);
  musicTickObserver = nullptr;
  musicRowObserver = nullptr;
  stopMusic();
  platformStop();
  if (player.fmLog) {
    player.fmLog = nullptr;
    if (!outputCommit(player.fmLogFile, error)) {
      std::fprintf(stderr, "larkplay: %s\n", error.c_str());
      platformNoteFault();
    }
  }
  if (platformInterrupted()) return exitInterrupted;
  return platformFaults() ? exitRuntimeError : 0;
}

}  // namespace

int main(int argc, char** argv) {
  return runMain("larkplay", play, argc, argv);
}
