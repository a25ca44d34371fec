#include "platform/files.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr int maxFiles = 8;
std::FILE* openFiles[maxFiles] = {};
std::string folder;

bool exists(const std::string& path) {
  return access(path.c_str(), R_OK) == 0;
}

// The installed data folder: <prefix>/share/larkcard beside <prefix>/bin.
std::string installedFolder() {
  char exe[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return LARK_DATA_DIR;
  std::string path(exe, static_cast<size_t>(n));
  path.erase(path.rfind('/'));
  const std::string beside = path + "/../share/larkcard";
  return exists(beside) ? beside : LARK_DATA_DIR;
}

std::FILE* fileOf(int handle) {
  return handle >= 0 && handle < maxFiles ? openFiles[handle] : nullptr;
}

}  // namespace

void chooseDataFolder(const char* probe) {
  folder.clear();
  if (!probe || exists(probe)) return;
  // Installed beside the program, installed where the build put it, or (for
  // a card run from its build tree) the source tree's own files.
  for (const std::string& candidate : {installedFolder(), std::string(LARK_DATA_DIR),
                                       std::string(LARK_SOURCE_ASSETS)})
    if (exists(candidate + "/" + probe)) {
      folder = candidate;
      return;
    }
}

std::string dataFolder() {
  return folder;
}

void closeAllFiles() {
  for (int h = 0; h < maxFiles; ++h) closeFile(h);
}

int openFile(const char* name) {
  std::string path = name;
  if (!folder.empty() && path.find('/') == std::string::npos) path = folder + "/" + path;
  for (int h = 0; h < maxFiles; ++h) {
    if (openFiles[h]) continue;
    openFiles[h] = std::fopen(path.c_str(), "rb");
    return openFiles[h] ? h : -1;
  }
  return -1;
}

long fileLength(int handle) {
  std::FILE* f = fileOf(handle);
  if (!f) return 0;
  const long here = std::ftell(f);
  std::fseek(f, 0, SEEK_END);
  const long length = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  return length < 0 ? 0 : length;
}

void seekFile(int handle, long offset) {
  if (std::FILE* f = fileOf(handle)) std::fseek(f, offset < 0 ? 0 : offset, SEEK_SET);
}

long readFile(int handle, uint8_t* dest, long count) {
  std::FILE* f = fileOf(handle);
  if (!f || count <= 0) return 0;
  return static_cast<long>(std::fread(dest, 1, static_cast<size_t>(count), f));
}

void closeFile(int handle) {
  if (std::FILE* f = fileOf(handle)) std::fclose(f);
  if (handle >= 0 && handle < maxFiles) openFiles[handle] = nullptr;
}

ImageLoadResult loadImageFile(const char* name, uint8_t* dest, long capacity) {
  const int h = openFile(name);
  if (h < 0) return {ImageLoad::missing, 0};
  uint8_t header[7] = {};
  const long got = readFile(h, header, 7);
  const long length = header[5] | (header[6] << 8);
  ImageLoadResult result{ImageLoad::ok, length};
  if (got < 7)
    result.status = ImageLoad::truncated;
  else if (length > capacity)
    result.status = ImageLoad::tooLong;
  else if (readFile(h, dest, length) < length)
    result.status = ImageLoad::truncated;
  closeFile(h);
  return result;
}
