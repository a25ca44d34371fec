/*
 * Carries out the card's port, display, music, key and clock calls on one shared Machine and
 * passes the effects to its backend. Port and display calls keep one order: let the backend act
 * first, trace, change the state, then report a visible change. Music events have no thread of
 * their own; they are delivered only from inside takeKey and readClock, so a caller must keep
 * polling one of them. machineReset and then machineAttach must come before these calls, which all
 * work through machine.backend.
 */
#include "platform/pc/machine.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/pc/trace_time.h"
#include "platform/platform.h"
#include "platform/run_status.h"

Machine machine;

void machineReset(const char* program) {
  // Destroying and rebuilding in place gives every field its initial value while the address stays
  // the same. This also clears the backend, so machineAttach must follow.
  machine.~Machine();
  new (&machine) Machine();
  // Only the pointer is kept, so the text must live as long as the machine uses it.
  machine.program = program;
  ym3812PortsReset(machine.fm);
  dacLoadTextColours(machine.dac);
}

// Without fmPresent, writes to the FM ports are dropped and reads give FFh.
void machineAttach(const Backend* backend, bool fmPresent) {
  machine.backend = backend;
  machine.fmPresent = fmPresent;
}

DisplayView machineDisplay() {
  return {&machine.screen, &machine.dac};
}

static void beforeOperation() {
  backendCall(machine.backend->display.beforeOperation, machineDisplay());
}

// pixels is false when only DAC colours changed and true when the screen's contents did.
static void displayChanged(bool pixels) {
  backendCall(machine.backend->display.changed, machineDisplay(), pixels);
}

namespace {

// At most 511 characters of a line, then its newline.
constexpr int longestLine = 511;

// Asked before any text is built, so untraced operations cost little. traceWanted is called only
// when there is somewhere to write.
bool tracing() {
  return (machine.trace || machine.traceSink) && (!machine.traceWanted || machine.traceWanted());
}

// A line's time and the space after it, at the start of text.
int traceHead(char* text) {
  int length = traceTimeText(backendCall(machine.backend->clock.traceTime), text, longestLine + 1);
  text[length++] = ' ';
  return length;
}

// Needs room for one more byte after length. The text is passed on by length and has no
// terminating zero.
void traceWrite(char* text, int length) {
  text[length++] = '\n';
  if (machine.trace) std::fwrite(text, 1, static_cast<size_t>(length), machine.trace);
  if (machine.traceSink) machine.traceSink->append(text, static_cast<size_t>(length));
}

// A port access, "out PPP VV" or "in PPP VV", written digit by digit: the
// lines a traced run has most of.
void tracePort(const char* op, int port, int value) {
  if (!tracing()) return;
  static const char hex[] = "0123456789abcdef";
  char text[longestLine + 2];
  int length = traceHead(text);
  while (*op) text[length++] = *op++;
  // Three hex digits, highest first: 3C8h gives 3, c, 8, so writing 5 there is traced as "out 3c8
  // 05".
  for (const int shift : {8, 4, 0}) text[length++] = hex[(port >> shift) & 15];
  text[length++] = ' ';
  text[length++] = hex[(value >> 4) & 15];
  text[length++] = hex[value & 15];
  traceWrite(text, length);
}

}  // namespace

