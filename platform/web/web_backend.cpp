// web_backend.cpp - the card in a web page. The card's loops run as written;
// at clock reads and key polls the page's thread is given back to the
// browser, which delivers keys, draws frames and moves the audio on.
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock_step.h"
#include "platform/pc/dac.h"
#include "platform/pc/files.h"
#include "platform/pc/music_queue.h"
#include "platform/pc/screen_view.h"
#include "platform/platform.h"
#include "platform/sound/audio_timeline.h"
#include "platform/start.h"
#include "platform/web/page_calls.h"

namespace {

// A clock read whose caller waits for no reading in particular comes on a
// grid of this step: each hands the thread to the browser, which costs a
// turn of its event loop, so they are few. A read that names the reading it
// waits for sleeps until then instead (or until a key or the music wants a
// turn), so every step of the card comes on time.
constexpr double readingGapMs = 10.2;
constexpr double catchUpLimitMs = 60000;
// A key poll without a clock read yields only when the browser has not had
// the thread for this long, so input still arrives.
constexpr double pollGapMs = 12;
constexpr int keyBufferSize = 15;  // what a PC keyboard buffer holds
// Samples rendered ahead of what the output has taken (660 ms; the sound
// is heard on time however far ahead it is rendered). A turn of the card
// tops the sound up when a block of room is free, so rendering rides on the
// card's own steps, which come at least every 200 ms (the water's); only a
// card that sleeps longer is woken for the sound, once lowWater is left.
constexpr int64_t lookahead = 32768;
constexpr int64_t topUpRoom = 4096;
constexpr int64_t lowWater = 8192;
// Turns in a row that skip the sleep so that the music's event can run
// before the render goes on (a handler that reads the clock never lets it).
constexpr int eventTurnLimit = 64;

struct Web {
  double startMs = 0;
  double midnightOffset = 0;  // seconds since local midnight at start
  double lastYieldMs = 0;
  double nextReadingMs = 0;  // the clock grid's next point
  double lastReadingMs = 0;  // the page's clock (ms) of the last reading
  int keysWaiting = 0;
  DisplayView display{};
  ScreenView view;
  std::vector<ViewSpan> spans;  // what the next frame draws
  bool frameWanted = false;     // the display changed since the canvas was drawn
  bool queuePending = false;    // music pauses are queued
  double queueEnd = 0;          // music time at which they run out
  bool sound = false;           // the page has an audio output
  AudioTimeline timeline;       // its samples go to the page's output
  int64_t renderTarget = 0;     // the sample the render in progress goes up to
  std::vector<float> block;     // what the renders make, handed on in one piece
  int eventTurns = 0;           // clock reads in a row that skipped the sleep
  uint8_t rgba[480][640][4] = {};
};

Web web;

double elapsed() {
  return (pageNow() - web.startMs) / 1000.0;
}

double traceTime() {
  return web.midnightOffset + elapsed();
}

// Renders what the output will want soon, never past the end of the queued
// pauses: the event's writes are stamped there and must be queued before
// the render reaches it. While no pause is queued the music has not started
// (or has ended) and the timeline stands, so the music's first writes land
// on the first samples.
void renderAudio() {
  if (!web.sound || !audioQueuePending(web.timeline) || !pageAudioRunning()) return;
  const auto taken = static_cast<int64_t>(pageAudioTaken());
  if (web.timeline.position - taken <= lookahead - topUpRoom) web.renderTarget = taken + lookahead;
  if (web.timeline.position < web.renderTarget) audioRenderTowards(web.timeline, web.renderTarget);
}

void toPage(void*, const int16_t* samples, int count) {
  for (int i = 0; i < count; ++i) web.block.push_back(static_cast<float>(samples[i]) / 32768.0f);
}

// What the renders since the last turn made goes to the output in one block.
void pushAudio() {
  if (web.block.empty()) return;
  pageAudioPush(web.block.data(), static_cast<int>(web.block.size()));
  web.block.clear();
}

void takeInputs() {
  web.keysWaiting = std::min(keyBufferSize, web.keysWaiting + pageTakeInputs());
}

// A frame: the pixels whose colours changed since the last one are brought
// up to date in the page's image, and the box around them goes to the canvas
// in one piece. It is drawn when the card hands the thread back rather than
// at the browser's next animation frame: asking for one keeps the browser
// making frames for a while after, which cost more than the card itself.
void present() {
  if (!web.frameWanted || !web.display.screen) return;
  web.frameWanted = false;
  const Screen& screen = *web.display.screen;
  const Dac& dac = *web.display.dac;
  viewChangedSpans(web.view, screen, dac, web.spans);
  if (web.spans.empty()) return;
  uint8_t colours[16][4];
  for (int k = 0; k < 16; ++k) {
    for (int c = 0; c < 3; ++c) colours[k][c] = dacLevel(dac.entries[k][c]);
    colours[k][3] = 255;
  }
  int x1 = screenWidth, y1 = screenHeight, x2 = -1, y2 = -1;
  for (const ViewSpan& span : web.spans) {
    for (int x = span.x1; x <= span.x2; ++x)
      std::copy_n(colours[screen.pixels[span.y][x] & 15], 4, web.rgba[span.y][x]);
    x1 = std::min<int>(x1, span.x1);
    x2 = std::max<int>(x2, span.x2);
    y1 = std::min<int>(y1, span.y);
    y2 = std::max<int>(y2, span.y);
  }
  pagePut(&web.rgba[0][0][0], x1, y1, x2, y2);
}

// The thread goes back to the browser: what the card drew since the last
// turn goes to the canvas first, all of a step's colour changes in one frame.
void yieldFor(double ms) {
  present();
  pushAudio();
  pageSleep(static_cast<int>(std::ceil(std::max(0.0, ms))));
  web.lastYieldMs = pageNow();
  takeInputs();
  renderAudio();
}

bool musicDue(double at);

// The page's clock (ms) when the music next wants a turn: when music time
// falls due (without an output), when the output will have only lowWater
// samples left, or now when the render stands at the queue's end and the
// music's event must run before it goes on.
double musicWakeMs(double now) {
  if (!web.queuePending) return INFINITY;
  if (!web.sound) return web.startMs + 1000 * web.queueEnd;
  if (musicDue(web.queueEnd)) return now;
  if (!pageAudioRunning()) return INFINITY;  // the output waits for a gesture
  const auto ahead = web.timeline.position - static_cast<int64_t>(pageAudioTaken());
  return now + static_cast<double>(std::max<int64_t>(0, ahead - lowWater)) * 1000 / fmSampleRate;
}

// The reading at the page's clock after: woken early (a key, the music), the
// reading is the time it is.
float readingAt(double after, double dueMs) {
  double readingMs = after < dueMs || after - dueMs > catchUpLimitMs ? after : dueMs;
  readingMs = std::max(readingMs, web.lastReadingMs);
  web.lastReadingMs = readingMs;
  return static_cast<float>(web.midnightOffset + (readingMs - web.startMs) / 1000);
}

// A reading is taken once the page's clock has reached it: the next point
// of the grid, or the first reading above the caller's deadline. Woken well
// past it (a hidden tab's timers fire once a second or less), the reading is
// still that one, taken after only a turn of the event loop: the readings
// step through the time the browser held back, so the card makes every step
// it missed and is where it would have been. Further behind than a minute
// (the computer slept), the card goes on from now, from where it was.
float clockReading(double deadline) {
  const double now = pageNow();
  double dueMs = 0;
  if (std::isnan(deadline)) {
    web.nextReadingMs += readingGapMs;
    if (now - web.nextReadingMs > catchUpLimitMs) web.nextReadingMs = now;
    dueMs = web.nextReadingMs;
    yieldFor(dueMs - now);
  } else {
    renderAudio();
    dueMs = web.startMs + 1000 * (firstReadingAbove(deadline) - web.midnightOffset);
    // The render stands at the queue's end: the card's next clock read runs
    // the music's event, without a turn of the browser in between, and the
    // render goes on.
    const bool eventWaits = web.sound && web.queuePending && musicDue(web.queueEnd);
    if (eventWaits && now < dueMs && ++web.eventTurns < eventTurnLimit)
      return readingAt(now, dueMs);
    yieldFor(std::min(dueMs, musicWakeMs(now)) - now);
  }
  web.eventTurns = 0;
  return readingAt(pageNow(), dueMs);
}

bool keyWaiting() {
  if (pageNow() - web.lastYieldMs >= pollGapMs) yieldFor(0);
  return web.keysWaiting > 0;
}

void consumeKey() {
  --web.keysWaiting;
}

void displayChanged(const DisplayView& display, bool pixels) {
  web.display = display;
  if (pixels) viewPixelsChanged(web.view);
  web.frameWanted = true;
}

// The words the card writes go to the page as text too, for screen readers.
void printed(std::string_view text) {
  pageShowText(std::string(text).c_str());
}

// The music timeline is the output's: samples rendered for it. Without an
// output the music runs on the clock.
double musicNow() {
  return web.sound ? audioSeconds(web.timeline) : elapsed();
}

bool musicDue(double at) {
  if (!web.sound) return elapsed() >= at;
  return audioSampleAt(at) <= web.timeline.position;
}

void musicQueued(const MusicQueue& queue) {
  web.queuePending = queue.pending;
  web.queueEnd = queue.end;
  audioQueueChanged(web.timeline, queue.pending, queue.end);
}

void fmSound(double at, int reg, int value) {
  audioWrite(web.timeline, at, reg, value);
}

double musicSeconds() {
  return audioSeconds(web.timeline);
}

// The card is over (or failed): the page offers to play it again.
void stop(const DisplayView&) {
  present();
  audioClose(web.timeline);
  web.sound = false;
  pageEnded();
}

// The page's music timeline starts when its audio output runs (rendering
// waits for it), and the page has no player's controls.
const Backend backend = {
    .clock = {.reading = clockReading, .traceTime = traceTime, .chipTime = elapsed},
    .input = {.keyWaiting = keyWaiting, .consumeKey = consumeKey},
    .display = {.changed = displayChanged, .printed = printed},
    .music = {.now = musicNow,
              .due = musicDue,
              .queued = musicQueued,
              .fmSound = fmSound,
              .seconds = musicSeconds},
    .stop = stop,
};

const char* programName = "";

// A fault of the card's files is shown on the page as well as on the console.
void showFault(const std::string& message) {
  pageFail((std::string(programName) + ": " + message).c_str());
}

}  // namespace

const Backend* webBackend(const char* program, const LiveOptions&, bool withSound, bool& fmPresent,
                          std::string&) {
  programName = program;
  setPlatformFailHandler(showFault);
  for (int i = 0; i < pageFileCount(); ++i) pageLoadFile(i);
  web.startMs = web.lastYieldMs = web.nextReadingMs = web.lastReadingMs = pageNow();
  web.midnightOffset = pageMidnight();
  fmPresent = web.sound = withSound && pageAudioPresent() != 0;
  audioOpen(web.timeline, web.sound, "", AudioSink{toPage, nullptr});
  return &backend;
}

// Called by the page for each card file it carries.
extern "C" EMSCRIPTEN_KEEPALIVE void webPutFile(const char* name, const char* bytes, int length) {
  putMemoryFile(name, std::string_view(bytes, static_cast<size_t>(length)));
}
