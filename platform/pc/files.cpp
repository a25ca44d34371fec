/*
 * Gives callers small numbered handles on files, whether their bytes lie on disk or in memory.
 * chooseDataFolder settles where plain names are looked for, filePath applies that choice at each
 * open, and openFile puts what it finds into the first free slot of a fixed table. Lengths, seeks
 * and reads then go through the handle, and one that is out of range or closed acts like an empty
 * file. The folder, slots and memory files are shared by the whole process.
 */
#include "platform/pc/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>

#include "platform/platform.h"
#include "platform/start.h"

namespace {

// An open file: on disk, or a memory file with the read position.
struct OpenFile {
  // At most one of disk and memory is set; both null means the slot is free. The slot owns the
  // stream until closeFile.
  std::FILE* disk = nullptr;
  std::shared_ptr<const std::string> memory;
  // Counts for memory files only; for a disk file the stream keeps its own position and this just
  // holds the last seek.
  long position = 0;
  bool isOpen() const { return disk || memory; }
};

constexpr int maxFiles = 8;
OpenFile openFiles[maxFiles];
std::string folder;
std::map<std::string, std::shared_ptr<const std::string>> memoryFiles;
long memoryFileChanges = 0;

// Also true for a readable folder, which installedFolder relies on.
bool exists(const std::string& path) {
  return access(path.c_str(), R_OK) == 0;
}

// The installed data folder: the nearest share/larkcard above the program,
// <prefix>/share/larkcard beside <prefix>/bin (the build tree keeps a copy
// the same way, <build>/share/larkcard, for its programs in their folders).
std::string installedFolder() {
  char exe[PATH_MAX] = {};
  // readlink adds no terminating zero, so the path is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return LARK_DATA_DIR;
  std::string path(exe, static_cast<size_t>(n));
  // Climbs one folder per pass. For /opt/bin/larkcard the first pass leaves /opt/bin and tries
  // /opt/share/larkcard; the next leaves /opt and tries /share/larkcard; then the only slash is at
  // 0 and the loop ends.
  for (size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0;
       slash = path.rfind('/')) {
    path.erase(slash);  // the folder holding what was there
    const size_t up = path.rfind('/');
    if (up == std::string::npos) break;
    const std::string candidate = path.substr(0, up) + "/share/larkcard";
    if (exists(candidate)) return candidate;
  }
  return LARK_DATA_DIR;
}

OpenFile* fileOf(int handle) {
  if (handle < 0 || handle >= maxFiles || !openFiles[handle].isOpen()) return nullptr;
  return &openFiles[handle];
}

// Measures by seeking to the end, then puts the read position back so a following read is not
// affected.
long diskLength(std::FILE* f) {
  const long here = std::ftell(f);
  std::fseek(f, 0, SEEK_END);
  const long length = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  return length < 0 ? 0 : length;
}

// Only regular files are read: a pipe in a file's place would make the open
// wait for a writer, a device or a folder has no length to read.
std::FILE* openRegularFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  // The type is checked on the open descriptor, not the path, so the file tested is the one read.
  // fdopen hands the descriptor to the stream; it is closed by hand only when there is no stream.
  std::FILE* f = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? fdopen(fd, "rb") : nullptr;
  if (!f) close(fd);
  return f;
}

}  // namespace

// The probe is needed because installedFolder tests only that its folder exists, not what it
// holds. An empty result means neither place has the file.
std::string bundledFolder(const char* probe) {
  // Installed beside the program (or kept so in the build tree), or
  // installed where the build put it.
  for (const std::string& candidate : {installedFolder(), std::string(LARK_DATA_DIR)})
    if (exists(candidate + "/" + probe)) return candidate;
  return "";
}

void chooseDataFolder(const char* probe) {
  folder.clear();
  if (probe && !exists(probe)) folder = bundledFolder(probe);
}

std::string dataFolder() {
  return folder;
}

void closeAllFiles() {
  for (int h = 0; h < maxFiles; ++h) closeFile(h);
}

