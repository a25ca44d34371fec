#include "platform/pc/music_queue.h"

#include <algorithm>
#include <cctype>

double musicPauseSeconds(int tempo, int n) {
  return 240.0 / (tempo * static_cast<double>(n));
}

// Reads a decimal number at pos, or the caller's value for "=".
static int readNumber(std::string_view text, size_t& pos, int value, int fallback) {
  if (pos < text.size() && text[pos] == '=') {
    ++pos;
    return value;
  }
  if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) return fallback;
  int number = 0;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) &&
         number < 100000)
    number = number * 10 + (text[pos++] - '0');
  return number;
}

// Length of a note or pause of 1/n with dots, each dot adding half again.
static double timedLength(MusicQueue& queue, std::string_view text, size_t& pos, int n) {
  double seconds = musicPauseSeconds(queue.tempo, std::clamp(n, 1, 64));
  double dot = seconds;
  while (pos < text.size() && text[pos] == '.') {
    dot /= 2;
    seconds += dot;
    ++pos;
  }
  return seconds;
}

void musicQueuePlay(MusicQueue& queue, std::string_view commands, int value, double start) {
  double at = std::max(start, queue.end);
  size_t pos = 0;
  while (pos < commands.size()) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(commands[pos++])));
    if (c == 'M') {
      if (pos < commands.size()) ++pos;  // ML, MN, MS, MF, MB: articulation and mode only
    } else if (c == 'T') {
      queue.tempo = std::clamp(readNumber(commands, pos, value, 120), 32, 255);
    } else if (c == 'L') {
      queue.noteLength = std::clamp(readNumber(commands, pos, value, 4), 1, 64);
    } else if (c == 'P') {
      at += timedLength(queue, commands, pos, readNumber(commands, pos, value, queue.noteLength));
      queue.pending = true;
    } else if (c >= 'A' && c <= 'G') {
      if (pos < commands.size() &&
          (commands[pos] == '#' || commands[pos] == '+' || commands[pos] == '-'))
        ++pos;
      at += timedLength(queue, commands, pos, readNumber(commands, pos, value, queue.noteLength));
      queue.pending = true;
    } else if (c == 'O' || c == 'N') {
      readNumber(commands, pos, value, 0);  // octave, note number: no sound on this machine
    }
  }
  queue.end = at;
}
