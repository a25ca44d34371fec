// page_glyphs.cpp - the web page's glyphs beyond Terminus: only those its
// greeting needs, in the page's glyph file (see font8x16.h), read again
// whenever the page's files change.
#include <map>
#include <string>

#include "platform/pc/files.h"
#include "platform/pc/font8x16.h"
#include "platform/platform.h"

namespace {

std::map<char32_t, CellGlyph> pageGlyphs;
long readAt = -1;

void readPageGlyphs() {
  pageGlyphs.clear();
  readAt = memoryFilesChanged();
  const int handle = openFile(pageGlyphFileName);
  if (handle < 0) return;
  std::string bytes(static_cast<size_t>(fileLength(handle)), '\0');
  bytes.resize(static_cast<size_t>(
      readFile(handle, reinterpret_cast<uint8_t*>(bytes.data()), static_cast<long>(bytes.size()))));
  closeFile(handle);
  const auto byte = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
  for (size_t at = 0; at + 4 <= bytes.size();) {
    CellGlyph glyph;
    const char32_t code = byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16;
    glyph.cells = static_cast<int>(byte(at + 3));
    at += 4;
    if ((glyph.cells != 1 && glyph.cells != 2) || at + 16u * glyph.cells > bytes.size()) return;
    for (int r = 0; r < 16; ++r) {
      const size_t row = at + static_cast<size_t>(r * glyph.cells);
      glyph.rows[r] = static_cast<uint16_t>(byte(row) << 8 | (glyph.cells == 2 ? byte(row + 1) : 0));
    }
    at += 16u * glyph.cells;
    pageGlyphs[code] = glyph;
  }
}

}  // namespace

bool extraGlyph(char32_t code, CellGlyph& glyph) {
  if (readAt != memoryFilesChanged()) readPageGlyphs();
  const auto found = pageGlyphs.find(code);
  if (found == pageGlyphs.end()) return false;
  glyph = found->second;
  return true;
}
