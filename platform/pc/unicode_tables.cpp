// unicode_tables.cpp - Unicode blocks and character classes for the text
// cells, made by tools/scripts/unicode_tables.py (do not edit) from Debian
// unicode-data: Blocks.txt, UnicodeData.txt.
#include "platform/pc/unicode_tables.h"

// clang-format off
const uint32_t unicodeBlockStarts[] = {
    0x00000 | 0 << 24,  // Basic Latin
    0x00080 | 0 << 24,  // Latin-1 Supplement
    0x00100 | 0 << 24,  // Latin Extended-A
    0x00180 | 0 << 24,  // Latin Extended-B
    0x00250 | 0 << 24,  // IPA Extensions
    0x002B0 | 0 << 24,  // Spacing Modifier Letters
    0x00300 | 0 << 24,  // Combining Diacritical Marks
    0x00370 | 0 << 24,  // Greek and Coptic
    0x00400 | 0 << 24,  // Cyrillic
    0x00500 | 0 << 24,  // Cyrillic Supplement
    0x00530 | 0 << 24,  // Armenian
    0x00590 | 0 << 24,  // Hebrew
    0x00600 | 0 << 24,  // Arabic
    0x00700 | 2 << 24,  // Syriac
    0x00750 | 0 << 24,  // Arabic Supplement
    0x00780 | 0 << 24,  // Thaana
    0x007C0 | 2 << 24,  // NKo
    0x00800 | 0 << 24,  // Samaritan
    0x00840 | 2 << 24,  // Mandaic
    0x00860 | 2 << 24,  // Syriac Supplement
    0x00870 | 0 << 24,  // Arabic Extended-B
    0x008A0 | 0 << 24,  // Arabic Extended-A
    0x00900 | 1 << 24,  // Devanagari
    0x00980 | 1 << 24,  // Bengali
    0x00A00 | 1 << 24,  // Gurmukhi
    0x00A80 | 1 << 24,  // Gujarati
    0x00B00 | 1 << 24,  // Oriya
    0x00B80 | 1 << 24,  // Tamil
    0x00C00 | 1 << 24,  // Telugu
    0x00C80 | 1 << 24,  // Kannada
    0x00D00 | 1 << 24,  // Malayalam
    0x00D80 | 1 << 24,  // Sinhala
    0x00E00 | 1 << 24,  // Thai
    0x00E80 | 1 << 24,  // Lao
    0x00F00 | 1 << 24,  // Tibetan
    0x01000 | 1 << 24,  // Myanmar
    0x010A0 | 0 << 24,  // Georgian
    0x01100 | 0 << 24,  // Hangul Jamo
    0x01200 | 0 << 24,  // Ethiopic
    0x01380 | 0 << 24,  // Ethiopic Supplement
    0x013A0 | 0 << 24,  // Cherokee
    0x01400 | 0 << 24,  // Unified Canadian Aboriginal Syllabics
    0x01680 | 0 << 24,  // Ogham
    0x016A0 | 0 << 24,  // Runic
    0x01700 | 1 << 24,  // Tagalog
    0x01720 | 1 << 24,  // Hanunoo
    0x01740 | 1 << 24,  // Buhid
    0x01760 | 1 << 24,  // Tagbanwa
    0x01780 | 1 << 24,  // Khmer
    0x01800 | 2 << 24,  // Mongolian
    0x018B0 | 0 << 24,  // Unified Canadian Aboriginal Syllabics Extended
    0x01900 | 1 << 24,  // Limbu
    0x01950 | 0 << 24,  // Tai Le
    0x01980 | 0 << 24,  // New Tai Lue
    0x019E0 | 1 << 24,  // Khmer Symbols
    0x01A00 | 1 << 24,  // Buginese
    0x01A20 | 1 << 24,  // Tai Tham
    0x01AB0 | 0 << 24,  // Combining Diacritical Marks Extended
    0x01B00 | 1 << 24,  // Balinese
    0x01B80 | 1 << 24,  // Sundanese
    0x01BC0 | 1 << 24,  // Batak
    0x01C00 | 1 << 24,  // Lepcha
    0x01C50 | 0 << 24,  // Ol Chiki
    0x01C80 | 0 << 24,  // Cyrillic Extended-C
    0x01C90 | 0 << 24,  // Georgian Extended
    0x01CC0 | 1 << 24,  // Sundanese Supplement
    0x01CD0 | 1 << 24,  // Vedic Extensions
    0x01D00 | 0 << 24,  // Phonetic Extensions
    0x01D80 | 0 << 24,  // Phonetic Extensions Supplement
    0x01DC0 | 0 << 24,  // Combining Diacritical Marks Supplement
    0x01E00 | 0 << 24,  // Latin Extended Additional
    0x01F00 | 0 << 24,  // Greek Extended
    0x02000 | 0 << 24,  // General Punctuation
    0x02070 | 0 << 24,  // Superscripts and Subscripts
    0x020A0 | 0 << 24,  // Currency Symbols
    0x020D0 | 0 << 24,  // Combining Diacritical Marks for Symbols
    0x02100 | 0 << 24,  // Letterlike Symbols
    0x02150 | 0 << 24,  // Number Forms
    0x02190 | 0 << 24,  // Arrows
    0x02200 | 0 << 24,  // Mathematical Operators
    0x02300 | 0 << 24,  // Miscellaneous Technical
    0x02400 | 0 << 24,  // Control Pictures
    0x02440 | 0 << 24,  // Optical Character Recognition
    0x02460 | 0 << 24,  // Enclosed Alphanumerics
    0x02500 | 0 << 24,  // Box Drawing
    0x02580 | 0 << 24,  // Block Elements
    0x025A0 | 0 << 24,  // Geometric Shapes
    0x02600 | 0 << 24,  // Miscellaneous Symbols
    0x02700 | 0 << 24,  // Dingbats
    0x027C0 | 0 << 24,  // Miscellaneous Mathematical Symbols-A
    0x027F0 | 0 << 24,  // Supplemental Arrows-A
    0x02800 | 0 << 24,  // Braille Patterns
    0x02900 | 0 << 24,  // Supplemental Arrows-B
    0x02980 | 0 << 24,  // Miscellaneous Mathematical Symbols-B
    0x02A00 | 0 << 24,  // Supplemental Mathematical Operators
    0x02B00 | 0 << 24,  // Miscellaneous Symbols and Arrows
    0x02C00 | 0 << 24,  // Glagolitic
    0x02C60 | 0 << 24,  // Latin Extended-C
    0x02C80 | 0 << 24,  // Coptic
    0x02D00 | 0 << 24,  // Georgian Supplement
    0x02D30 | 0 << 24,  // Tifinagh
    0x02D80 | 0 << 24,  // Ethiopic Extended
    0x02DE0 | 0 << 24,  // Cyrillic Extended-A
    0x02E00 | 0 << 24,  // Supplemental Punctuation
    0x02E80 | 0 << 24,  // CJK Radicals Supplement
    0x02F00 | 0 << 24,  // Kangxi Radicals
    0x02FF0 | 0 << 24,  // Ideographic Description Characters
    0x03000 | 0 << 24,  // CJK Symbols and Punctuation
    0x03040 | 0 << 24,  // Hiragana
    0x030A0 | 0 << 24,  // Katakana
    0x03100 | 0 << 24,  // Bopomofo
    0x03130 | 0 << 24,  // Hangul Compatibility Jamo
    0x03190 | 0 << 24,  // Kanbun
    0x031A0 | 0 << 24,  // Bopomofo Extended
    0x031C0 | 0 << 24,  // CJK Strokes
    0x031F0 | 0 << 24,  // Katakana Phonetic Extensions
    0x03200 | 0 << 24,  // Enclosed CJK Letters and Months
    0x03300 | 0 << 24,  // CJK Compatibility
    0x03400 | 0 << 24,  // CJK Unified Ideographs Extension A
    0x04DC0 | 0 << 24,  // Yijing Hexagram Symbols
    0x04E00 | 0 << 24,  // CJK Unified Ideographs
    0x0A000 | 0 << 24,  // Yi Syllables
    0x0A490 | 0 << 24,  // Yi Radicals
    0x0A4D0 | 0 << 24,  // Lisu
    0x0A500 | 0 << 24,  // Vai
    0x0A640 | 0 << 24,  // Cyrillic Extended-B
    0x0A6A0 | 0 << 24,  // Bamum
    0x0A700 | 0 << 24,  // Modifier Tone Letters
    0x0A720 | 0 << 24,  // Latin Extended-D
    0x0A800 | 1 << 24,  // Syloti Nagri
    0x0A830 | 0 << 24,  // Common Indic Number Forms
    0x0A840 | 2 << 24,  // Phags-pa
    0x0A880 | 1 << 24,  // Saurashtra
    0x0A8E0 | 1 << 24,  // Devanagari Extended
    0x0A900 | 1 << 24,  // Kayah Li
    0x0A930 | 1 << 24,  // Rejang
    0x0A960 | 0 << 24,  // Hangul Jamo Extended-A
    0x0A980 | 1 << 24,  // Javanese
    0x0A9E0 | 1 << 24,  // Myanmar Extended-B
    0x0AA00 | 1 << 24,  // Cham
    0x0AA60 | 1 << 24,  // Myanmar Extended-A
    0x0AA80 | 1 << 24,  // Tai Viet
    0x0AAE0 | 1 << 24,  // Meetei Mayek Extensions
    0x0AB00 | 0 << 24,  // Ethiopic Extended-A
    0x0AB30 | 0 << 24,  // Latin Extended-E
    0x0AB70 | 0 << 24,  // Cherokee Supplement
    0x0ABC0 | 1 << 24,  // Meetei Mayek
    0x0AC00 | 0 << 24,  // Hangul Syllables
    0x0D7B0 | 0 << 24,  // Hangul Jamo Extended-B
    0x0D800 | 0 << 24,  // High Surrogates
    0x0DB80 | 0 << 24,  // High Private Use Surrogates
    0x0DC00 | 0 << 24,  // Low Surrogates
    0x0E000 | 0 << 24,  // Private Use Area
    0x0F900 | 0 << 24,  // CJK Compatibility Ideographs
    0x0FB00 | 0 << 24,  // Alphabetic Presentation Forms
    0x0FB50 | 0 << 24,  // Arabic Presentation Forms-A
    0x0FE00 | 0 << 24,  // Variation Selectors
    0x0FE10 | 0 << 24,  // Vertical Forms
    0x0FE20 | 0 << 24,  // Combining Half Marks
    0x0FE30 | 0 << 24,  // CJK Compatibility Forms
    0x0FE50 | 0 << 24,  // Small Form Variants
    0x0FE70 | 0 << 24,  // Arabic Presentation Forms-B
    0x0FF00 | 0 << 24,  // Halfwidth and Fullwidth Forms
    0x0FFF0 | 0 << 24,  // Specials
    0x10000 | 0 << 24,  // Linear B Syllabary
    0x10080 | 0 << 24,  // Linear B Ideograms
    0x10100 | 0 << 24,  // Aegean Numbers
    0x10140 | 0 << 24,  // Ancient Greek Numbers
    0x10190 | 0 << 24,  // Ancient Symbols
    0x101D0 | 0 << 24,  // Phaistos Disc
    0x10280 | 0 << 24,  // Lycian
    0x102A0 | 0 << 24,  // Carian
    0x102E0 | 0 << 24,  // Coptic Epact Numbers
    0x10300 | 0 << 24,  // Old Italic
    0x10330 | 0 << 24,  // Gothic
    0x10350 | 0 << 24,  // Old Permic
    0x10380 | 0 << 24,  // Ugaritic
    0x103A0 | 0 << 24,  // Old Persian
    0x10400 | 0 << 24,  // Deseret
    0x10450 | 0 << 24,  // Shavian
    0x10480 | 0 << 24,  // Osmanya
    0x104B0 | 0 << 24,  // Osage
    0x10500 | 0 << 24,  // Elbasan
    0x10530 | 0 << 24,  // Caucasian Albanian
    0x10570 | 0 << 24,  // Vithkuqi
    0x10600 | 0 << 24,  // Linear A
    0x10780 | 0 << 24,  // Latin Extended-F
    0x10800 | 0 << 24,  // Cypriot Syllabary
    0x10840 | 0 << 24,  // Imperial Aramaic
    0x10860 | 0 << 24,  // Palmyrene
    0x10880 | 0 << 24,  // Nabataean
    0x108E0 | 0 << 24,  // Hatran
    0x10900 | 0 << 24,  // Phoenician
    0x10920 | 0 << 24,  // Lydian
    0x10980 | 0 << 24,  // Meroitic Hieroglyphs
    0x109A0 | 0 << 24,  // Meroitic Cursive
    0x10A00 | 0 << 24,  // Kharoshthi
    0x10A60 | 0 << 24,  // Old South Arabian
    0x10A80 | 0 << 24,  // Old North Arabian
    0x10AC0 | 2 << 24,  // Manichaean
    0x10B00 | 0 << 24,  // Avestan
    0x10B40 | 0 << 24,  // Inscriptional Parthian
    0x10B60 | 0 << 24,  // Inscriptional Pahlavi
    0x10B80 | 2 << 24,  // Psalter Pahlavi
    0x10C00 | 0 << 24,  // Old Turkic
    0x10C80 | 0 << 24,  // Old Hungarian
    0x10D00 | 2 << 24,  // Hanifi Rohingya
    0x10E60 | 0 << 24,  // Rumi Numeral Symbols
    0x10E80 | 0 << 24,  // Yezidi
    0x10EC0 | 0 << 24,  // Arabic Extended-C
    0x10F00 | 0 << 24,  // Old Sogdian
    0x10F30 | 2 << 24,  // Sogdian
    0x10F70 | 2 << 24,  // Old Uyghur
    0x10FB0 | 0 << 24,  // Chorasmian
    0x10FE0 | 0 << 24,  // Elymaic
    0x11000 | 1 << 24,  // Brahmi
    0x11080 | 1 << 24,  // Kaithi
    0x110D0 | 0 << 24,  // Sora Sompeng
    0x11100 | 1 << 24,  // Chakma
    0x11150 | 1 << 24,  // Mahajani
    0x11180 | 1 << 24,  // Sharada
    0x111E0 | 0 << 24,  // Sinhala Archaic Numbers
    0x11200 | 1 << 24,  // Khojki
    0x11280 | 0 << 24,  // Multani
    0x112B0 | 1 << 24,  // Khudawadi
    0x11300 | 1 << 24,  // Grantha
    0x11400 | 1 << 24,  // Newa
    0x11480 | 1 << 24,  // Tirhuta
    0x11580 | 1 << 24,  // Siddham
    0x11600 | 1 << 24,  // Modi
    0x11660 | 2 << 24,  // Mongolian Supplement
    0x11680 | 1 << 24,  // Takri
    0x11700 | 1 << 24,  // Ahom
    0x11800 | 1 << 24,  // Dogra
    0x118A0 | 0 << 24,  // Warang Citi
    0x11900 | 1 << 24,  // Dives Akuru
    0x119A0 | 1 << 24,  // Nandinagari
    0x11A00 | 1 << 24,  // Zanabazar Square
    0x11A50 | 1 << 24,  // Soyombo
    0x11AB0 | 0 << 24,  // Unified Canadian Aboriginal Syllabics Extended-A
    0x11AC0 | 0 << 24,  // Pau Cin Hau
    0x11B00 | 1 << 24,  // Devanagari Extended-A
    0x11C00 | 1 << 24,  // Bhaiksuki
    0x11C70 | 1 << 24,  // Marchen
    0x11D00 | 1 << 24,  // Masaram Gondi
    0x11D60 | 1 << 24,  // Gunjala Gondi
    0x11EE0 | 1 << 24,  // Makasar
    0x11F00 | 1 << 24,  // Kawi
    0x11FB0 | 0 << 24,  // Lisu Supplement
    0x11FC0 | 1 << 24,  // Tamil Supplement
    0x12000 | 0 << 24,  // Cuneiform
    0x12400 | 0 << 24,  // Cuneiform Numbers and Punctuation
    0x12480 | 0 << 24,  // Early Dynastic Cuneiform
    0x12F90 | 0 << 24,  // Cypro-Minoan
    0x13000 | 0 << 24,  // Egyptian Hieroglyphs
    0x13430 | 0 << 24,  // Egyptian Hieroglyph Format Controls
    0x14400 | 0 << 24,  // Anatolian Hieroglyphs
    0x16800 | 0 << 24,  // Bamum Supplement
    0x16A40 | 0 << 24,  // Mro
    0x16A70 | 0 << 24,  // Tangsa
    0x16AD0 | 0 << 24,  // Bassa Vah
    0x16B00 | 0 << 24,  // Pahawh Hmong
    0x16E40 | 0 << 24,  // Medefaidrin
    0x16F00 | 0 << 24,  // Miao
    0x16FE0 | 0 << 24,  // Ideographic Symbols and Punctuation
    0x17000 | 0 << 24,  // Tangut
    0x18800 | 0 << 24,  // Tangut Components
    0x18B00 | 0 << 24,  // Khitan Small Script
    0x18D00 | 0 << 24,  // Tangut Supplement
    0x1AFF0 | 0 << 24,  // Kana Extended-B
    0x1B000 | 0 << 24,  // Kana Supplement
    0x1B100 | 0 << 24,  // Kana Extended-A
    0x1B130 | 0 << 24,  // Small Kana Extension
    0x1B170 | 0 << 24,  // Nushu
    0x1BC00 | 0 << 24,  // Duployan
    0x1BCA0 | 0 << 24,  // Shorthand Format Controls
    0x1CF00 | 0 << 24,  // Znamenny Musical Notation
    0x1D000 | 0 << 24,  // Byzantine Musical Symbols
    0x1D100 | 0 << 24,  // Musical Symbols
    0x1D200 | 0 << 24,  // Ancient Greek Musical Notation
    0x1D2C0 | 0 << 24,  // Kaktovik Numerals
    0x1D2E0 | 0 << 24,  // Mayan Numerals
    0x1D300 | 0 << 24,  // Tai Xuan Jing Symbols
    0x1D360 | 0 << 24,  // Counting Rod Numerals
    0x1D400 | 0 << 24,  // Mathematical Alphanumeric Symbols
    0x1D800 | 0 << 24,  // Sutton SignWriting
    0x1DF00 | 0 << 24,  // Latin Extended-G
    0x1E000 | 0 << 24,  // Glagolitic Supplement
    0x1E030 | 0 << 24,  // Cyrillic Extended-D
    0x1E100 | 0 << 24,  // Nyiakeng Puachue Hmong
    0x1E290 | 0 << 24,  // Toto
    0x1E2C0 | 0 << 24,  // Wancho
    0x1E4D0 | 0 << 24,  // Nag Mundari
    0x1E7E0 | 0 << 24,  // Ethiopic Extended-B
    0x1E800 | 0 << 24,  // Mende Kikakui
    0x1E900 | 2 << 24,  // Adlam
    0x1EC70 | 0 << 24,  // Indic Siyaq Numbers
    0x1ED00 | 0 << 24,  // Ottoman Siyaq Numbers
    0x1EE00 | 0 << 24,  // Arabic Mathematical Alphabetic Symbols
    0x1F000 | 0 << 24,  // Mahjong Tiles
    0x1F030 | 0 << 24,  // Domino Tiles
    0x1F0A0 | 0 << 24,  // Playing Cards
    0x1F100 | 0 << 24,  // Enclosed Alphanumeric Supplement
    0x1F200 | 0 << 24,  // Enclosed Ideographic Supplement
    0x1F300 | 0 << 24,  // Miscellaneous Symbols and Pictographs
    0x1F600 | 0 << 24,  // Emoticons
    0x1F650 | 0 << 24,  // Ornamental Dingbats
    0x1F680 | 0 << 24,  // Transport and Map Symbols
    0x1F700 | 0 << 24,  // Alchemical Symbols
    0x1F780 | 0 << 24,  // Geometric Shapes Extended
    0x1F800 | 0 << 24,  // Supplemental Arrows-C
    0x1F900 | 0 << 24,  // Supplemental Symbols and Pictographs
    0x1FA00 | 0 << 24,  // Chess Symbols
    0x1FA70 | 0 << 24,  // Symbols and Pictographs Extended-A
    0x1FB00 | 0 << 24,  // Symbols for Legacy Computing
    0x20000 | 0 << 24,  // CJK Unified Ideographs Extension B
    0x2A700 | 0 << 24,  // CJK Unified Ideographs Extension C
    0x2B740 | 0 << 24,  // CJK Unified Ideographs Extension D
    0x2B820 | 0 << 24,  // CJK Unified Ideographs Extension E
    0x2CEB0 | 0 << 24,  // CJK Unified Ideographs Extension F
    0x2F800 | 0 << 24,  // CJK Compatibility Ideographs Supplement
    0x30000 | 0 << 24,  // CJK Unified Ideographs Extension G
    0x31350 | 0 << 24,  // CJK Unified Ideographs Extension H
    0xE0000 | 0 << 24,  // Tags
    0xE0100 | 0 << 24,  // Variation Selectors Supplement
    0xF0000 | 0 << 24,  // Supplementary Private Use Area-A
    0x100000 | 0 << 24,  // Supplementary Private Use Area-B
};
const uint16_t unicodeBlockSpans[] = {
    8,8,8,13,6,5,7,9,16,3,6,7,
    16,5,3,4,4,4,2,1,3,6,8,8,
    8,8,8,8,8,8,8,8,8,8,16,10,
    6,16,24,2,6,40,2,6,2,2,2,2,
    8,11,5,5,3,6,2,2,9,5,8,4,
    4,5,3,1,3,1,3,8,4,4,16,16,
    7,3,3,3,5,4,7,16,16,4,2,10,
    8,2,6,16,12,3,1,16,8,8,16,16,
    6,2,8,3,5,6,2,8,8,14,1,4,
    6,6,3,6,1,2,3,1,16,16,412,4,
    1312,73,4,3,20,6,6,2,14,3,1,4,
    6,2,3,3,2,6,2,6,2,6,2,3,
    4,5,4,699,5,56,8,64,400,32,5,43,
    1,1,1,2,2,9,15,1,8,8,4,5,
    4,3,2,4,2,3,2,3,2,4,5,3,
    3,5,3,4,5,24,4,4,2,2,3,2,
    2,2,2,6,6,2,2,4,4,2,2,3,
    5,8,4,2,4,4,3,4,4,3,2,8,
    5,3,5,3,6,2,5,3,5,8,8,6,
    8,6,2,5,5,5,6,6,6,5,6,1,
    4,6,7,5,6,5,2,6,1,4,64,8,
    13,7,67,3,40,36,3,6,3,9,6,10,
    2,384,48,32,8,1,16,3,4,25,10,1,
    13,16,16,5,2,2,6,2,64,43,16,3,
    6,5,3,4,3,2,14,6,5,5,16,3,
    7,6,16,16,48,5,3,8,8,8,16,16,
    7,9,16,2670,260,14,361,468,34,309,262,8,
    15,4096,4096,
};
const char unicodeBlockNames[] =
    "Basic Latin\0"
    "Latin-1 Supplement\0"
    "Latin Extended-A\0"
    "Latin Extended-B\0"
    "IPA Extensions\0"
    "Spacing Modifier Letters\0"
    "Combining Diacritical Marks\0"
    "Greek and Coptic\0"
    "Cyrillic\0"
    "Cyrillic Supplement\0"
    "Armenian\0"
    "Hebrew\0"
    "Arabic\0"
    "Syriac\0"
    "Arabic Supplement\0"
    "Thaana\0"
    "NKo\0"
    "Samaritan\0"
    "Mandaic\0"
    "Syriac Supplement\0"
    "Arabic Extended-B\0"
    "Arabic Extended-A\0"
    "Devanagari\0"
    "Bengali\0"
    "Gurmukhi\0"
    "Gujarati\0"
    "Oriya\0"
    "Tamil\0"
    "Telugu\0"
    "Kannada\0"
    "Malayalam\0"
    "Sinhala\0"
    "Thai\0"
    "Lao\0"
    "Tibetan\0"
    "Myanmar\0"
    "Georgian\0"
    "Hangul Jamo\0"
    "Ethiopic\0"
    "Ethiopic Supplement\0"
    "Cherokee\0"
    "Unified Canadian Aboriginal Syllabics\0"
    "Ogham\0"
    "Runic\0"
    "Tagalog\0"
    "Hanunoo\0"
    "Buhid\0"
    "Tagbanwa\0"
    "Khmer\0"
    "Mongolian\0"
    "Unified Canadian Aboriginal Syllabics Extended\0"
    "Limbu\0"
    "Tai Le\0"
    "New Tai Lue\0"
    "Khmer Symbols\0"
    "Buginese\0"
    "Tai Tham\0"
    "Combining Diacritical Marks Extended\0"
    "Balinese\0"
    "Sundanese\0"
    "Batak\0"
    "Lepcha\0"
    "Ol Chiki\0"
    "Cyrillic Extended-C\0"
    "Georgian Extended\0"
    "Sundanese Supplement\0"
    "Vedic Extensions\0"
    "Phonetic Extensions\0"
    "Phonetic Extensions Supplement\0"
    "Combining Diacritical Marks Supplement\0"
    "Latin Extended Additional\0"
    "Greek Extended\0"
    "General Punctuation\0"
    "Superscripts and Subscripts\0"
    "Currency Symbols\0"
    "Combining Diacritical Marks for Symbols\0"
    "Letterlike Symbols\0"
    "Number Forms\0"
    "Arrows\0"
    "Mathematical Operators\0"
    "Miscellaneous Technical\0"
    "Control Pictures\0"
    "Optical Character Recognition\0"
    "Enclosed Alphanumerics\0"
    "Box Drawing\0"
    "Block Elements\0"
    "Geometric Shapes\0"
    "Miscellaneous Symbols\0"
    "Dingbats\0"
    "Miscellaneous Mathematical Symbols-A\0"
    "Supplemental Arrows-A\0"
    "Braille Patterns\0"
    "Supplemental Arrows-B\0"
    "Miscellaneous Mathematical Symbols-B\0"
    "Supplemental Mathematical Operators\0"
    "Miscellaneous Symbols and Arrows\0"
    "Glagolitic\0"
    "Latin Extended-C\0"
    "Coptic\0"
    "Georgian Supplement\0"
    "Tifinagh\0"
    "Ethiopic Extended\0"
    "Cyrillic Extended-A\0"
    "Supplemental Punctuation\0"
    "CJK Radicals Supplement\0"
    "Kangxi Radicals\0"
    "Ideographic Description Characters\0"
    "CJK Symbols and Punctuation\0"
    "Hiragana\0"
    "Katakana\0"
    "Bopomofo\0"
    "Hangul Compatibility Jamo\0"
    "Kanbun\0"
    "Bopomofo Extended\0"
    "CJK Strokes\0"
    "Katakana Phonetic Extensions\0"
    "Enclosed CJK Letters and Months\0"
    "CJK Compatibility\0"
    "CJK Unified Ideographs Extension A\0"
    "Yijing Hexagram Symbols\0"
    "CJK Unified Ideographs\0"
    "Yi Syllables\0"
    "Yi Radicals\0"
    "Lisu\0"
    "Vai\0"
    "Cyrillic Extended-B\0"
    "Bamum\0"
    "Modifier Tone Letters\0"
    "Latin Extended-D\0"
    "Syloti Nagri\0"
    "Common Indic Number Forms\0"
    "Phags-pa\0"
    "Saurashtra\0"
    "Devanagari Extended\0"
    "Kayah Li\0"
    "Rejang\0"
    "Hangul Jamo Extended-A\0"
    "Javanese\0"
    "Myanmar Extended-B\0"
    "Cham\0"
    "Myanmar Extended-A\0"
    "Tai Viet\0"
    "Meetei Mayek Extensions\0"
    "Ethiopic Extended-A\0"
    "Latin Extended-E\0"
    "Cherokee Supplement\0"
    "Meetei Mayek\0"
    "Hangul Syllables\0"
    "Hangul Jamo Extended-B\0"
    "High Surrogates\0"
    "High Private Use Surrogates\0"
    "Low Surrogates\0"
    "Private Use Area\0"
    "CJK Compatibility Ideographs\0"
    "Alphabetic Presentation Forms\0"
    "Arabic Presentation Forms-A\0"
    "Variation Selectors\0"
    "Vertical Forms\0"
    "Combining Half Marks\0"
    "CJK Compatibility Forms\0"
    "Small Form Variants\0"
    "Arabic Presentation Forms-B\0"
    "Halfwidth and Fullwidth Forms\0"
    "Specials\0"
    "Linear B Syllabary\0"
    "Linear B Ideograms\0"
    "Aegean Numbers\0"
    "Ancient Greek Numbers\0"
    "Ancient Symbols\0"
    "Phaistos Disc\0"
    "Lycian\0"
    "Carian\0"
    "Coptic Epact Numbers\0"
    "Old Italic\0"
    "Gothic\0"
    "Old Permic\0"
    "Ugaritic\0"
    "Old Persian\0"
    "Deseret\0"
    "Shavian\0"
    "Osmanya\0"
    "Osage\0"
    "Elbasan\0"
    "Caucasian Albanian\0"
    "Vithkuqi\0"
    "Linear A\0"
    "Latin Extended-F\0"
    "Cypriot Syllabary\0"
    "Imperial Aramaic\0"
    "Palmyrene\0"
    "Nabataean\0"
    "Hatran\0"
    "Phoenician\0"
    "Lydian\0"
    "Meroitic Hieroglyphs\0"
    "Meroitic Cursive\0"
    "Kharoshthi\0"
    "Old South Arabian\0"
    "Old North Arabian\0"
    "Manichaean\0"
    "Avestan\0"
    "Inscriptional Parthian\0"
    "Inscriptional Pahlavi\0"
    "Psalter Pahlavi\0"
    "Old Turkic\0"
    "Old Hungarian\0"
    "Hanifi Rohingya\0"
    "Rumi Numeral Symbols\0"
    "Yezidi\0"
    "Arabic Extended-C\0"
    "Old Sogdian\0"
    "Sogdian\0"
    "Old Uyghur\0"
    "Chorasmian\0"
    "Elymaic\0"
    "Brahmi\0"
    "Kaithi\0"
    "Sora Sompeng\0"
    "Chakma\0"
    "Mahajani\0"
    "Sharada\0"
    "Sinhala Archaic Numbers\0"
    "Khojki\0"
    "Multani\0"
    "Khudawadi\0"
    "Grantha\0"
    "Newa\0"
    "Tirhuta\0"
    "Siddham\0"
    "Modi\0"
    "Mongolian Supplement\0"
    "Takri\0"
    "Ahom\0"
    "Dogra\0"
    "Warang Citi\0"
    "Dives Akuru\0"
    "Nandinagari\0"
    "Zanabazar Square\0"
    "Soyombo\0"
    "Unified Canadian Aboriginal Syllabics Extended-A\0"
    "Pau Cin Hau\0"
    "Devanagari Extended-A\0"
    "Bhaiksuki\0"
    "Marchen\0"
    "Masaram Gondi\0"
    "Gunjala Gondi\0"
    "Makasar\0"
    "Kawi\0"
    "Lisu Supplement\0"
    "Tamil Supplement\0"
    "Cuneiform\0"
    "Cuneiform Numbers and Punctuation\0"
    "Early Dynastic Cuneiform\0"
    "Cypro-Minoan\0"
    "Egyptian Hieroglyphs\0"
    "Egyptian Hieroglyph Format Controls\0"
    "Anatolian Hieroglyphs\0"
    "Bamum Supplement\0"
    "Mro\0"
    "Tangsa\0"
    "Bassa Vah\0"
    "Pahawh Hmong\0"
    "Medefaidrin\0"
    "Miao\0"
    "Ideographic Symbols and Punctuation\0"
    "Tangut\0"
    "Tangut Components\0"
    "Khitan Small Script\0"
    "Tangut Supplement\0"
    "Kana Extended-B\0"
    "Kana Supplement\0"
    "Kana Extended-A\0"
    "Small Kana Extension\0"
    "Nushu\0"
    "Duployan\0"
    "Shorthand Format Controls\0"
    "Znamenny Musical Notation\0"
    "Byzantine Musical Symbols\0"
    "Musical Symbols\0"
    "Ancient Greek Musical Notation\0"
    "Kaktovik Numerals\0"
    "Mayan Numerals\0"
    "Tai Xuan Jing Symbols\0"
    "Counting Rod Numerals\0"
    "Mathematical Alphanumeric Symbols\0"
    "Sutton SignWriting\0"
    "Latin Extended-G\0"
    "Glagolitic Supplement\0"
    "Cyrillic Extended-D\0"
    "Nyiakeng Puachue Hmong\0"
    "Toto\0"
    "Wancho\0"
    "Nag Mundari\0"
    "Ethiopic Extended-B\0"
    "Mende Kikakui\0"
    "Adlam\0"
    "Indic Siyaq Numbers\0"
    "Ottoman Siyaq Numbers\0"
    "Arabic Mathematical Alphabetic Symbols\0"
    "Mahjong Tiles\0"
    "Domino Tiles\0"
    "Playing Cards\0"
    "Enclosed Alphanumeric Supplement\0"
    "Enclosed Ideographic Supplement\0"
    "Miscellaneous Symbols and Pictographs\0"
    "Emoticons\0"
    "Ornamental Dingbats\0"
    "Transport and Map Symbols\0"
    "Alchemical Symbols\0"
    "Geometric Shapes Extended\0"
    "Supplemental Arrows-C\0"
    "Supplemental Symbols and Pictographs\0"
    "Chess Symbols\0"
    "Symbols and Pictographs Extended-A\0"
    "Symbols for Legacy Computing\0"
    "CJK Unified Ideographs Extension B\0"
    "CJK Unified Ideographs Extension C\0"
    "CJK Unified Ideographs Extension D\0"
    "CJK Unified Ideographs Extension E\0"
    "CJK Unified Ideographs Extension F\0"
    "CJK Compatibility Ideographs Supplement\0"
    "CJK Unified Ideographs Extension G\0"
    "CJK Unified Ideographs Extension H\0"
    "Tags\0"
    "Variation Selectors Supplement\0"
    "Supplementary Private Use Area-A\0"
    "Supplementary Private Use Area-B\0"
    ;
