#include "platform/io/write_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// The temporary files in being, for a signal handler to remove: fixed
// slots, since a handler may not allocate. A slot is filled before it is
// marked used and unmarked before it is reused.
constexpr int slotCount = 32;
char slotPaths[slotCount][PATH_MAX];
std::atomic<bool> slotUsed[slotCount];

int keepTemporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < slotCount; ++i) {
    if (slotUsed[i].load()) continue;
    std::memcpy(slotPaths[i], path.c_str(), path.size() + 1);
    slotUsed[i].store(true);
    return i;
  }
  return -1;
}

void forgetTemporary(const std::string& path) {
  for (int i = 0; i < slotCount; ++i)
    if (slotUsed[i].load() && path == slotPaths[i]) slotUsed[i].store(false);
}

// A signal left at its default action removes the temporary files first,
// then ends the program as it would have.
void removeThenEnd(int signal) {
  outputRemoveTemporaries();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void guardSignals() {
  static bool guarded = false;
  if (guarded) return;
  guarded = true;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if (current.sa_handler != SIG_DFL) continue;  // the program takes it itself
    struct sigaction action {};
    action.sa_handler = removeThenEnd;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a write really replaces: a link is followed to its file, so the
// link stays a link.
std::string resolvedTarget(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

mode_t currentUmask() {
  const mode_t mask = umask(022);
  umask(mask);
  return mask;
}

bool fail(OutputFile& out, int error) {
  if (out.error == 0) out.error = error ? error : EIO;
  return false;
}

void syncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // the rename is kept across a crash; a folder that cannot sync is no fault
  close(fd);
}

std::string describe(const OutputFile& out) {
  return "cannot write " + out.path + ": " + std::strerror(out.error);
}

// Flushes, syncs and closes the temporary file; the rename is the caller's.
bool finishTemporary(OutputFile& out) {
  if (!out.file) return false;
  if (std::fflush(out.file) != 0) fail(out, errno);
  if (std::ferror(out.file)) fail(out, errno);
  if (out.error == 0 && fsync(fileno(out.file)) != 0 && errno != EINVAL) fail(out, errno);
  if (std::fclose(out.file) != 0) fail(out, errno);
  out.file = nullptr;
  return out.error == 0;
}

void removeTemporary(OutputFile& out) {
  if (out.file) std::fclose(out.file);
  out.file = nullptr;
  if (!out.temporary.empty()) {
    unlink(out.temporary.c_str());
    forgetTemporary(out.temporary);
  }
  out.temporary.clear();
}

}  // namespace

bool outputOpen(OutputFile& out, const std::string& path, std::string& error) {
  outputAbandon(out);
  out = OutputFile{};
  out.path = path;
  const std::string target = resolvedTarget(path);
  struct stat info {};
  // The owner always reads and writes what it wrote (the browser build's
  // umask reports every bit masked).
  mode_t mode = (0666 & ~currentUmask()) | S_IRUSR | S_IWUSR;
  if (stat(target.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      out.refused = true;
      error = "cannot write " + path + ": it is " + kindOf(info.st_mode);
      return false;
    }
    mode = info.st_mode & 07777;
  }
  std::string name = target + ".XXXXXX.part";
  const int fd = mkostemps(name.data(), 5, O_CLOEXEC);
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  guardSignals();
  keepTemporary(name);
  out.temporary = name;
  fchmod(fd, mode);
  out.file = fdopen(fd, "wb");
  if (!out.file) {
    fail(out, errno);
    close(fd);
    error = describe(out);
    removeTemporary(out);
    return false;
  }
  return true;
}

bool outputWrite(OutputFile& out, const void* bytes, size_t count) {
  if (!out.file || out.error) return false;
  if (count > 0 && std::fwrite(bytes, 1, count, out.file) != count) return fail(out, errno);
  return true;
}

bool outputWrite(OutputFile& out, std::string_view bytes) {
  return outputWrite(out, bytes.data(), bytes.size());
}

void outputFailed(OutputFile& out, int error) {
  fail(out, error ? error : errno);
}

bool outputIsOpen(const OutputFile& out) {
  return out.file != nullptr;
}

bool outputCommit(OutputFile& out, std::string& error) {
  if (out.temporary.empty()) {
    error = "cannot write " + out.path + ": it was not opened";
    return false;
  }
  bool ok = finishTemporary(out);
  const std::string target = resolvedTarget(out.path);
  // The target may have been replaced by a folder or a device meanwhile:
  // rename would take a folder's place only if empty, never a device's.
  struct stat info {};
  if (ok && stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    error = "cannot write " + out.path + ": it is " + kindOf(info.st_mode);
    removeTemporary(out);
    return false;
  }
  if (ok && rename(out.temporary.c_str(), target.c_str()) != 0) ok = fail(out, errno);
  if (!ok) {
    error = describe(out);
    removeTemporary(out);
    return false;
  }
  forgetTemporary(out.temporary);
  out.temporary.clear();
  syncFolder(folderOf(target));
  return true;
}

void outputAbandon(OutputFile& out) {
  removeTemporary(out);
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
  OutputFile out;
  if (!outputOpen(out, path, error)) return false;
  outputWrite(out, bytes);
  return outputCommit(out, error);
}

bool writeFileSet(const std::vector<FileToWrite>& files, std::string& error) {
  std::vector<OutputFile> outs(files.size());
  const auto abandonAll = [&outs] {
    for (OutputFile& out : outs) outputAbandon(out);
  };
  // Every file whole in its temporary file before any target is touched.
  for (size_t i = 0; i < files.size(); ++i) {
    OutputFile& out = outs[i];
    if (!outputOpen(out, files[i].path, error)) return abandonAll(), false;
    outputWrite(out, files[i].bytes);
    if (!finishTemporary(out)) {
      error = describe(out);
      return abandonAll(), false;
    }
  }
  // The targets that exist keep a second name until every rename has
  // succeeded, so that a failed rename can put the earlier ones back.
  struct Step {
    std::string target, backup;
    bool existed = false, replaced = false;
  };
  std::vector<Step> steps(files.size());
  const auto undo = [&] {
    for (Step& step : steps) {
      if (step.replaced && !step.backup.empty())
        rename(step.backup.c_str(), step.target.c_str());
      else if (step.replaced && !step.existed)
        unlink(step.target.c_str());
      else if (!step.backup.empty())
        unlink(step.backup.c_str());
      forgetTemporary(step.backup);
    }
    abandonAll();
  };
  for (size_t i = 0; i < files.size(); ++i) {
    Step& step = steps[i];
    step.target = resolvedTarget(outs[i].path);
    struct stat info {};
    step.existed = stat(step.target.c_str(), &info) == 0;
    if (step.existed) {
      step.backup = outs[i].temporary + ".old";
      keepTemporary(step.backup);
      if (link(step.target.c_str(), step.backup.c_str()) != 0) {
        forgetTemporary(step.backup);
        step.backup.clear();  // a folder without hard links: no way back, as a plain write
      }
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (rename(outs[i].temporary.c_str(), steps[i].target.c_str()) != 0) {
      fail(outs[i], errno);
      error = describe(outs[i]);
      undo();
      return false;
    }
    steps[i].replaced = true;
    forgetTemporary(outs[i].temporary);
    outs[i].temporary.clear();
  }
  for (const Step& step : steps) {
    if (!step.backup.empty()) unlink(step.backup.c_str());
    forgetTemporary(step.backup);
  }
  if (!steps.empty()) syncFolder(folderOf(steps[0].target));
  return true;
}

void outputRemoveTemporaries() {
  for (int i = 0; i < slotCount; ++i)
    if (slotUsed[i].load()) unlink(slotPaths[i]);
}

void outputKeepTemporary(const std::string& path) {
  guardSignals();
  keepTemporary(path);
}

void outputForgetTemporary(const std::string& path) {
  forgetTemporary(path);
}
