// last_handler.h - every program's main runs inside this: anything thrown
// that the program did not catch itself (a failed allocation, a library's
// error) ends it with one line and exit status 1, never with an abort.
#pragma once

// Runs body(argc, argv) and returns its status; a thrown error prints
// "PROGRAM: WHAT" to stderr and gives 1. Temporary files being written are
// removed first.
int runMain(const char* program, int (*body)(int argc, char** argv), int argc, char** argv);