void putMemoryFile(const std::string& name, std::string_view bytes) {
  // A new string is made instead of changing the old one: open slots share ownership of the old
  // bytes and go on reading them.
  memoryFiles[name] = std::make_shared<const std::string>(bytes);
  ++memoryFileChanges;
}

void removeMemoryFile(const std::string& name) {
  memoryFiles.erase(name);
  // Counted even when no such name was held: a reader may reload for nothing but never keeps stale
  // bytes.
  ++memoryFileChanges;
}

void clearMemoryFiles() {
  memoryFiles.clear();
  ++memoryFileChanges;
}

long memoryFilesChanged() {
  return memoryFileChanges;
}

std::string filePath(const char* name) {
  const std::string path = name;
  if (folder.empty() || path.find('/') != std::string::npos) return path;
  const bool picture = std::find(std::begin(pictureFileNames), std::end(pictureFileNames), path) !=
                       std::end(pictureFileNames);
  return !picture && exists(path) ? path : folder + "/" + path;
}

// Returns a handle from 0 to 7, or -1 when the file cannot be opened or all slots are taken.
// Memory files are looked up by the name as given, before any folder is added.
int openFile(const char* name) {
  const auto memory = memoryFiles.find(name);
  const std::string path = filePath(name);
  for (int h = 0; h < maxFiles; ++h) {
    OpenFile& slot = openFiles[h];
    if (slot.isOpen()) continue;
    slot.position = 0;
    if (memory != memoryFiles.end())
      slot.memory = memory->second;
    else
      slot.disk = openRegularFile(path);
    // A failed open leaves both pointers null, so the slot stays free.
    return slot.isOpen() ? h : -1;
  }
  return -1;
}

long fileLength(int handle) {
  const OpenFile* f = fileOf(handle);
  if (!f) return 0;
  return f->memory ? static_cast<long>(f->memory->size()) : diskLength(f->disk);
}

void seekFile(int handle, long offset) {
  OpenFile* f = fileOf(handle);
  if (!f) return;
  // Seeking past the end is allowed; a memory file then simply reads 0 bytes.
  f->position = std::max(offset, 0L);
  if (f->disk) std::fseek(f->disk, f->position, SEEK_SET);
}

long readFile(int handle, uint8_t* dest, long count) {
  OpenFile* f = fileOf(handle);
  if (!f || count <= 0) return 0;
  if (f->disk) return static_cast<long>(std::fread(dest, 1, static_cast<size_t>(count), f->disk));
  const long size = static_cast<long>(f->memory->size());
  // With size 10 and position 12, the -2 left is raised to 0. The clamp needs count above 0, which
  // the first check ensures.
  const long got = std::clamp(size - f->position, 0L, count);
  if (got > 0) std::memcpy(dest, f->memory->data() + f->position, static_cast<size_t>(got));
  f->position += got;
  return got;
}

void closeFile(int handle) {
  OpenFile* f = fileOf(handle);
  if (!f) return;
  if (f->disk) std::fclose(f->disk);
  *f = OpenFile{};
}

// Reads a 7-byte header, then the image bytes it announces. tooLong leaves dest untouched, while
// truncated may have filled part of it and still reports the announced length.
ImageLoadResult loadImageFile(const char* name, uint8_t* dest, long capacity) {
  const int h = openFile(name);
  if (h < 0) return {ImageLoad::missing, 0};
  uint8_t header[7] = {};
  const long got = readFile(h, header, 7);
  // Low byte first: 34h, 12h gives 1234h, or 4660, and the largest length is 65535. After a short
  // read this is replaced by the noHeader result.
  const long length = header[5] | (header[6] << 8);
  ImageLoadResult result{ImageLoad::ok, length};
  if (got < 7)
    result = {ImageLoad::noHeader, got};
  else if (length > capacity)
    result.status = ImageLoad::tooLong;
  else if (readFile(h, dest, length) < length)
    result.status = ImageLoad::truncated;
  closeFile(h);
  return result;
}
