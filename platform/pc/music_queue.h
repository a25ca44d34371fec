// music_queue.h - the background music queue: music strings queue pauses
// (and notes, which this machine plays silently) one after another on the
// music timeline; the event falls due when the queue has run empty.
#pragma once

#include <string_view>

enum class MusicEventState { disabled, enabled, held };

struct MusicQueue {
  int tempo = 120;          // quarter notes per minute
  int noteLength = 4;       // default length: 1/4 whole note
  double end = 0;           // music time (s) at which the queue runs empty
  bool pending = false;     // something is queued: the event will fall due at end
  bool remembered = false;  // fell due while held: delivered on resume
  MusicEventState state = MusicEventState::disabled;
};

// Queues what commands say, starting at start (music time in seconds, at or
// after the queue's end); value stands for "=" in "p=".
void musicQueuePlay(MusicQueue& queue, std::string_view commands, int value, double start);
// Length in seconds of a pause or note of 1/n whole note at tempo t.
double musicPauseSeconds(int tempo, int n);
