// song_file.h - what the player reads of a module file before the engine
// loads it: its title, and the faults that would leave it silent or cut.
#pragma once

#include <string>
#include <string_view>

struct SongFile {
  std::string title;    // the header's song name, may be empty
  std::string fault;    // why it cannot be played; empty when it can
  std::string warning;  // played all the same, but not as written
};

// Reads the module at path the way a tracker would check it: an S3M header,
// a first order that plays, instruments and patterns inside the file, at
// least one AdLib instrument among the song's. The engine itself loads
// whatever it is given; this only decides whether that is worth playing.
SongFile readSongFile(const std::string& path);

// Checks an effects module named on the command line: empty when it is an S3M.
std::string effectsFault(const std::string& path);

// What the card tells of its own module files (adlib.s3m when song, else
// effects.s3m): empty, not an S3M, cut short, no AdLib instruments, or for
// the song a first order that is the end marker. Empty when nothing is
// wrong. The card plays them all the same, as it always has.
std::string cardModuleFault(std::string_view bytes, const std::string& name, bool song);
