// terminal_text.h - text for the player's status line: a module's title,
// written in the DOS code page 437, turned into the terminal's own
// character set, and a line cut to the terminal's width so that it never
// wraps.
#pragma once

#include <string>

// Takes the terminal's character set from the environment (LC_ALL,
// LC_CTYPE, LANG); numbers keep the C locale's decimal point.
void useTerminalCharset();
// Code page 437 bytes in the terminal's character set: its control bytes as
// the glyphs the PC showed for them (0x0E a pair of notes), what the
// character set lacks as near as it has or '?'.
std::string fromCodePage437(const std::string& bytes);
// The columns text takes on the terminal.
int columnsOf(const std::string& text);
// The longest start of text that takes at most columns columns.
std::string cutToColumns(const std::string& text, int columns);
// The terminal's width in columns (of the terminal at fd), or 80 when it
// does not say.
int terminalColumns(int fd);
