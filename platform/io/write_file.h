// write_file.h - the one way a program writes a file: into a temporary file
// beside the target, every write checked, flushed, synced and closed, and
// only then renamed over the target. On any failure the temporary file goes
// and the target stays as it was. A target that exists and is not a regular
// file (a folder, a device, a pipe, a socket) is refused, never replaced.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// A file being written. file is the temporary file's stream: a writer that
// seeks (a WAV header filled in at the end) may use it directly and report
// its own failures with outputFailed.
struct OutputFile {
  std::FILE* file = nullptr;
  std::string path;       // the target, as given
  std::string temporary;  // beside the target, "" once committed or abandoned
  int error = 0;          // errno of the first failure; 0 while all went well
  bool refused = false;   // the target is not a regular file
};

// Starts writing path. False with a one-line error ("cannot write PATH: it is
// a folder") when the target cannot be replaced or the folder takes no file.
bool outputOpen(OutputFile& out, const std::string& path, std::string& error);
// Writes bytes; false (and remembered) once a write has failed.
bool outputWrite(OutputFile& out, const void* bytes, size_t count);
bool outputWrite(OutputFile& out, std::string_view bytes);
// A failure found by a writer of its own (errno as it stands when 0).
void outputFailed(OutputFile& out, int error = 0);
// Flushes, syncs and closes the temporary file and renames it over the
// target. False with "cannot write PATH: REASON" when anything failed; the
// temporary file is gone either way.
bool outputCommit(OutputFile& out, std::string& error);
// Gives the file up: the temporary file goes, the target stays as it was.
void outputAbandon(OutputFile& out);
bool outputIsOpen(const OutputFile& out);

// The whole of bytes as the file path.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error);

// Files that belong together (a card's three picture files): every one is
// written, or none is and the targets stay as they were.
struct FileToWrite {
  std::string path;
  std::string_view bytes;
};
bool writeFileSet(const std::vector<FileToWrite>& files, std::string& error);

// Removes every temporary file still being written; safe in a signal
// handler. SIGINT and SIGTERM at their default action run it on their own
// before the program ends.
void outputRemoveTemporaries();
// A temporary file written by other means (the video writer's), removed
// with the others until it is forgotten.
void outputKeepTemporary(const std::string& path);
void outputForgetTemporary(const std::string& path);
