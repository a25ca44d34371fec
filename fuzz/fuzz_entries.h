// fuzz_entries.h - what each fuzz target does with one input. The libFuzzer
// programs and the regression test of the test suite call the same
// functions, so an input that once went wrong is replayed the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The bytes as a module file: loaded as the sound-effects module by
// initSound and then as the song, a few hundred music events played, the
// file cut to half its length and then removed while it plays. Returns
// whether the song tables were consistent after every event.
bool fuzzModule(const uint8_t* data, size_t size);

// The bytes split into image.pal, screenh.dat and screenl.dat
// (fuzzPictureSplit) and the silent card run on them for a second of virtual
// time. Returns whether the card either ran to its end or stopped with a
// line that names one of the three files; message gets that line ("" when
// the card ran to its end).
bool fuzzPicture(const uint8_t* data, size_t size, std::string* message = nullptr);

// The bytes as one held pattern: every row decoded and stepped over, then
// played through the sequencer with 100 ready instruments. Returns whether
// the song tables stayed consistent.
bool fuzzRows(const uint8_t* data, size_t size);

// The bytes as a greeting.txt, through the greeting parser's public entry.
// Returns whether it either gave 1 to 99 lines or refused with one line
// naming the file.
bool fuzzGreeting(const uint8_t* data, size_t size);

// The bytes split into a card folder (fuzzFolderSplit): image.pal,
// screenh.dat, screenl.dat, adlib.s3m, effects.s3m and greeting.txt. The
// folder is read as larkpack reads it (the card's own start, the modules'
// check, the page filled) and the card with its music runs on it for a
// second of virtual time. Returns whether the card ran to its end or
// stopped with one line naming one of its files, every module fault was one
// line naming its module, and the page took the files.
bool fuzzFolder(const uint8_t* data, size_t size);

// The bytes as a picture file read by larkconvert's reader, with a budget
// of fuzzPhotoBudget pixels. Returns whether it either refused with one
// line naming the file, or reported a size within the budget and then
// handed every row once, top first.
constexpr uint64_t fuzzPhotoBudget = 1u << 20;
bool fuzzPhoto(const uint8_t* data, size_t size);

// Card folder input layout: five 16-bit little-endian lengths (image.pal,
// screenh.dat, screenl.dat, adlib.s3m, effects.s3m), then the files' bytes
// one after another; greeting.txt takes what is left.
constexpr int folderFileCount = 6;
extern const char* const folderFileNames[folderFileCount];
struct FolderFiles {
  std::string bytes[folderFileCount];
};
FolderFiles fuzzFolderSplit(const uint8_t* data, size_t size);
std::string fuzzFolderJoin(const FolderFiles& files);

// What every part of the engine relies on between two ticks: positions
// inside the orders, the held pattern and the instrument table, counts
// within the tables, no negative counter; a loaded module has a speed.
bool songTablesConsistent();

// Picture input layout: a 16-bit little-endian length of image.pal, one of
// screenh.dat, then the files' bytes one after another (screenl.dat takes
// what is left). Lengths beyond the input are cut to what there is.
struct PictureFiles {
  std::string palette, upper, lower;
};
PictureFiles fuzzPictureSplit(const uint8_t* data, size_t size);
std::string fuzzPictureJoin(const PictureFiles& files);
