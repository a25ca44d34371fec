#include "platform/io/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return S_ISREG(mode) ? "" : "not a regular file";
}

}  // namespace

std::string limitText(uint64_t limit) {
  if (limit >= (1u << 20) && limit % (1u << 20) == 0) return std::to_string(limit >> 20) + " MiB";
  if (limit >= (1u << 10) && limit % (1u << 10) == 0) return std::to_string(limit >> 10) + " KiB";
  return std::to_string(limit) + " bytes";
}

std::string notRegularKind(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return "";
  return kindOf(info.st_mode);
}

std::FILE* openFileForReading(const std::string& path, uint64_t limit, uint64_t& size,
                              std::string& error) {
  // Non-blocking, so that opening a pipe does not wait for a writer; the
  // kind is then taken from what was opened, not from a name that may change.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  std::string fault;
  if (fstat(fd, &info) != 0)
    fault = std::strerror(errno);
  else if (!S_ISREG(info.st_mode))
    fault = "it is " + kindOf(info.st_mode) + ", not a file";
  else if (static_cast<uint64_t>(info.st_size) > limit)
    fault = std::to_string(info.st_size) + " bytes, more than the " + limitText(limit) +
            " such a file may hold";
  std::FILE* file = nullptr;
  if (fault.empty()) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file = fdopen(fd, "rb");
    if (!file) fault = std::strerror(errno);
  }
  if (!file) {
    close(fd);
    error = path + ": " + fault;
    return nullptr;
  }
  size = static_cast<uint64_t>(info.st_size);
  return file;
}

bool readWholeFile(const std::string& path, uint64_t limit, std::string& bytes,
                   std::string& error) {
  uint64_t size = 0;
  std::FILE* file = openFileForReading(path, limit, size, error);
  if (!file) return false;
  bytes.clear();
  bytes.reserve(static_cast<size_t>(size));
  char chunk[65536];
  size_t got = 0;
  bool tooLong = false;
  while (!tooLong && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    tooLong = bytes.size() + got > limit;  // it grew while it was read
    if (!tooLong) bytes.append(chunk, got);
  }
  const bool failed = std::ferror(file) != 0;
  const int readErrno = errno;
  std::fclose(file);
  if (tooLong)
    error = path + ": more than the " + limitText(limit) + " such a file may hold";
  else if (failed)
    error = path + ": " + std::strerror(readErrno);
  return !tooLong && !failed;
}
