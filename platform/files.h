// files.h - where the card's files are found: the current directory, or the
// bundled files installed beside the program when the current directory
// holds no palette file.
#pragma once

#include <string>

// Chooses the folder for plain file names: "" (the current directory) when
// probe exists here or is null, otherwise the installed data folder if it
// has probe.
void chooseDataFolder(const char* probe);
std::string dataFolder();
// Closes every file still open.
void closeAllFiles();
