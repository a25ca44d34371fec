#!/usr/bin/env python3
"""Makes the card's small Unicode tables from Debian's unicode-data files.

Usage: unicode_tables.py > platform/pc/unicode_tables.cpp

Two tables of ranges, sorted by code point: the blocks (their names for the
greeting's messages, and whether the card shows their script: the scripts
whose letters need shaping or joining other than Arabic's are refused), and
the characters of the Basic Multilingual Plane (and the emoji skin-tone
modifiers) that are not drawn as they stand: controls, format and other default-ignorable characters (dropped:
joiners, variation selectors, fillers), combining marks, and the
right-to-left letters and Arabic digits that need the bidirectional layout. The test
FontTable.UnicodeTablesAreWhatTheirGeneratorMakes checks that the tables in
the repo are up to date.
"""
import sys

unicodeData = "/usr/share/unicode/UnicodeData.txt"
blocksFile = "/usr/share/unicode/Blocks.txt"
coreProperties = "/usr/share/unicode/DerivedCoreProperties.txt"

# Scripts whose letters change shape or order in ways a fixed cell per
# character cannot show.
shapingBlocks = {
    "Devanagari", "Bengali", "Gurmukhi", "Gujarati", "Oriya", "Tamil", "Telugu",
    "Kannada", "Malayalam", "Sinhala", "Thai", "Lao", "Tibetan", "Myanmar",
    "Khmer", "Khmer Symbols", "Tagalog", "Hanunoo", "Buhid", "Tagbanwa", "Limbu",
    "Buginese", "Tai Tham", "Balinese", "Sundanese", "Batak", "Lepcha",
    "Sundanese Supplement", "Vedic Extensions", "Syloti Nagri", "Saurashtra",
    "Devanagari Extended", "Kayah Li", "Rejang", "Javanese", "Cham",
    "Myanmar Extended-A", "Myanmar Extended-B", "Tai Viet", "Meetei Mayek",
    "Meetei Mayek Extensions", "Tamil Supplement", "Devanagari Extended-A",
    "Brahmi", "Kaithi", "Chakma", "Sharada", "Grantha", "Tirhuta", "Siddham",
    "Modi", "Takri", "Ahom", "Newa", "Dogra", "Nandinagari", "Khojki",
    "Mahajani", "Khudawadi", "Bhaiksuki", "Marchen", "Masaram Gondi",
    "Gunjala Gondi", "Makasar", "Dives Akuru", "Kawi", "Zanabazar Square",
    "Soyombo", "Balinese",
}
# Scripts whose letters join as Arabic's do, but without presentation forms
# in the font.
joiningBlocks = {
    "Syriac", "Syriac Supplement", "NKo", "Mandaic", "Mongolian",
    "Mongolian Supplement", "Phags-pa", "Hanifi Rohingya", "Sogdian",
    "Old Uyghur", "Manichaean", "Psalter Pahlavi", "Adlam",
}


# Outside the Basic Multilingual Plane the cells have no glyphs, so every
# character there is refused as one the font lacks: the tables keep only the
# blocks that people's greetings are likely to reach for (emoji, rare Han
# characters), to name them.
keptOutsideBmp = {
    "Mahjong Tiles", "Domino Tiles", "Playing Cards", "Enclosed Alphanumeric Supplement",
    "Enclosed Ideographic Supplement", "Miscellaneous Symbols and Pictographs", "Emoticons",
    "Ornamental Dingbats", "Transport and Map Symbols", "Alchemical Symbols",
    "Geometric Shapes Extended", "Supplemental Arrows-C", "Supplemental Symbols and Pictographs",
    "Chess Symbols", "Symbols and Pictographs Extended-A", "Symbols for Legacy Computing",
    "CJK Unified Ideographs Extension B", "CJK Unified Ideographs Extension C",
    "CJK Unified Ideographs Extension D", "CJK Unified Ideographs Extension E",
    "CJK Unified Ideographs Extension F", "CJK Unified Ideographs Extension G",
    "CJK Unified Ideographs Extension H", "CJK Compatibility Ideographs Supplement",
}


def readCategories(path):
    """(first, last, category, bidi class) of every assigned character."""
    entries, start = [], None
    for line in open(path):
        fields = line.split(";")
        code, name, cat, bidi = int(fields[0], 16), fields[1], fields[2], fields[4]
        if name.endswith(", First>"):
            start = code
            continue
        entries.append((start if name.endswith(", Last>") else code, code, cat, bidi))
        start = None
    return entries


