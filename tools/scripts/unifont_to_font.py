#!/usr/bin/python3
"""Turns GNU Unifont's hex glyphs into the card's second glyph table.

Usage: unifont_to_font.py [UNIFONT.hex [UNIFONT_UPPER.otf]] > platform/pc/unifont16.cpp

The card's cells take a glyph from Terminus (platform/pc/font8x16.cpp) where
Terminus has one, and from this table for every other character of the Basic
Multilingual Plane that a cell can show: 8 x 16 glyphs take one cell,
16 x 16 glyphs two. Left out are the characters no cell shows (controls,
format characters, combining marks, surrogates, private use) and the scripts
the card refuses because their letters need shaping (see unicode_tables.py).
Beyond that plane, the emoji and other pictographs (U+1F000-U+1FAFF) come
from Unifont's upper font, drawn by FreeType at 16 pixels (its outlines are
squares of whole pixels, so the bitmaps are exact); emoji skin-tone
modifiers are left out, as the cells show no colour.
The table in the repo is made from Debian's unifont and fonts-unifont
packages (GNU Unifont 15, used under the SIL Open Font License 1.1) with
Debian's python3-freetype; the test FontTable.UnifontTableIsWhatItsGeneratorMakes
checks that it is up to date.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import psf_to_font  # noqa: E402
import unicode_tables  # noqa: E402

debianHex = "/usr/share/unifont/unifont.hex"
debianUpper = "/usr/share/fonts/opentype/unifont/unifont_upper.otf"
# The pictographs a greeting may hold, and the modifiers among them that only
# colour the one before.
upperRange = (0x1F000, 0x1FAFF)
skinTones = range(0x1F3FB, 0x1F400)
unicodeData = "/usr/share/unicode/UnicodeData.txt"
blocksFile = "/usr/share/unicode/Blocks.txt"

# General categories of characters that no cell shows.
hiddenCategories = {"Cc", "Cf", "Cs", "Co", "Cn", "Mn", "Me", "Zl", "Zp"}


def readHex(path):
    glyphs = {}
    for line in open(path):
        code, _, bits = line.strip().partition(":")
        if code:
            glyphs[int(code, 16)] = bytes.fromhex(bits)
    return glyphs


def readUpper(path):
    """The pictographs of the upper font as 16 rows of 8 or 16 pixels."""
    import freetype

    face = freetype.Face(path)
    face.set_pixel_sizes(0, 16)
    ascender = face.size.ascender >> 6
    glyphs = {}
    for code, _ in face.get_chars():
        if not upperRange[0] <= code <= upperRange[1] or code in skinTones:
            continue
        face.load_char(code, freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO)
        slot = face.glyph
        width = slot.advance.x >> 6
        assert width in (8, 16), hex(code)
        rows = [0] * 16
        bitmap = slot.bitmap
        for y in range(bitmap.rows):
            for x in range(bitmap.width):
                if bitmap.buffer[y * bitmap.pitch + x // 8] & (0x80 >> (x % 8)):
                    row, column = ascender - slot.bitmap_top + y, slot.bitmap_left + x
                    assert 0 <= row < 16 and 0 <= column < width, hex(code)
                    rows[row] |= 1 << (width - 1 - column)
        glyphs[code] = b"".join(r.to_bytes(width // 8, "big") for r in rows)
    return glyphs


def words(rows):
    """16-row glyph bits as 64-bit words, the top row in the high bits."""
    return [int.from_bytes(rows[i : i + 8], "big") for i in range(0, len(rows), 8)]


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else debianHex
    upperPath = sys.argv[2] if len(sys.argv) > 2 else debianUpper
    glyphs = readHex(path)
    upper = readUpper(upperPath)
    terminus = psf_to_font.collectGlyphs(psf_to_font.debianFonts)
    categories = unicode_tables.readCategories(unicodeData)
    blocks = unicode_tables.readBlocks(blocksFile)
    narrow, wide = [], []
    for code in sorted(glyphs):
        if code > 0xFFFF or code in terminus:
            continue
        if unicode_tables.category(categories, code) in hiddenCategories:
            continue
        if unicode_tables.blockKind(blocks, code) != "shown":
            continue
        rows = glyphs[code]
        (narrow if len(rows) == 16 else wide).append((code, words(rows)))
    upperNarrow, upperWide = [], []
    for code in sorted(upper):
        rows = upper[code]
        (upperNarrow if len(rows) == 16 else upperWide).append((code, words(rows)))
    out = sys.stdout
    out.write("// unifont16.cpp - the text cells' glyphs for the characters Terminus lacks,\n")
    out.write("// made by tools/scripts/unifont_to_font.py (do not edit) from GNU Unifont 15,\n")
    out.write("// Debian unifont and fonts-unifont: %s, %s (through FreeType).\n"
              % (path.rsplit("/", 1)[-1], upperPath.rsplit("/", 1)[-1]))
    out.write("// SIL Open Font License 1.1, see platform/pc/UNIFONT-LICENSE.\n")
    out.write('#include "platform/pc/unifont16.h"\n\n')
    out.write("// clang-format off\n")
    tables = (("Narrow", narrow, "char16_t"), ("Wide", wide, "char16_t"),
              ("UpperNarrow", upperNarrow, "char32_t"), ("UpperWide", upperWide, "char32_t"))
    for name, table, codeType in tables:
        out.write("const %s unifont%sCodes[] = {\n" % (codeType, name))
        for i in range(0, len(table), 12):
            out.write("    " + ",".join("0x%04X" % c for c, _ in table[i : i + 12]) + ",\n")
        out.write("};\n")
        out.write("const uint64_t unifont%sRows[][%d] = {\n" % (name, 2 if "Narrow" in name else 4))
        for code, w in table:
            out.write("    {%s},\n" % ",".join("0x%016X" % x for x in w))
        out.write("};\n")
        out.write("const int unifont%sCount = %d;\n" % (name, len(table)))
    out.write("// clang-format on\n")


main()
