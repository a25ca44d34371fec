// page_glyphs.cpp - the web page's glyphs beyond Terminus: only those its
// greeting needs, in the page's glyph file (see font8x16.h), read again
// whenever the page's files change. A greeting needs a few hundred at most,
// so they are looked up in the file's bytes as they stand.
#include <string>

#include "platform/pc/files.h"
#include "platform/pc/font8x16.h"
#include "platform/platform.h"

namespace {

std::string glyphFile;
long readAt = -1;

void readGlyphFile() {
  glyphFile.clear();
  readAt = memoryFilesChanged();
  const int handle = openFile(pageGlyphFileName);
  if (handle < 0) return;
  glyphFile.resize(static_cast<size_t>(fileLength(handle)));
  glyphFile.resize(static_cast<size_t>(readFile(
      handle, reinterpret_cast<uint8_t*>(glyphFile.data()), static_cast<long>(glyphFile.size()))));
  closeFile(handle);
}

unsigned byteAt(size_t i) {
  return static_cast<unsigned char>(glyphFile[i]);
}

}  // namespace

bool extraGlyph(char32_t code, CellGlyph& glyph) {
  if (readAt != memoryFilesChanged()) readGlyphFile();
  for (size_t at = 0; at + 4 <= glyphFile.size();) {
    const char32_t found = byteAt(at) | byteAt(at + 1) << 8 | byteAt(at + 2) << 16;
    const int cells = static_cast<int>(byteAt(at + 3));
    const size_t rows = at + 4, end = rows + 16u * static_cast<unsigned>(cells);
    if ((cells != 1 && cells != 2) || end > glyphFile.size()) return false;
    if (found == code) {
      glyph.cells = cells;
      for (size_t r = 0; r < 16; ++r) {
        const size_t row = rows + r * static_cast<size_t>(cells);
        glyph.rows[r] =
            static_cast<uint16_t>(byteAt(row) << 8 | (cells == 2 ? byteAt(row + 1) : 0));
      }
      return true;
    }
    at = end;
  }
  return false;
}
