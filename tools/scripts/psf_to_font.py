#!/usr/bin/env python3
"""Turns an 8x16 PSF console font into the card's glyph table (printable ASCII).

Usage: psf_to_font.py FONT.psf.gz > platform/font8x16.cpp
The table in the repo was made from Debian's console-setup-linux
Lat15-Terminus16.psf.gz (Terminus Font, SIL Open Font License 1.1).
"""
import gzip
import struct
import sys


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


def main():
    width, height, glyphs, uni = readPsf(sys.argv[1])
    assert (width, height) == (8, 16), "need an 8x16 font"
    print("// font8x16.cpp - glyphs of printable ASCII (20h-7Eh), 16 rows of 8 pixels,")
    print("// bit 7 the leftmost pixel. Made by tools/scripts/psf_to_font.py from Terminus Font")
    print("// (Lat15-Terminus16, Debian console-setup-linux), SIL Open Font License 1.1,")
    print("// see platform/FONT-LICENSE.")
    print('#include "platform/font8x16.h"')
    print()
    print("const uint8_t font8x16[95][16] = {")
    for code in range(0x20, 0x7F):
        glyph = glyphs[uni.get(code, code)]
        row = ", ".join("0x%02X" % b for b in glyph[:16])
        print("    {%s},  // %r" % (row, chr(code)))
    print("};")


main()
