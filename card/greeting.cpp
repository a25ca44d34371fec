// greeting.cpp - the line of greeting text above the picture: it fades in,
// holds for 3 s, fades out, and 1 s later the next line follows. The lines
// are the built-in 22, or the card's own from greeting.txt followed by a
// blank one. The fade rewrites DAC entry 15 only; a line is printed only when
// it changes.
#include <algorithm>
#include <cmath>
#include <string>

#include "card/card.h"
#include "card/greeting_file.h"
#include "platform/platform.h"

namespace {

constexpr int builtInLineCount = 22;
constexpr int maxLineCount = greetingMaxLines + 1;
constexpr int lineWidth = greetingWidth;
constexpr int textRow = 3;
constexpr int textColumn = 10;
constexpr int textColour = 15;

enum TextState : int16_t { fading = 0, holding = 1, blank = 2 };

// greetingLines[1..lineCount], each exactly 60 cells of UTF-8; the
// last is all blanks and also erases the text at the end of every fade-out.
char greetingLines[maxLineCount + 1][greetingFieldBytes + 1];
int16_t lineCount = builtInLineCount;

int16_t currentLine = 1;
TextState textState = fading;
int16_t textLevel = 0;
int16_t textDelta = 2;
float lastTextStep = 0.0f;
float textStateSince = 0.0f;

// Leading blanks and text of lines 1-21; trailing blanks fill each to 60.
struct LineText {
  int leading;
  const char* text;
};
const LineText lineTexts[21] = {
    {13, "Preju hodne stesti v dalsim roce!"},
    {6, "Snad Vas v nem nebude provazet mnoho starosti..."},
    {2, "... a najdete si cas na oddychove cteni o noteboocich ;)"},
    {2, "Konec sveta neprisel, a tak jsem se snazil vymyslet,..."},
    {3, "... jak bych mohl neuzitecne zabit par poslednich dni."},
    {2, "Psani PFka ve 25 let starem programovacim prostredi..."},
    {0, "... Rychlopisec 4.5 bylo to nejmene uzitecne, co me napadlo."},
    {0, "Specifika jazyka jsem se naucil z vyborne napovedy programu."},
    {9, "Zbytek jsem odkoukal z tutorialu na netu."},
    {1, "Obrazek s krajinou se vykresluje v 640x480 se 16 barvami."},
    {2, "To je ostatne maximum, co umi graficka karta VGA (1987)."},
    {3, "Veskere animace jsou tvorene neustalym menenim palety."},
    {1, "Zvuk obstarava projekt Tremolix (obsluha zvukovky AdLib)."},
    {13, "Vypujcil jsem si z nej i hudbu."},
    {0, "Cele by to melo s prehledem bezet na PC AT se 6-MHz 286,..."},
    {0, "... 512kB RAM, grafikou VGA a volitelnou zvukovkou AdLib/SB."},
    {3, "Obrazek jsem nakreslil na muzejnim grafickem tabletu."},
    {0, "Prevod na 16 barev byl trochu orisek, ale vysledek me tesi."},
    {0, "12 barev je pro statickou grafiku, 3 pro vodu a 1 pro text."},
    {17, "Snad se vam to libilo! :)"},
    // The signature line: the card's makers and how to reach them.
    {7, "- Tym projektu Larkcard, larkcard@example.org"},
};

void printLine(int line) {
  setTextColour(textColour);
  locateCursor(textRow, textColumn);
  printText(greetingLines[line]);
}

// Entry 15 at level L: the red register gets c0 - 2, green the nearest
// integer to (c1 - 2) + L / 2, blue to (c2 - 2) + L / 1.5 (halves to even),
// each as the low 8 bits of its value.
void writeTextColour(int level) {
  const int16_t* c = basePalette[15];
  portOut(dacWriteIndexPort, textColour);
  portOut(dacDataPort, (c[0] - 2) & 0xFF);
  portOut(dacDataPort, static_cast<int>(std::nearbyint((c[1] - 2) + level / 2.0)) & 0xFF);
  portOut(dacDataPort, static_cast<int>(std::nearbyint((c[2] - 2) + level / 1.5)) & 0xFF);
}

void colourStep(float clockNow) {
  lastTextStep = clockNow;
  writeTextColour(textLevel);
  textLevel = static_cast<int16_t>(textLevel + textDelta);
  const int16_t c0 = basePalette[15][0];
  if (textLevel + c0 > 50) {
    textLevel = static_cast<int16_t>(50 - c0);
    textState = holding;
    textDelta = static_cast<int16_t>(-textDelta);
    textStateSince = readClock();
  }
  if (textLevel < 0 && textDelta < 0) {
    textLevel = 0;
    textState = blank;
    textDelta = static_cast<int16_t>(-textDelta);
    if (++currentLine > lineCount) currentLine = 1;
    printLine(lineCount);
    textStateSince = readClock();
  }
}

}  // namespace

namespace {

void setLine(int line, std::string_view text) {
  greetingLines[line][text.copy(greetingLines[line], greetingFieldBytes)] = '\0';
}

void fillBuiltInLines() {
  lineCount = builtInLineCount;
  for (int line = 1; line <= lineCount; ++line) {
    std::string text(lineWidth, ' ');
    if (line <= 21) {
      const LineText& source = lineTexts[line - 1];
      text.replace(static_cast<size_t>(source.leading), std::string_view(source.text).size(),
                   source.text);
      text.resize(lineWidth);
    }
    setLine(line, text);
  }
}

// The card's own lines; a file that cannot be shown whole ends the card
// before anything is drawn.
void fillOwnLines(int handle) {
  const long length = std::min(fileLength(handle), greetingFileLimit + 1);
  std::string bytes(static_cast<size_t>(length), '\0');
  bytes.resize(
      static_cast<size_t>(readFile(handle, reinterpret_cast<uint8_t*>(bytes.data()), length)));
  closeFile(handle);
  static GreetingText text;
  std::string error;
  if (!parseGreeting(bytes, greetingFileName, text, error)) platformFail(error);
  lineCount = static_cast<int16_t>(text.lineCount + 1);
  for (int line = 1; line < lineCount; ++line) setLine(line, text.lines[line - 1]);
  setLine(lineCount, std::string(lineWidth, ' '));
}

}  // namespace

void fillGreetingLines() {
  const int handle = openFile(greetingFileName);
  if (handle < 0)
    fillBuiltInLines();
  else
    fillOwnLines(handle);
}

void startGreeting() {
  currentLine = 1;
  textState = fading;
  textLevel = 0;
  textDelta = 2;
  lastTextStep = 0.0f;
  textStateSince = 0.0f;
  printLine(currentLine);
}

double greetingStepDue() {
  if (textState == holding) return dueAfter(textStateSince, 3.0f);
  if (textState == blank) return dueAfter(textStateSince, 1.0f);
  return dueAfter(lastTextStep, 0.02f);
}

void stepGreeting(float clockNow) {
  if (clockNow - textStateSince > 3.0f && textState == holding) textState = fading;
  if (clockNow - textStateSince > 1.0f && textState == blank) {
    textState = fading;
    printLine(currentLine);
  }
  if (clockNow - lastTextStep > 0.02f && textState == fading) colourStep(clockNow);
}