const int unicodeBlockCount = 327;

const uint32_t characterRangeStarts[] = {
    0x00000 | 0 << 24,0x0007F | 0 << 24,0x000AD | 1 << 24,0x00300 | 2 << 24,0x00483 | 2 << 24,0x00591 | 2 << 24,0x005BE | 3 << 24,0x005BF | 2 << 24,
    0x005C0 | 3 << 24,0x005C1 | 2 << 24,0x005C3 | 3 << 24,0x005C4 | 2 << 24,0x005C6 | 3 << 24,0x005C7 | 2 << 24,0x005D0 | 3 << 24,0x005EF | 3 << 24,
    0x00600 | 1 << 24,0x00608 | 3 << 24,0x0060B | 3 << 24,0x0060D | 3 << 24,0x00610 | 2 << 24,0x0061B | 3 << 24,0x0061C | 1 << 24,0x0061D | 3 << 24,
    0x0064B | 2 << 24,0x00660 | 3 << 24,0x0066B | 3 << 24,0x00670 | 2 << 24,0x00671 | 3 << 24,0x006D6 | 2 << 24,0x006DD | 1 << 24,0x006DF | 2 << 24,
    0x006E5 | 3 << 24,0x006E7 | 2 << 24,0x006EA | 2 << 24,0x006EE | 3 << 24,0x006FA | 3 << 24,0x0070F | 1 << 24,0x00710 | 3 << 24,0x00711 | 2 << 24,
    0x00712 | 3 << 24,0x00730 | 2 << 24,0x0074D | 3 << 24,0x007A6 | 2 << 24,0x007B1 | 3 << 24,0x007C0 | 3 << 24,0x007EB | 2 << 24,0x007F4 | 3 << 24,
    0x007FA | 3 << 24,0x007FD | 2 << 24,0x007FE | 3 << 24,0x00816 | 2 << 24,0x0081A | 3 << 24,0x0081B | 2 << 24,0x00824 | 3 << 24,0x00825 | 2 << 24,
    0x00828 | 3 << 24,0x00829 | 2 << 24,0x00830 | 3 << 24,0x00840 | 3 << 24,0x00859 | 2 << 24,0x0085E | 3 << 24,0x00860 | 3 << 24,0x00870 | 3 << 24,
    0x00890 | 1 << 24,0x00898 | 2 << 24,0x008A0 | 3 << 24,0x008CA | 2 << 24,0x008E2 | 1 << 24,0x008E3 | 2 << 24,0x0093A | 2 << 24,0x0093C | 2 << 24,
    0x00941 | 2 << 24,0x0094D | 2 << 24,0x00951 | 2 << 24,0x00962 | 2 << 24,0x00981 | 2 << 24,0x009BC | 2 << 24,0x009C1 | 2 << 24,0x009CD | 2 << 24,
    0x009E2 | 2 << 24,0x009FE | 2 << 24,0x00A01 | 2 << 24,0x00A3C | 2 << 24,0x00A41 | 2 << 24,0x00A47 | 2 << 24,0x00A4B | 2 << 24,0x00A51 | 2 << 24,
    0x00A70 | 2 << 24,0x00A75 | 2 << 24,0x00A81 | 2 << 24,0x00ABC | 2 << 24,0x00AC1 | 2 << 24,0x00AC7 | 2 << 24,0x00ACD | 2 << 24,0x00AE2 | 2 << 24,
    0x00AFA | 2 << 24,0x00B01 | 2 << 24,0x00B3C | 2 << 24,0x00B3F | 2 << 24,0x00B41 | 2 << 24,0x00B4D | 2 << 24,0x00B55 | 2 << 24,0x00B62 | 2 << 24,
    0x00B82 | 2 << 24,0x00BC0 | 2 << 24,0x00BCD | 2 << 24,0x00C00 | 2 << 24,0x00C04 | 2 << 24,0x00C3C | 2 << 24,0x00C3E | 2 << 24,0x00C46 | 2 << 24,
    0x00C4A | 2 << 24,0x00C55 | 2 << 24,0x00C62 | 2 << 24,0x00C81 | 2 << 24,0x00CBC | 2 << 24,0x00CBF | 2 << 24,0x00CC6 | 2 << 24,0x00CCC | 2 << 24,
    0x00CE2 | 2 << 24,0x00D00 | 2 << 24,0x00D3B | 2 << 24,0x00D41 | 2 << 24,0x00D4D | 2 << 24,0x00D62 | 2 << 24,0x00D81 | 2 << 24,0x00DCA | 2 << 24,
    0x00DD2 | 2 << 24,0x00DD6 | 2 << 24,0x00E31 | 2 << 24,0x00E34 | 2 << 24,0x00E47 | 2 << 24,0x00EB1 | 2 << 24,0x00EB4 | 2 << 24,0x00EC8 | 2 << 24,
    0x00F18 | 2 << 24,0x00F35 | 2 << 24,0x00F37 | 2 << 24,0x00F39 | 2 << 24,0x00F71 | 2 << 24,0x00F80 | 2 << 24,0x00F86 | 2 << 24,0x00F8D | 2 << 24,
    0x00F99 | 2 << 24,0x00FC6 | 2 << 24,0x0102D | 2 << 24,0x01032 | 2 << 24,0x01039 | 2 << 24,0x0103D | 2 << 24,0x01058 | 2 << 24,0x0105E | 2 << 24,
    0x01071 | 2 << 24,0x01082 | 2 << 24,0x01085 | 2 << 24,0x0108D | 2 << 24,0x0109D | 2 << 24,0x0135D | 2 << 24,0x01712 | 2 << 24,0x01732 | 2 << 24,
    0x01752 | 2 << 24,0x01772 | 2 << 24,0x017B4 | 2 << 24,0x017B7 | 2 << 24,0x017C6 | 2 << 24,0x017C9 | 2 << 24,0x017DD | 2 << 24,0x0180B | 2 << 24,
    0x0180E | 1 << 24,0x0180F | 2 << 24,0x01885 | 2 << 24,0x018A9 | 2 << 24,0x01920 | 2 << 24,0x01927 | 2 << 24,0x01932 | 2 << 24,0x01939 | 2 << 24,
    0x01A17 | 2 << 24,0x01A1B | 2 << 24,0x01A56 | 2 << 24,0x01A58 | 2 << 24,0x01A60 | 2 << 24,0x01A62 | 2 << 24,0x01A65 | 2 << 24,0x01A73 | 2 << 24,
    0x01A7F | 2 << 24,0x01AB0 | 2 << 24,0x01B00 | 2 << 24,0x01B34 | 2 << 24,0x01B36 | 2 << 24,0x01B3C | 2 << 24,0x01B42 | 2 << 24,0x01B6B | 2 << 24,
    0x01B80 | 2 << 24,0x01BA2 | 2 << 24,0x01BA8 | 2 << 24,0x01BAB | 2 << 24,0x01BE6 | 2 << 24,0x01BE8 | 2 << 24,0x01BED | 2 << 24,0x01BEF | 2 << 24,
    0x01C2C | 2 << 24,0x01C36 | 2 << 24,0x01CD0 | 2 << 24,0x01CD4 | 2 << 24,0x01CE2 | 2 << 24,0x01CED | 2 << 24,0x01CF4 | 2 << 24,0x01CF8 | 2 << 24,
    0x01DC0 | 2 << 24,0x0200B | 1 << 24,0x0202A | 1 << 24,0x02060 | 1 << 24,0x02066 | 1 << 24,0x020D0 | 2 << 24,0x02CEF | 2 << 24,0x02D7F | 2 << 24,
    0x02DE0 | 2 << 24,0x0302A | 2 << 24,0x03099 | 2 << 24,0x0A66F | 2 << 24,0x0A674 | 2 << 24,0x0A69E | 2 << 24,0x0A6F0 | 2 << 24,0x0A802 | 2 << 24,
    0x0A806 | 2 << 24,0x0A80B | 2 << 24,0x0A825 | 2 << 24,0x0A82C | 2 << 24,0x0A8C4 | 2 << 24,0x0A8E0 | 2 << 24,0x0A8FF | 2 << 24,0x0A926 | 2 << 24,
    0x0A947 | 2 << 24,0x0A980 | 2 << 24,0x0A9B3 | 2 << 24,0x0A9B6 | 2 << 24,0x0A9BC | 2 << 24,0x0A9E5 | 2 << 24,0x0AA29 | 2 << 24,0x0AA31 | 2 << 24,
    0x0AA35 | 2 << 24,0x0AA43 | 2 << 24,0x0AA4C | 2 << 24,0x0AA7C | 2 << 24,0x0AAB0 | 2 << 24,0x0AAB2 | 2 << 24,0x0AAB7 | 2 << 24,0x0AABE | 2 << 24,
    0x0AAC1 | 2 << 24,0x0AAEC | 2 << 24,0x0AAF6 | 2 << 24,0x0ABE5 | 2 << 24,0x0ABE8 | 2 << 24,0x0ABED | 2 << 24,0x0FB1D | 3 << 24,0x0FB1E | 2 << 24,
    0x0FB1F | 3 << 24,0x0FB2A | 3 << 24,0x0FB38 | 3 << 24,0x0FB3E | 3 << 24,0x0FB40 | 3 << 24,0x0FB43 | 3 << 24,0x0FB46 | 3 << 24,0x0FBD3 | 3 << 24,
    0x0FD50 | 3 << 24,0x0FD92 | 3 << 24,0x0FDF0 | 3 << 24,0x0FE00 | 2 << 24,0x0FE20 | 2 << 24,0x0FE70 | 3 << 24,0x0FE76 | 3 << 24,0x0FEFF | 1 << 24,
    0x0FFF9 | 1 << 24,0x101FD | 2 << 24,0x102E0 | 2 << 24,0x10376 | 2 << 24,0x10800 | 3 << 24,0x10808 | 3 << 24,0x1080A | 3 << 24,0x10837 | 3 << 24,
    0x1083C | 3 << 24,0x1083F | 3 << 24,0x10857 | 3 << 24,0x108A7 | 3 << 24,0x108E0 | 3 << 24,0x108F4 | 3 << 24,0x108FB | 3 << 24,0x10920 | 3 << 24,
    0x1093F | 3 << 24,0x10980 | 3 << 24,0x109BC | 3 << 24,0x109D2 | 3 << 24,0x10A01 | 2 << 24,0x10A05 | 2 << 24,0x10A0C | 2 << 24,0x10A10 | 3 << 24,
    0x10A15 | 3 << 24,0x10A19 | 3 << 24,0x10A38 | 2 << 24,0x10A3F | 2 << 24,0x10A40 | 3 << 24,0x10A50 | 3 << 24,0x10A60 | 3 << 24,0x10AC0 | 3 << 24,
    0x10AE5 | 2 << 24,0x10AEB | 3 << 24,0x10B00 | 3 << 24,0x10B40 | 3 << 24,0x10B58 | 3 << 24,0x10B78 | 3 << 24,0x10B99 | 3 << 24,0x10BA9 | 3 << 24,
    0x10C00 | 3 << 24,0x10C80 | 3 << 24,0x10CC0 | 3 << 24,0x10CFA | 3 << 24,0x10D24 | 2 << 24,0x10D30 | 3 << 24,0x10E60 | 3 << 24,0x10E80 | 3 << 24,
    0x10EAB | 2 << 24,0x10EAD | 3 << 24,0x10EB0 | 3 << 24,0x10EFD | 2 << 24,0x10F00 | 3 << 24,0x10F30 | 3 << 24,0x10F46 | 2 << 24,0x10F51 | 3 << 24,
    0x10F70 | 3 << 24,0x10F82 | 2 << 24,0x10F86 | 3 << 24,0x10FB0 | 3 << 24,0x10FE0 | 3 << 24,0x11001 | 2 << 24,0x11038 | 2 << 24,0x11070 | 2 << 24,
    0x11073 | 2 << 24,0x1107F | 2 << 24,0x110B3 | 2 << 24,0x110B9 | 2 << 24,0x110BD | 1 << 24,0x110C2 | 2 << 24,0x110CD | 1 << 24,0x11100 | 2 << 24,
    0x11127 | 2 << 24,0x1112D | 2 << 24,0x11173 | 2 << 24,0x11180 | 2 << 24,0x111B6 | 2 << 24,0x111C9 | 2 << 24,0x111CF | 2 << 24,0x1122F | 2 << 24,
    0x11234 | 2 << 24,0x11236 | 2 << 24,0x1123E | 2 << 24,0x11241 | 2 << 24,0x112DF | 2 << 24,0x112E3 | 2 << 24,0x11300 | 2 << 24,0x1133B | 2 << 24,
    0x11340 | 2 << 24,0x11366 | 2 << 24,0x11370 | 2 << 24,0x11438 | 2 << 24,0x11442 | 2 << 24,0x11446 | 2 << 24,0x1145E | 2 << 24,0x114B3 | 2 << 24,
    0x114BA | 2 << 24,0x114BF | 2 << 24,0x114C2 | 2 << 24,0x115B2 | 2 << 24,0x115BC | 2 << 24,0x115BF | 2 << 24,0x115DC | 2 << 24,0x11633 | 2 << 24,
    0x1163D | 2 << 24,0x1163F | 2 << 24,0x116AB | 2 << 24,0x116AD | 2 << 24,0x116B0 | 2 << 24,0x116B7 | 2 << 24,0x1171D | 2 << 24,0x11722 | 2 << 24,
    0x11727 | 2 << 24,0x1182F | 2 << 24,0x11839 | 2 << 24,0x1193B | 2 << 24,0x1193E | 2 << 24,0x11943 | 2 << 24,0x119D4 | 2 << 24,0x119DA | 2 << 24,
    0x119E0 | 2 << 24,0x11A01 | 2 << 24,0x11A33 | 2 << 24,0x11A3B | 2 << 24,0x11A47 | 2 << 24,0x11A51 | 2 << 24,0x11A59 | 2 << 24,0x11A8A | 2 << 24,
    0x11A98 | 2 << 24,0x11C30 | 2 << 24,0x11C38 | 2 << 24,0x11C3F | 2 << 24,0x11C92 | 2 << 24,0x11CAA | 2 << 24,0x11CB2 | 2 << 24,0x11CB5 | 2 << 24,
    0x11D31 | 2 << 24,0x11D3A | 2 << 24,0x11D3C | 2 << 24,0x11D3F | 2 << 24,0x11D47 | 2 << 24,0x11D90 | 2 << 24,0x11D95 | 2 << 24,0x11D97 | 2 << 24,
    0x11EF3 | 2 << 24,0x11F00 | 2 << 24,0x11F36 | 2 << 24,0x11F40 | 2 << 24,0x11F42 | 2 << 24,0x13430 | 1 << 24,0x13440 | 2 << 24,0x13447 | 2 << 24,
    0x16AF0 | 2 << 24,0x16B30 | 2 << 24,0x16F4F | 2 << 24,0x16F8F | 2 << 24,0x16FE4 | 2 << 24,0x1BC9D | 2 << 24,0x1BCA0 | 1 << 24,0x1CF00 | 2 << 24,
    0x1CF30 | 2 << 24,0x1D167 | 2 << 24,0x1D173 | 1 << 24,0x1D17B | 2 << 24,0x1D185 | 2 << 24,0x1D1AA | 2 << 24,0x1D242 | 2 << 24,0x1DA00 | 2 << 24,
    0x1DA3B | 2 << 24,0x1DA75 | 2 << 24,0x1DA84 | 2 << 24,0x1DA9B | 2 << 24,0x1DAA1 | 2 << 24,0x1E000 | 2 << 24,0x1E008 | 2 << 24,0x1E01B | 2 << 24,
    0x1E023 | 2 << 24,0x1E026 | 2 << 24,0x1E08F | 2 << 24,0x1E130 | 2 << 24,0x1E2AE | 2 << 24,0x1E2EC | 2 << 24,0x1E4EC | 2 << 24,0x1E800 | 3 << 24,
    0x1E8C7 | 3 << 24,0x1E8D0 | 2 << 24,0x1E900 | 3 << 24,0x1E944 | 2 << 24,0x1E94B | 3 << 24,0x1E950 | 3 << 24,0x1E95E | 3 << 24,0x1EC71 | 3 << 24,
    0x1ED01 | 3 << 24,0x1EE00 | 3 << 24,0x1EE05 | 3 << 24,0x1EE21 | 3 << 24,0x1EE24 | 3 << 24,0x1EE27 | 3 << 24,0x1EE29 | 3 << 24,0x1EE34 | 3 << 24,
    0x1EE39 | 3 << 24,0x1EE3B | 3 << 24,0x1EE42 | 3 << 24,0x1EE47 | 3 << 24,0x1EE49 | 3 << 24,0x1EE4B | 3 << 24,0x1EE4D | 3 << 24,0x1EE51 | 3 << 24,
    0x1EE54 | 3 << 24,0x1EE57 | 3 << 24,0x1EE59 | 3 << 24,0x1EE5B | 3 << 24,0x1EE5D | 3 << 24,0x1EE5F | 3 << 24,0x1EE61 | 3 << 24,0x1EE64 | 3 << 24,
    0x1EE67 | 3 << 24,0x1EE6C | 3 << 24,0x1EE74 | 3 << 24,0x1EE79 | 3 << 24,0x1EE7E | 3 << 24,0x1EE80 | 3 << 24,0x1EE8B | 3 << 24,0x1EEA1 | 3 << 24,
    0x1EEA5 | 3 << 24,0x1EEAB | 3 << 24,0xE0001 | 1 << 24,0xE0020 | 1 << 24,0xE0100 | 2 << 24,
};
const uint16_t characterRangeSpans[] = {
    32,33,1,112,7,45,1,1,1,2,1,2,
    1,1,27,6,6,1,1,1,11,1,1,46,
    21,10,5,1,101,7,1,6,2,2,4,2,
    20,1,1,1,30,27,89,11,1,43,9,2,
    1,1,24,4,1,9,1,3,1,5,15,25,
    3,1,11,31,2,8,42,24,1,32,1,1,
    8,1,7,2,1,1,4,1,2,1,2,1,
    2,2,3,1,2,1,2,1,5,2,1,2,
    6,1,1,1,4,1,2,2,1,1,1,1,
    1,1,3,3,4,2,2,1,1,1,1,2,
    2,2,2,4,1,2,1,1,3,1,1,7,
    8,1,9,7,2,1,1,1,14,5,2,11,
    36,1,4,6,2,2,2,3,4,1,2,1,
    1,3,3,2,2,2,2,7,1,11,1,3,
    1,1,2,1,3,2,1,3,2,1,1,7,
    1,1,8,10,1,31,4,1,5,1,1,9,
    2,4,2,3,1,2,1,3,8,2,3,13,
    7,1,1,2,64,5,5,5,10,33,3,1,
    32,4,2,4,10,2,2,1,1,1,2,1,
    2,18,1,8,11,3,1,4,2,1,6,2,
    2,1,1,1,1,3,2,2,1,2,1,1,
    1,1,1,1,10,13,5,1,2,2,125,363,
    64,54,13,16,16,5,135,1,3,1,1,5,
    6,1,44,2,1,23,72,9,19,2,33,26,
    1,56,20,47,3,2,4,4,3,29,3,1,
    9,9,64,37,2,12,54,22,27,26,4,7,
    73,51,51,42,4,10,31,42,2,1,2,3,
    40,22,11,9,18,4,4,28,23,1,15,1,
    2,3,4,2,1,1,1,3,5,8,1,2,
    9,4,1,3,1,2,1,1,1,8,2,2,
    1,7,5,8,3,1,1,6,1,2,2,4,
    2,2,2,8,1,2,1,1,6,1,3,4,
    5,9,2,2,1,1,4,2,1,10,6,4,
    1,6,3,13,2,7,6,1,22,7,2,2,
    6,1,2,7,1,2,1,1,2,2,5,1,
    1,16,1,15,5,7,1,4,1,2,4,46,
    23,3,8,8,7,4,3,55,50,1,1,5,
    15,7,17,7,2,5,1,7,1,4,4,197,
    9,7,68,7,1,10,2,68,61,4,27,2,
    1,1,10,4,1,1,1,1,1,1,3,2,
    1,1,1,1,1,1,2,1,4,7,4,4,
    1,10,17,3,5,17,1,96,240,
};
const int characterRangeCount = 501;
// clang-format on
