#!/usr/bin/env python3
"""Turns 8x16 PSF console fonts into the card's glyph table.

Usage: psf_to_font.py FONT.psf.gz... > platform/pc/font8x16.cpp

Every character of the ranges below that one of the fonts has goes into the
table, sorted by code point; when several fonts have it, the first one named
gives the glyph. The table in the repo is made from Debian's
console-setup-linux fonts (Terminus Font, SIL Open Font License 1.1), see
debianFonts below; the test FontTable.IsWhatItsGeneratorMakes checks that it is up to date.
"""
import gzip
import struct
import sys

debianFonts = [
    "/usr/share/consolefonts/Lat15-Terminus16.psf.gz",
    "/usr/share/consolefonts/Uni2-Terminus16.psf.gz",
    "/usr/share/consolefonts/Uni3-Terminus16.psf.gz",
]

# Printable ASCII, Latin-1, Latin Extended-A and -B, Greek, Cyrillic, the
# general punctuation (dashes, quotes, ellipsis) and the currency signs.
ranges = [
    (0x20, 0x7F),
    (0xA0, 0x250),
    (0x370, 0x530),
    (0x2000, 0x2070),
    (0x20A0, 0x20D0),
]


def readPsf(path):
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    if data[:2] == b"\x36\x04":  # PSF1
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * height : 4 + (i + 1) * height] for i in range(count)]
        table = data[4 + count * height :] if mode & 2 else b""
        uni = {}
        if table:
            pos, glyph = 0, 0
            while pos + 1 < len(table) and glyph < count:
                (u,) = struct.unpack_from("<H", table, pos)
                pos += 2
                if u == 0xFFFF:
                    glyph += 1
                elif u != 0xFFFE:
                    uni.setdefault(u, glyph)
        return 8, height, glyphs, uni
    magic, _, hsize, flags, count, size, height, width = struct.unpack_from("<8I", data)
    assert magic == 0x864AB572, "not a PSF font"
    glyphs = [data[hsize + i * size : hsize + (i + 1) * size] for i in range(count)]
    uni = {}
    if flags & 1:
        pos, glyph = hsize + count * size, 0
        while pos < len(data) and glyph < count:
            b = data[pos]
            if b == 0xFF:
                glyph += 1
                pos += 1
                continue
            if b == 0xFE:
                pos += 1
                continue
            n = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
            uni.setdefault(ord(data[pos : pos + n].decode("utf-8")), glyph)
            pos += n
    return width, height, glyphs, uni


def collectGlyphs(paths):
    table = {}
    for path in paths:
        width, height, glyphs, uni = readPsf(path)
        assert (width, height) == (8, 16), path + ": need an 8x16 font"
        for code, glyph in uni.items():
            if any(low <= code < high for low, high in ranges):
                table.setdefault(code, glyphs[glyph][:16])
    return table


def main():
    paths = sys.argv[1:] or debianFonts
    table = collectGlyphs(paths)
    names = ", ".join(path.rsplit("/", 1)[-1].split(".")[0] for path in paths)
    print("// font8x16.cpp - the text cells' glyphs, 16 rows of 8 pixels, bit 7 the")
    print("// leftmost pixel, sorted by character. Made by tools/scripts/psf_to_font.py (do not")
    print("// edit) from Terminus Font, Debian console-setup-linux:")
    print("// %s." % names)
    print("// SIL Open Font License 1.1, see platform/pc/FONT-LICENSE.")
    print('#include "platform/pc/font8x16.h"')
    print()
    print("// clang-format off")
    print("const FontGlyph fontGlyphs[] = {")
    for code in sorted(table):
        rows = ",".join("0x%02X" % b for b in table[code])
        print("    {0x%04X, {%s}},  // %s" % (code, rows, "U+%04X" % code))
    print("};")
    print("// clang-format on")
    print()
    print("const int fontGlyphCount = %d;" % len(table))


if __name__ == "__main__":
    main()
