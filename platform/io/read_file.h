// read_file.h - the one way a program reads a file it is handed: only a
// regular file (a folder, device, pipe or socket is refused before anything
// is read, so nothing blocks and nothing runs without end), and never more
// than the limit its format allows, checked before any buffer is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Opens path for reading when it is a regular file of at most limit bytes.
// Null with a one-line error ("PATH: it is a folder, not a file", "PATH: No
// such file or directory", "PATH: 5000000 bytes, more than the 1 MiB such a
// file may hold") otherwise. size gets the file's length.
std::FILE* openFileForReading(const std::string& path, uint64_t limit, uint64_t& size,
                              std::string& error);
// The whole regular file at path, at most limit bytes; false with a one-line
// error as above, or when the file grows past the limit while it is read.
bool readWholeFile(const std::string& path, uint64_t limit, std::string& bytes, std::string& error);
// The limit as people say it: "1 MiB", "64 KiB", "600 bytes".
std::string limitText(uint64_t limit);
// What stands at path when it is not a regular file ("a folder", "a
// device", "a pipe", "a socket"); empty for a regular file or nothing.
std::string notRegularKind(const std::string& path);
