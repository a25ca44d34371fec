// platform.h - the services the card and the music engine call: I/O ports
// (VGA DAC, FM synthesiser), the 640x480 16-colour display with its text
// grid, the keyboard, the time-of-day clock, raw file reads and the
// background music queue. card/ and music/ include this header and nothing
// else of platform/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Ports --------------------------------------------------------------------
// 3C7h DAC read index, 3C8h DAC write index, 3C9h DAC data (red, green, blue
// per entry, the index advancing after blue); 388h FM index (write) and
// status (read), 389h FM data. Only the low eight bits of value are used.
constexpr int dacReadIndexPort = 0x3C7;
constexpr int dacWriteIndexPort = 0x3C8;
constexpr int dacDataPort = 0x3C9;
constexpr int fmIndexPort = 0x388;
constexpr int fmDataPort = 0x389;

void portOut(int port, int value);
int portIn(int port);

// Display ------------------------------------------------------------------
constexpr int screenWidth = 640;
constexpr int screenHeight = 480;
constexpr int textRows = 30;
constexpr int textColumns = 80;

void setGraphicsMode();  // 640x480, 16 colours, colour k shown with DAC entry k
void setTextMode();      // the text screen: cleared, in the standard text colours
void clearScreen();      // every pixel colour 0
// Filled rectangle, corners inclusive, clipped to the screen.
void fillRect(int x1, int y1, int x2, int y2, int colour);
// Planar image block (width, height, then per row four planes of
// ceil(width/8) bytes, plane 0 first, leftmost pixel in bit 7) drawn with its
// top-left corner at (x, y), replacing pixels; clipped to the screen and to
// the size bytes given.
void drawImageBlock(int x, int y, const uint8_t* block, long size);
void setTextColour(int colour);
void locateCursor(int row, int column);  // 1-based
// Writes UTF-8 text at the cursor, each character in the cells its glyph
// takes (one, or two for a wide glyph), glyph in the foreground colour and
// colour 0 behind it; never scrolls. A character the font lacks, or a byte
// that is not UTF-8, leaves one cell blank.
void printText(std::string_view text);

// Text characters --------------------------------------------------------------
constexpr char32_t notUtf8 = 0xFFFFFFFF;
// Decodes the UTF-8 character at text[pos] (pos < text.size()) and moves pos
// past it; for bytes that do not form one (overlong forms and surrogates
// included) returns notUtf8 and moves pos by one byte.
char32_t nextCharacter(std::string_view text, size_t& pos);
// The text cells have a glyph for this character (a blank counts).
bool glyphAvailable(char32_t character);
// The cells the character's glyph takes: 1, 2 for a wide glyph, 0 for none.
int glyphCells(char32_t character);
// The name of the Unicode block the character is in ("" outside every block).
const char* unicodeBlockName(char32_t character);

// Why a line of text cannot be shown in the text cells.
enum class TextFault {
  none,
  badByte,       // a byte that does not start a UTF-8 character
  control,       // a control character (other than a tab)
  mark,          // a combining mark that composes with no letter before it
  noGlyph,       // the font has no glyph for the character
  shaping,       // a script whose letters need shaping
  joining,       // a script whose letters join, other than Arabic
  noJoinedForm,  // an Arabic letter with no joined form in the font
  needsLayout,   // right-to-left text where no bidirectional layout is at hand
};

// One line of text as the cells show it.
struct TextLine {
  std::string shown;  // UTF-8 in display order, one glyph per character
  // UTF-8 as written (in logical order), composed, without the invisible
  // format characters: the words for a screen reader.
  std::string written;
  int cells = 0;  // the cells shown takes
  // The bidirectional layout had a part: the line holds right-to-left text,
  // or letters were reordered or joined.
  bool laidOut = false;
  TextFault fault = TextFault::none;
  int column = 0;          // the faulty character's place in the line, from 1
  char32_t character = 0;  // the faulty character (the byte for badByte)
};

// Lays out one line (UTF-8, no line ending) for the text cells: composed to
// NFC; a tab shown as one blank; invisible format characters (zero-width
// space and joiners, byte-order marks, direction marks) dropped after they
// have done their part; right-to-left letters in display order by the
// Unicode bidirectional algorithm, the line one paragraph whose direction
// is that of its first strong character; Arabic letters in their joined
// forms. Columns count the characters of the composed line. False, with
// line.fault, at the first character that cannot be shown.
bool layOutTextLine(std::string_view text, TextLine& line);

// Keyboard -----------------------------------------------------------------
// Takes one waiting key, if there is one; never waits.
bool takeKey();

// Clock --------------------------------------------------------------------
// Seconds since local midnight at start, then advanced steadily: never jumps
// back, goes on past 86,400.
float readClock();
// The same reading, for a caller that waits for one above deadline (seconds
// since midnight: the last step's reading plus its interval). The platform
// may sleep until the reading can be above it, and returns sooner when a
// key, a window event or the music needs a turn.
float readClock(double deadline);

// Files (read only, raw bytes) ----------------------------------------------
// openFile returns a handle, or -1 when the file cannot be opened or is not
// a regular file (a folder, a device or a pipe in a file's place).
int openFile(const char* name);
long fileLength(int handle);
void seekFile(int handle, long offset);
// Reads up to count bytes at the current position; returns the bytes read
// (fewer at the end of the file, 0 for a bad handle).
long readFile(int handle, uint8_t* dest, long count);
void closeFile(int handle);

// Memory-image file: type mark FDh, segment, offset, length n (16 bits each,
// little-endian), then n data bytes, copied to dest.
// missing: no such file (or not a regular file); noHeader: shorter than the
// 7-byte header; tooLong: n above capacity; truncated: fewer than n bytes
// follow the header.
enum class ImageLoad { ok, missing, noHeader, tooLong, truncated };
struct ImageLoadResult {
  ImageLoad status;
  long length;  // the header's n (what was copied when status is ok); noHeader: the file's bytes
};
ImageLoadResult loadImageFile(const char* name, uint8_t* dest, long capacity);

// Background music queue ---------------------------------------------------
// Music strings: "mlmbt255p64" (legato, background, tempo 255, pause of a
// 64th) and "mbt255p=" with the pause value n. A pause of 1/n whole note at
// tempo t lasts 240 / (t * n) seconds; queued pauses play one after another.
void playMusic(std::string_view commands, int value = 0);
// The event raised when the queue has run empty. Held: an event that falls
// due is kept and delivered on resume (enableMusicEvent). Disabled: dropped.
// It is delivered only at a clock read or keyboard poll, never while the
// handler runs.
void setMusicHandler(void (*handler)());
void enableMusicEvent();
void holdMusicEvent();
void disableMusicEvent();

// Ends the program after a fault of the card's own files: the window is
// closed, the terminal restored, message printed as one line on stderr,
// exit status 1.
[[noreturn]] void platformFail(std::string_view message);
