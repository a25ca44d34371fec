// backend.h - the table of functions a backend (simulated, render, live,
// web) supplies to the machine, grouped by concern. Everything between the
// machine and a backend goes through it: the backend never reads the
// machine, and the machine knows no backend.
//
// A backend fills the table by name (designated initialisers) and leaves
// out what it has nothing to do for: a null entry does nothing, and one that
// answers gives the answer written beside it.
#pragma once

#include <limits>
#include <string_view>
#include <type_traits>

struct Screen;
struct Dac;
struct MusicQueue;

// What a backend shows: the screen's colour indices and the DAC that turns
// them into colours. Both stay valid (and change in place) while the machine
// runs, so a backend may keep the view it was given.
struct DisplayView {
  const Screen* screen;
  const Dac* dac;
};

// A clock read whose caller waits for no reading in particular.
constexpr double noDeadline = std::numeric_limits<double>::quiet_NaN();

struct Backend {
  // The time of day the card reads, and the times the machine keeps.
  struct Clock {
    // One reading of the time-of-day clock; null: 0. deadline: the reading
    // the caller waits to exceed (the backend may sleep until then), or
    // noDeadline.
    float (*reading)(double deadline) = nullptr;
    double (*traceTime)() = nullptr;  // the time a trace line carries (s since midnight); null: 0
    double (*chipTime)() = nullptr;   // seconds since start, for the FM timers; null: 0
  } clock;

  // The keyboard buffer.
  struct Input {
    bool (*keyWaiting)() = nullptr;  // a key is in the buffer; null: never
    void (*consumeKey)() = nullptr;
  } input;

  // The screen as shown.
  struct Display {
    // Every platform operation starts here, with the display as it is before it.
    void (*beforeOperation)(const DisplayView& display) = nullptr;
    // DAC entries changed, or pixels too.
    void (*changed)(const DisplayView& display, bool pixels) = nullptr;
    // Text written at the cursor (UTF-8), for a backend that also offers the
    // screen's words as text.
    void (*printed)(std::string_view text) = nullptr;
  } display;

  // The music timeline: the queue's pauses and the synthesiser's sound.
  struct Music {
    double (*now)() = nullptr;         // position of the music timeline (seconds); null: 0
    bool (*due)(double at) = nullptr;  // the timeline has reached at; null: never
    // The queue's pauses changed: queued, or run out (queue.pending false).
    void (*queued)(const MusicQueue& queue) = nullptr;
    // A register write for the sound generator, taking effect at music time at.
    void (*fmSound)(double at, int reg, int value) = nullptr;
    // The timeline starts (the audio device begins to play): called once the
    // engine has started, so that what it did first lands on the first samples.
    void (*start)() = nullptr;
    double (*seconds)() = nullptr;  // seconds of music played or rendered so far; null: 0
  } music;

  // What the player asks of the music beyond the card's needs.
  struct Player {
    void (*renderLimit)(double seconds) = nullptr;  // the music stops here
    bool (*limitReached)() = nullptr;               // it has; null: never
    void (*pause)(bool paused) = nullptr;           // the timeline stands or goes on
  } player;

  // The run ends: final screenshots, files written, devices closed.
  void (*stop)(const DisplayView& display) = nullptr;
};

// Calls one entry of a table: a null entry does nothing and answers 0 or
// false (the answers written beside the entries above).
template <typename Result, typename... Parameters, typename... Arguments>
Result backendCall(Result (*entry)(Parameters...), Arguments&&... arguments) {
  if (entry) return entry(static_cast<Arguments&&>(arguments)...);
  if constexpr (!std::is_void_v<Result>) return Result{};
}