def category(entries, code):
    low, high = 0, len(entries)
    while low < high:
        mid = (low + high) // 2
        if entries[mid][1] < code:
            low = mid + 1
        else:
            high = mid
    if low < len(entries) and entries[low][0] <= code <= entries[low][1]:
        return entries[low][2]
    return "Cn"


def readBlocks(path):
    blocks = []
    for line in open(path):
        line = line.split("#")[0].strip()
        if not line:
            continue
        span, name = line.split(";")
        first, last = (int(x, 16) for x in span.split(".."))
        blocks.append((first, last, name.strip()))
    return blocks


def kindOf(name):
    if name in shapingBlocks:
        return "shaping"
    if name in joiningBlocks:
        return "joining"
    return "shown"


def blockKind(blocks, code):
    for first, last, name in blocks:
        if first <= code <= last:
            return kindOf(name)
    return "shown"


def readIgnorable(path):
    """The Default_Ignorable_Code_Point ranges: invisible unless a font
    draws them on purpose (joiners, variation selectors, fillers)."""
    ranges = []
    for line in open(path):
        line = line.split("#")[0].strip()
        if not line or line.split(";")[1].strip() != "Default_Ignorable_Code_Point":
            continue
        span = line.split(";")[0].strip().split("..")
        ranges.append((int(span[0], 16), int(span[-1], 16)))
    return ranges


def classOf(cat, bidi, ignorable=False):
    if cat == "Cc":
        return "control"
    if cat == "Cf" or ignorable:
        return "format"
    if cat in ("Mn", "Me"):
        return "mark"
    if bidi in ("R", "AL", "AN"):
        return "rightToLeft"
    return None


def classRanges(entries, ignorable=()):
    ranges = []
    for first, last, cat, bidi in entries:
        kind = classOf(cat, bidi, any(a <= first and last <= b for a, b in ignorable))
        if kind is None:
            continue
        if ranges and ranges[-1][2] == kind and ranges[-1][1] + 1 == first:
            ranges[-1][1] = last
        else:
            ranges.append([first, last, kind])
    assert all(r[1] - r[0] < 65536 for r in ranges)
    return ranges


def main():
    blocks = [b for b in readBlocks(blocksFile) if b[0] <= 0xFFFF or b[2] in keptOutsideBmp]
    ignorable = readIgnorable(coreProperties)
    ranges = [r for r in classRanges(readCategories(unicodeData), ignorable) if r[0] <= 0xFFFF]
    # The emoji skin-tone modifiers only colour the emoji before them.
    ranges.append([0x1F3FB, 0x1F3FF, "format"])
    out = sys.stdout
    out.write("// unicode_tables.cpp - Unicode blocks and character classes for the text\n")
    out.write("// cells, made by tools/scripts/unicode_tables.py (do not edit) from Debian\n")
    out.write("// unicode-data: Blocks.txt, UnicodeData.txt, DerivedCoreProperties.txt.\n")
    out.write('#include "platform/pc/unicode_tables.h"\n\n')
    out.write("// clang-format off\n")
    scripts = {"shown": 0, "shaping": 1, "joining": 2}
    out.write("const uint32_t unicodeBlockStarts[] = {\n")
    for first, last, name in blocks:
        out.write("    0x%05X | %d << 24,  // %s\n" % (first, scripts[kindOf(name)], name))
    out.write("};\n")
    out.write("const uint16_t unicodeBlockSpans[] = {\n")
    for i in range(0, len(blocks), 12):
        out.write("    " + ",".join("%d" % ((b[1] - b[0] + 1) // 16) for b in blocks[i : i + 12]) + ",\n")
    out.write("};\n")
    out.write("const char unicodeBlockNames[] =\n")
    for first, last, name in blocks:
        out.write('    "%s\\0"\n' % name)
    out.write("    ;\n")
    out.write("const int unicodeBlockCount = %d;\n\n" % len(blocks))
    kinds = {"control": 0, "format": 1, "mark": 2, "rightToLeft": 3}
    out.write("const uint32_t characterRangeStarts[] = {\n")
    for i in range(0, len(ranges), 8):
        out.write("    " + ",".join("0x%05X | %d << 24" % (r[0], kinds[r[2]]) for r in ranges[i : i + 8]) + ",\n")
    out.write("};\n")
    out.write("const uint16_t characterRangeSpans[] = {\n")
    for i in range(0, len(ranges), 12):
        out.write("    " + ",".join("%d" % (r[1] - r[0] + 1) for r in ranges[i : i + 12]) + ",\n")
    out.write("};\n")
    out.write("const int characterRangeCount = %d;\n" % len(ranges))
    out.write("// clang-format on\n")


if __name__ == "__main__":
    main()
