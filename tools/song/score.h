// score.h - the text score the card's music is written in, and its compiler
// to a module record.
//
// A score is read line by line; a word starting with '#' begins a comment
// to the end of the line. Statements:
//
//   title "TEXT"             song name, at most 27 characters
//   speed N                  initial ticks per row, 1-255 (default 6)
//   tempo N                  initial tempo, 32-255 (default 125)
//   bar N                    rows per bar, 1-64 (default 16); every '|' checks it
//   bank                     this score is an instrument bank: no music, and
//                            its order list is the end marker so it never plays
//   effects "FILE"           the bank whose instruments the player copies to
//                            numbers 71 onwards; the song may name them
//   instrument NAME ["TEXT"] ... end    an AdLib melody instrument (below)
//   channel N NAME [INSTR]   channel N (0-8) is the track NAME, playing
//                            instrument INSTR unless a note names another
//   section NAME ... end     a stretch of music: lines "TRACK: tokens"
//   order NAME...            the sections in playing order; the song then
//                            jumps back to the first and plays forever
//
// Instrument block lines (every operator is a sine; the chip's waveform
// select is never used):
//
//   mod  mult=M tl=T ar=A dr=D sl=S rr=R [ksl=K] [eg] [vib] [am] [ksr]
//   car  (the same fields, for the carrier)
//   feedback F               modulator self-feedback 0-7
//   connection fm|add        modulator into carrier, or both heard
//   volume V                 default volume 0-64
//   c2spd N                  middle-C rate (default 8363)
//
// Track tokens, one cell each, in this fixed order of parts:
//
//   HEAD[:ROWS][vVOL][@INSTR][=CMD][~CMD[+K]]
//
//   HEAD   a note C-4, C#4, Db4 (octave 0-7), '-' (nothing new: the sounding
//          note goes on) or 'off' (note off)
//   ROWS   how many rows the cell lasts (default 1)
//   vVOL   volume 0-64 on the cell's first row
//   @INSTR instrument for this note and the rest of the section's track
//   =CMD   command on the cell's first row
//   ~CMD+K command on every row of the cell from its row K (default 0)
//   '|'    bar line: the bar just ended must hold exactly 'bar' rows (a
//          line may also open with one, which closes nothing)
//
// A command is a letter and two hexadecimal digits: D (volume slide), E, F
// (portamento down and up), H (vibrato), K (vibrato and volume slide), SCx
// (note cut at tick x), SDx (note delay). The track "ctl" holds song-wide
// commands instead of notes: tokens '-[:ROWS]' or 'CMD[,CMD...][:ROWS]' with
// A (speed), T (tempo), SB0 / SBx (pattern loop start / play x more times)
// and SEx (play the row x more times). The compiler puts each on a free
// command slot of a declared channel, and the song's last row gets the jump
// back to order 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/song/s3m_writer.h"

struct ScoreError {
  std::string file;
  int line = 0;  // 1-based; 0 when no line applies
  std::string message;
};

// "FILE:LINE: message"
std::string formatScoreError(const ScoreError& error);

struct CompiledScore {
  SongModule module;
  std::string channelNames[playedChannels];  // empty for unused channels
  bool bank = false;
};

// compileScore - compiles score text; fileName names it in errors and
// baseDir is where an "effects" file is looked up. Throws ScoreError.
CompiledScore compileScore(const std::string& text, const std::string& fileName,
                           const std::string& baseDir);

// A score is text a person writes: far less than this.
constexpr uint64_t scoreFileLimit = 1u << 20;
// Effects banks that name further banks, at most this deep.
constexpr size_t maxScoreNesting = 8;

// compileScoreFile - reads and compiles a score file (at most
// scoreFileLimit bytes, a regular file). Throws ScoreError, also for an
// effects bank that leads back to a score being compiled.
CompiledScore compileScoreFile(const std::string& path);

// notePeriodFor - the player's period of a note byte for an instrument's
// middle-C rate (scaledPeriod of music/s3m_layout.h).
long notePeriodFor(int note, unsigned c2spd);
