// greeting_file.h - a card's own greeting: greeting.txt in the card's folder,
// UTF-8 (or UTF-16 with its byte-order mark), one greeting line per text
// line, shown in place of the built-in ones.
#pragma once

#include <string>
#include <string_view>

constexpr const char* greetingFileName = "greeting.txt";
constexpr int greetingMaxLines = 99;
constexpr int greetingWidth = 60;  // text cells in the printed field
// A character takes at least one cell and at most four bytes of UTF-8.
constexpr int greetingFieldBytes = 4 * greetingWidth;
// Far more than 99 lines of 60 cells need; a bigger file is refused
// without reading it all.
constexpr long greetingFileLimit = 1L << 20;

struct GreetingText {
  int lineCount = 0;
  // Each line in display order (as the text cells show it), centred in the
  // field and padded with blanks to exactly 60 cells, as UTF-8.
  std::string lines[greetingMaxLines];
};

// Reads the bytes of a greeting file. Each line loses its line ending (LF or
// CR LF), is laid out for the text cells (layOutTextLine: composed, in
// display order, a wide character in two cells), loses the blanks at both
// ends, and is centred by cells like the built-in lines (the odd blank goes
// to the right); a byte-order mark is skipped and blank lines at the end of
// the file are dropped. False, with error as one line naming fileName, the
// line, the column and the character, when the file is not UTF-8 (nor
// UTF-16 with its mark), holds a character the cells cannot show, a line
// longer than the field's 60 cells, more than 99 lines, no text at all, or
// more than greetingFileLimit bytes. With written, each line of the file
// as written (TextLine::written) without the blanks at its ends, followed
// by a line feed, goes there too: what a screen reader reads of it.
bool parseGreeting(std::string_view bytes, std::string_view fileName, GreetingText& text,
                   std::string& error, std::string* written = nullptr);
