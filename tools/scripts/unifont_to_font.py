#!/usr/bin/env python3
"""Turns GNU Unifont's hex glyphs into the card's second glyph table.

Usage: unifont_to_font.py [UNIFONT.hex] > platform/pc/unifont16.cpp

The card's cells take a glyph from Terminus (platform/pc/font8x16.cpp) where
Terminus has one, and from this table for every other character of the Basic
Multilingual Plane that a cell can show: 8 x 16 glyphs take one cell,
16 x 16 glyphs two. Left out are the characters no cell shows (controls,
format characters, combining marks, surrogates, private use) and the scripts
the card refuses because their letters need shaping (see unicode_tables.py).
The table in the repo is made from Debian's unifont package (GNU Unifont 15,
used under the SIL Open Font License 1.1); the test
FontTable.UnifontTableIsWhatItsGeneratorMakes checks that it is up to date.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import psf_to_font  # noqa: E402
import unicode_tables  # noqa: E402

debianHex = "/usr/share/unifont/unifont.hex"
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


def words(rows):
    """16-row glyph bits as 64-bit words, the top row in the high bits."""
    return [int.from_bytes(rows[i : i + 8], "big") for i in range(0, len(rows), 8)]


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else debianHex
    glyphs = readHex(path)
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
    out = sys.stdout
    out.write("// unifont16.cpp - the text cells' glyphs for the characters Terminus lacks,\n")
    out.write("// made by tools/scripts/unifont_to_font.py (do not edit) from GNU Unifont 15,\n")
    out.write("// Debian unifont: %s.\n" % path.rsplit("/", 1)[-1])
    out.write("// SIL Open Font License 1.1, see platform/pc/UNIFONT-LICENSE.\n")
    out.write('#include "platform/pc/unifont16.h"\n\n')
    out.write("// clang-format off\n")
    for name, table in (("Narrow", narrow), ("Wide", wide)):
        out.write("const char16_t unifont%sCodes[] = {\n" % name)
        for i in range(0, len(table), 12):
            out.write("    " + ",".join("0x%04X" % c for c, _ in table[i : i + 12]) + ",\n")
        out.write("};\n")
        out.write("const uint64_t unifont%sRows[][%d] = {\n" % (name, 2 if name == "Narrow" else 4))
        for code, w in table:
            out.write("    {%s},\n" % ",".join("0x%016X" % x for x in w))
        out.write("};\n")
        out.write("const int unifont%sCount = %d;\n" % (name, len(table)))
    out.write("// clang-format on\n")


main()
