// unicode_tables.cpp - Unicode blocks and character classes for the text
// cells, made by tools/scripts/unicode_tables.py (do not edit) from Debian
// unicode-data: Blocks.txt, UnicodeData.txt, DerivedCoreProperties.txt.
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
    1,1,1,2,2,9,15,1,3,7,6,16,
    16,48,5,3,8,8,8,16,16,7,9,16,
    2670,260,14,361,468,34,309,262,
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
    ;
const int unicodeBlockCount = 188;

const uint32_t characterRangeStarts[] = {
    0x00000 | 0 << 24,0x0007F | 0 << 24,0x000AD | 1 << 24,0x00300 | 2 << 24,0x0034F | 1 << 24,0x00350 | 2 << 24,0x00483 | 2 << 24,0x00591 | 2 << 24,
    0x005BE | 3 << 24,0x005BF | 2 << 24,0x005C0 | 3 << 24,0x005C1 | 2 << 24,0x005C3 | 3 << 24,0x005C4 | 2 << 24,0x005C6 | 3 << 24,0x005C7 | 2 << 24,
    0x005D0 | 3 << 24,0x005EF | 3 << 24,0x00600 | 1 << 24,0x00608 | 3 << 24,0x0060B | 3 << 24,0x0060D | 3 << 24,0x00610 | 2 << 24,0x0061B | 3 << 24,
    0x0061C | 1 << 24,0x0061D | 3 << 24,0x0064B | 2 << 24,0x00660 | 3 << 24,0x0066B | 3 << 24,0x00670 | 2 << 24,0x00671 | 3 << 24,0x006D6 | 2 << 24,
    0x006DD | 1 << 24,0x006DF | 2 << 24,0x006E5 | 3 << 24,0x006E7 | 2 << 24,0x006EA | 2 << 24,0x006EE | 3 << 24,0x006FA | 3 << 24,0x0070F | 1 << 24,
    0x00710 | 3 << 24,0x00711 | 2 << 24,0x00712 | 3 << 24,0x00730 | 2 << 24,0x0074D | 3 << 24,0x007A6 | 2 << 24,0x007B1 | 3 << 24,0x007C0 | 3 << 24,
    0x007EB | 2 << 24,0x007F4 | 3 << 24,0x007FA | 3 << 24,0x007FD | 2 << 24,0x007FE | 3 << 24,0x00816 | 2 << 24,0x0081A | 3 << 24,0x0081B | 2 << 24,
    0x00824 | 3 << 24,0x00825 | 2 << 24,0x00828 | 3 << 24,0x00829 | 2 << 24,0x00830 | 3 << 24,0x00840 | 3 << 24,0x00859 | 2 << 24,0x0085E | 3 << 24,
    0x00860 | 3 << 24,0x00870 | 3 << 24,0x00890 | 1 << 24,0x00898 | 2 << 24,0x008A0 | 3 << 24,0x008CA | 2 << 24,0x008E2 | 1 << 24,0x008E3 | 2 << 24,
    0x0093A | 2 << 24,0x0093C | 2 << 24,0x00941 | 2 << 24,0x0094D | 2 << 24,0x00951 | 2 << 24,0x00962 | 2 << 24,0x00981 | 2 << 24,0x009BC | 2 << 24,
    0x009C1 | 2 << 24,0x009CD | 2 << 24,0x009E2 | 2 << 24,0x009FE | 2 << 24,0x00A01 | 2 << 24,0x00A3C | 2 << 24,0x00A41 | 2 << 24,0x00A47 | 2 << 24,
    0x00A4B | 2 << 24,0x00A51 | 2 << 24,0x00A70 | 2 << 24,0x00A75 | 2 << 24,0x00A81 | 2 << 24,0x00ABC | 2 << 24,0x00AC1 | 2 << 24,0x00AC7 | 2 << 24,
    0x00ACD | 2 << 24,0x00AE2 | 2 << 24,0x00AFA | 2 << 24,0x00B01 | 2 << 24,0x00B3C | 2 << 24,0x00B3F | 2 << 24,0x00B41 | 2 << 24,0x00B4D | 2 << 24,
    0x00B55 | 2 << 24,0x00B62 | 2 << 24,0x00B82 | 2 << 24,0x00BC0 | 2 << 24,0x00BCD | 2 << 24,0x00C00 | 2 << 24,0x00C04 | 2 << 24,0x00C3C | 2 << 24,
    0x00C3E | 2 << 24,0x00C46 | 2 << 24,0x00C4A | 2 << 24,0x00C55 | 2 << 24,0x00C62 | 2 << 24,0x00C81 | 2 << 24,0x00CBC | 2 << 24,0x00CBF | 2 << 24,
    0x00CC6 | 2 << 24,0x00CCC | 2 << 24,0x00CE2 | 2 << 24,0x00D00 | 2 << 24,0x00D3B | 2 << 24,0x00D41 | 2 << 24,0x00D4D | 2 << 24,0x00D62 | 2 << 24,
    0x00D81 | 2 << 24,0x00DCA | 2 << 24,0x00DD2 | 2 << 24,0x00DD6 | 2 << 24,0x00E31 | 2 << 24,0x00E34 | 2 << 24,0x00E47 | 2 << 24,0x00EB1 | 2 << 24,
    0x00EB4 | 2 << 24,0x00EC8 | 2 << 24,0x00F18 | 2 << 24,0x00F35 | 2 << 24,0x00F37 | 2 << 24,0x00F39 | 2 << 24,0x00F71 | 2 << 24,0x00F80 | 2 << 24,
    0x00F86 | 2 << 24,0x00F8D | 2 << 24,0x00F99 | 2 << 24,0x00FC6 | 2 << 24,0x0102D | 2 << 24,0x01032 | 2 << 24,0x01039 | 2 << 24,0x0103D | 2 << 24,
    0x01058 | 2 << 24,0x0105E | 2 << 24,0x01071 | 2 << 24,0x01082 | 2 << 24,0x01085 | 2 << 24,0x0108D | 2 << 24,0x0109D | 2 << 24,0x0115F | 1 << 24,
    0x0135D | 2 << 24,0x01712 | 2 << 24,0x01732 | 2 << 24,0x01752 | 2 << 24,0x01772 | 2 << 24,0x017B4 | 1 << 24,0x017B7 | 2 << 24,0x017C6 | 2 << 24,
    0x017C9 | 2 << 24,0x017DD | 2 << 24,0x0180B | 1 << 24,0x01885 | 2 << 24,0x018A9 | 2 << 24,0x01920 | 2 << 24,0x01927 | 2 << 24,0x01932 | 2 << 24,
    0x01939 | 2 << 24,0x01A17 | 2 << 24,0x01A1B | 2 << 24,0x01A56 | 2 << 24,0x01A58 | 2 << 24,0x01A60 | 2 << 24,0x01A62 | 2 << 24,0x01A65 | 2 << 24,
    0x01A73 | 2 << 24,0x01A7F | 2 << 24,0x01AB0 | 2 << 24,0x01B00 | 2 << 24,0x01B34 | 2 << 24,0x01B36 | 2 << 24,0x01B3C | 2 << 24,0x01B42 | 2 << 24,
    0x01B6B | 2 << 24,0x01B80 | 2 << 24,0x01BA2 | 2 << 24,0x01BA8 | 2 << 24,0x01BAB | 2 << 24,0x01BE6 | 2 << 24,0x01BE8 | 2 << 24,0x01BED | 2 << 24,
    0x01BEF | 2 << 24,0x01C2C | 2 << 24,0x01C36 | 2 << 24,0x01CD0 | 2 << 24,0x01CD4 | 2 << 24,0x01CE2 | 2 << 24,0x01CED | 2 << 24,0x01CF4 | 2 << 24,
    0x01CF8 | 2 << 24,0x01DC0 | 2 << 24,0x0200B | 1 << 24,0x0202A | 1 << 24,0x02060 | 1 << 24,0x02066 | 1 << 24,0x020D0 | 2 << 24,0x02CEF | 2 << 24,
    0x02D7F | 2 << 24,0x02DE0 | 2 << 24,0x0302A | 2 << 24,0x03099 | 2 << 24,0x03164 | 1 << 24,0x0A66F | 2 << 24,0x0A674 | 2 << 24,0x0A69E | 2 << 24,
    0x0A6F0 | 2 << 24,0x0A802 | 2 << 24,0x0A806 | 2 << 24,0x0A80B | 2 << 24,0x0A825 | 2 << 24,0x0A82C | 2 << 24,0x0A8C4 | 2 << 24,0x0A8E0 | 2 << 24,
    0x0A8FF | 2 << 24,0x0A926 | 2 << 24,0x0A947 | 2 << 24,0x0A980 | 2 << 24,0x0A9B3 | 2 << 24,0x0A9B6 | 2 << 24,0x0A9BC | 2 << 24,0x0A9E5 | 2 << 24,
    0x0AA29 | 2 << 24,0x0AA31 | 2 << 24,0x0AA35 | 2 << 24,0x0AA43 | 2 << 24,0x0AA4C | 2 << 24,0x0AA7C | 2 << 24,0x0AAB0 | 2 << 24,0x0AAB2 | 2 << 24,
    0x0AAB7 | 2 << 24,0x0AABE | 2 << 24,0x0AAC1 | 2 << 24,0x0AAEC | 2 << 24,0x0AAF6 | 2 << 24,0x0ABE5 | 2 << 24,0x0ABE8 | 2 << 24,0x0ABED | 2 << 24,
    0x0FB1D | 3 << 24,0x0FB1E | 2 << 24,0x0FB1F | 3 << 24,0x0FB2A | 3 << 24,0x0FB38 | 3 << 24,0x0FB3E | 3 << 24,0x0FB40 | 3 << 24,0x0FB43 | 3 << 24,
    0x0FB46 | 3 << 24,0x0FBD3 | 3 << 24,0x0FD50 | 3 << 24,0x0FD92 | 3 << 24,0x0FDF0 | 3 << 24,0x0FE00 | 1 << 24,0x0FE20 | 2 << 24,0x0FE70 | 3 << 24,
    0x0FE76 | 3 << 24,0x0FEFF | 1 << 24,0x0FFA0 | 1 << 24,0x0FFF9 | 1 << 24,0x1F3FB | 1 << 24,
};
const uint16_t characterRangeSpans[] = {
    32,33,1,79,1,32,7,45,1,1,1,2,
    1,2,1,1,27,6,6,1,1,1,11,1,
    1,46,21,10,5,1,101,7,1,6,2,2,
    4,2,20,1,1,1,30,27,89,11,1,43,
    9,2,1,1,24,4,1,9,1,3,1,5,
    15,25,3,1,11,31,2,8,42,24,1,32,
    1,1,8,1,7,2,1,1,4,1,2,1,
    2,1,2,2,3,1,2,1,2,1,5,2,
    1,2,6,1,1,1,4,1,2,2,1,1,
    1,1,1,1,3,3,4,2,2,1,1,1,
    1,2,2,2,2,4,1,2,1,1,3,1,
    1,7,8,1,9,7,2,1,1,1,14,5,
    2,11,36,1,4,6,2,2,2,3,4,1,
    2,1,1,2,3,3,2,2,2,2,7,1,
    11,1,5,2,1,3,2,1,3,2,1,1,
    7,1,1,8,10,1,31,4,1,5,1,1,
    9,2,4,2,3,1,2,1,3,8,2,3,
    13,7,1,1,2,64,5,5,5,10,33,3,
    1,32,4,2,1,4,10,2,2,1,1,1,
    2,1,2,18,1,8,11,3,1,4,2,1,
    6,2,2,1,1,1,1,3,2,2,1,2,
    1,1,1,1,1,1,10,13,5,1,2,2,
    125,363,64,54,13,16,16,5,135,1,1,3,
    5,
};
const int characterRangeCount = 277;
// clang-format on
