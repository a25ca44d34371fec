// files.h - where the card's files are found: the current directory, or the
// bundled files installed beside the program when the current directory
// holds no palette file.
#pragma once

#include <string>
#include <string_view>

// Chooses the folder for plain file names: "" (the current directory) when
// probe exists here or is null, otherwise the installed data folder if it
// has probe.
void chooseDataFolder(const char* probe);
std::string dataFolder();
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