void traceLine(const char* format, ...) {
  if (!tracing()) return;
  char text[longestLine + 2];
  int length = traceHead(text);
  va_list args;
  va_start(args, format);
  const int rest =
      std::vsnprintf(text + length, static_cast<size_t>(longestLine + 1 - length), format, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had. With a 10-character head and 600
  // characters of text, 610 is cut to 511; a negative result counts as no text. The newline then
  // takes the place of the terminating zero.
  traceWrite(text, std::min(length + std::max(rest, 0), longestLine));
}

bool traceClose(bool keep, std::string& error) {
  const bool open = machine.trace != nullptr;
  // Cleared first, so no later line goes to a finished file and a second call does nothing and
  // succeeds. traceSink is not affected.
  machine.trace = nullptr;
  if (!open) return true;
  if (keep) return outputCommit(machine.traceFile, error);
  outputAbandon(machine.traceFile);
  return true;
}

// Ports ---------------------------------------------------------------------

static void emitFmSound(void*, int reg, int value) {
  // Sound made by the music handler is stamped with the time its event was due, not the later
  // moment of delivery.
  const double at =
      machine.inHandler ? machine.handlerMusicTime : backendCall(machine.backend->music.now);
  backendCall(machine.backend->music.fmSound, at, reg, value);
}

void portOut(int port, int value) {
  beforeOperation();
  value &= 0xFF;
  // The port is cut to 12 bits for the trace only; the choice below uses the full number.
  tracePort("out ", port & 0xFFF, value);
  if (port >= dacReadIndexPort && port <= dacDataPort) {
    // Index writes return false, so only a data write that alters a colour redraws the screen.
    if (dacPortOut(machine.dac, port, value)) {
      platformNoteProgress();  // a fade moving on: the run is still ending
      displayChanged(false);
    }
  } else if (port == fmIndexPort && machine.fmPresent) {
    ym3812WriteIndex(machine.fm, value);
  } else if (port == fmDataPort && machine.fmPresent) {
    // The observer is told before the chip takes the value, with the register chosen by the last
    // write to fmIndexPort.
    if (machine.fmObserver) machine.fmObserver(machine.fm.index, value);
    ym3812WriteData(machine.fm, value, backendCall(machine.backend->clock.chipTime), emitFmSound,
                    nullptr);
  }
}

int portIn(int port) {
  beforeOperation();
  int value = 0xFF;  // an unanswered port reads all ones
  if (port >= dacReadIndexPort && port <= dacDataPort)
    value = dacPortIn(machine.dac, port);
  else if (port == fmIndexPort && machine.fmPresent)
    value = ym3812ReadStatus(machine.fm, backendCall(machine.backend->clock.chipTime));
  // Traced after the read, since the value is known only now.
  tracePort("in ", port & 0xFFF, value);
  return value;
}

// Display -------------------------------------------------------------------

void setGraphicsMode() {
  beforeOperation();
  traceLine("mode graphics");
  machine.graphicsMode = true;
  screenClear(machine.screen);
  // Colour k is shown with entry k: the mode set leaves the DAC as it is.
  machine.screen.cursorRow = machine.screen.cursorColumn = 1;
  displayChanged(true);
}

void setTextMode() {
  beforeOperation();
  traceLine("mode text");
  machine.graphicsMode = false;
  screenClear(machine.screen);
  // Without this, entries left dark by a fade would stay dark for the text.
  dacLoadTextColours(machine.dac);
  displayChanged(true);
}

void clearScreen() {
  beforeOperation();
  traceLine("cls");
  screenClear(machine.screen);
  machine.screen.cursorRow = machine.screen.cursorColumn = 1;
  displayChanged(true);
}

void fillRect(int x1, int y1, int x2, int y2, int colour) {
  beforeOperation();
  traceLine("fill %d %d %d %d %d", x1, y1, x2, y2, colour);
  screenFill(machine.screen, x1, y1, x2, y2, colour);
  displayChanged(true);
}

void drawImageBlock(int x, int y, const uint8_t* block, long size) {
  beforeOperation();
  // A block under 4 bytes has no size fields and is traced as 0 by 0. The fields are low byte
  // first: 40h, 01h is 320. These numbers serve the trace; screenDrawBlock gets the whole block.
  const int width = size >= 4 ? block[0] | (block[1] << 8) : 0;
  const int height = size >= 4 ? block[2] | (block[3] << 8) : 0;
  traceLine("image %d %d %d %d", x, y, width, height);
  screenDrawBlock(machine.screen, x, y, block, size);
  displayChanged(true);
}

void setTextColour(int colour) {
  beforeOperation();
  traceLine("colour %d", colour);
  // Nothing on the screen changes yet, so the backend is not told.
  machine.screen.textColour = colour;
}

void locateCursor(int row, int column) {
  beforeOperation();
  traceLine("locate %d %d", row, column);
  machine.screen.cursorRow = row;
  machine.screen.cursorColumn = column;
}

void printText(std::string_view text) {
  beforeOperation();
  // The view need not end in a zero, so the precision limits what is read. A long text is cut in
  // the trace, not on the screen.
  traceLine("print \"%.*s\"", static_cast<int>(text.size()), text.data());
  screenPrint(machine.screen, text);
  displayChanged(true);
  backendCall(machine.backend->display.printed, text);
}

// Music queue and its event ---------------------------------------------------

// Delivers the music event if one has fallen due and may be delivered now.
static void deliverMusicEvent() {
  MusicQueue& q = machine.queue;
  // The handler may itself call takeKey or readClock; without this test it would be entered again
  // from inside.
  if (machine.inHandler) return;
  if (q.pending && backendCall(machine.backend->music.due, q.end)) {
    q.pending = false;
    backendCall(machine.backend->music.queued, q);
    // An event due while held is remembered and delivered at the first poll after enabling; one
    // due while disabled is lost.
    if (q.state == MusicEventState::held) q.remembered = true;
    if (q.state != MusicEventState::enabled) return;
    q.remembered = true;
  }
  // With no handler set, the event stays remembered until there is one.
  if (!q.remembered || q.state != MusicEventState::enabled || !machine.musicHandler) return;
  q.remembered = false;
  traceLine("event");
  machine.inHandler = true;
  // playMusic starts from this time. If a pause ended at 10.0 and is noticed at 10.3, a 2-second
  // pause queued by the handler ends at 12.0, not 12.3.
  machine.handlerMusicTime = q.end;
  machine.musicHandler();
  machine.inHandler = false;
}

void playMusic(std::string_view commands, int value) {
  // Pauses queued by the handler follow the one that just ran out, so the
  // timeline carries no delay of the delivery.
  const double start =
      machine.inHandler ? machine.handlerMusicTime : backendCall(machine.backend->music.now);
  musicQueuePlay(machine.queue, commands, value, start);
  backendCall(machine.backend->music.queued, machine.queue);
}

void setMusicHandler(void (*handler)()) {
  machine.musicHandler = handler;
}
void enableMusicEvent() {
  // Does not call the handler; a remembered event waits for the next takeKey or readClock.
  machine.queue.state = MusicEventState::enabled;
}
void holdMusicEvent() {
  machine.queue.state = MusicEventState::held;
}
void disableMusicEvent() {
  machine.queue.state = MusicEventState::disabled;
  // Drops an event that already fell due, but not pending: if events are enabled again before the
  // queue runs out, its event still comes.
  machine.queue.remembered = false;
}

// Keyboard and clock -----------------------------------------------------------

bool takeKey() {
  beforeOperation();
  // Delivered first, so polling for keys keeps the music going even when no key comes.
  deliverMusicEvent();
  // interruptTaken makes an interrupt count as one key only. A real key already waiting is not
  // consumed by it and is found by the next call.
  if (platformInterrupted() && !machine.interruptTaken) {
    // An interrupt ends the card the way a key does: through its exit fade.
    machine.interruptTaken = true;
  } else {
    if (!backendCall(machine.backend->input.keyWaiting)) return false;
    backendCall(machine.backend->input.consumeKey);
  }
  traceLine("key");
  return true;
}

float readClock() {
  return readClock(noDeadline);
}

float readClock(double deadline) {
  beforeOperation();
  // Any handler runs before the clock is read, so the reading returned is taken after its work.
  deliverMusicEvent();
  return backendCall(machine.backend->clock.reading, deadline);
}
