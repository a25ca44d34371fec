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
