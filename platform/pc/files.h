// files.h - where the card's files are found: the current directory, or the
// bundled files installed beside the program when the current directory
// holds no palette file.
#pragma once

#include <string>
#include <string_view>

// The card's picture: its files come from one folder together.
inline constexpr const char* pictureFileNames[] = {"image.pal", "screenh.dat", "screenl.dat"};

// Chooses the folder for plain file names: "" (the current directory) when
// probe exists here or is null, otherwise the installed data folder if it
// has probe. The picture's files then all come from that folder; any other
// file is read from the current directory when it is there, so a folder
// holding only a greeting (or a greeting and a song) is the card's own
// picture with them.
void chooseDataFolder(const char* probe);
std::string dataFolder();
// Where openFile reads a file on disk.
std::string filePath(const char* name);
// Closes every file still open.
void closeAllFiles();

// Tests and fuzzing: files held in memory. openFile finds a memory file by
// the exact name it is given before it looks on disk; an open memory file
// keeps the bytes it had when opened, like a file on disk replaced meanwhile.
void putMemoryFile(const std::string& name, std::string_view bytes);
void removeMemoryFile(const std::string& name);
void clearMemoryFiles();
// Counts the changes to the memory files, so that what is read from them
// can be kept until they change.
long memoryFilesChanged();
