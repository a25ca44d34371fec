#include "support/live_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace {

// Spawns argv with the environment changed; stdin from /dev/null, stdout and
// stderr to the descriptors given (-1: /dev/null), extraFd kept open as fd 3.
pid_t spawn(std::vector<std::string> argv, const std::vector<std::string>& env, int outFd,
            int errFd, int extraFd = -1) {
  std::vector<std::string> envStrings = environmentWith(env);
  std::vector<char*> args = argvPointers(argv);
  std::vector<char*> envp = argvPointers(envStrings);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (errFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

XServer::XServer(int width, int height) {
  int ready[2];
  if (pipe(ready) != 0) {
    problem = "no pipe";
    return;
  }
  // -displayfd: the server takes the first free number itself, so parallel
  // tests never race for one. -noreset: without it the server resets when
  // its last client leaves (an xdotool search while the card is still
  // starting), and a connection that comes during the reset is dropped.
  pid = spawn({"Xvfb", "-displayfd", "3", "-noreset", "-screen", "0",
               std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
              {}, -1, -1, ready[1]);
  close(ready[1]);
  if (pid < 0) {
    problem = "Xvfb cannot be started (tools/install-deps test installs it)";
    close(ready[0]);
    return;
  }
  // Xvfb writes its display number once it accepts connections.
  std::string number;
  pollfd fd{ready[0], POLLIN, 0};
  char c = 0;
  while (poll(&fd, 1, 10'000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  if (number.empty())
    problem = "Xvfb did not start";
  else
    display = ":" + number;
}

XServer::~XServer() {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

NoServer::NoServer() {
  // An X server listens at the abstract socket "@/tmp/.X11-unix/XN" and at
  // the file of that name. Bound here and never listened on, the abstract
  // name keeps every server away from N (it finds N taken and moves on),
  // and a client is refused there and finds no file.
  for (int n = 4000 + getpid() % 1000; n < 65000 && fd < 0; ++n) {
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
    struct stat file;
    if (stat(name.c_str(), &file) == 0) continue;  // a server's, or one left behind
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    name.copy(address.sun_path + 1, sizeof address.sun_path - 2);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (bind(s, reinterpret_cast<sockaddr*>(&address), length) == 0) {
      fd = s;
      display = ":" + std::to_string(n);
    } else {
      close(s);
    }
  }
}

NoServer::~NoServer() {
  if (fd >= 0) close(fd);
}

Background startProgram(const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& env) {
  Background b;
  char outName[] = "/tmp/larklive-out-XXXXXX";
  char errName[] = "/tmp/larklive-err-XXXXXX";
  const int outFd = mkstemp(outName);
  const int errFd = mkstemp(errName);
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  b.pid = spawn(argv, env, outFd, errFd);
  close(outFd);
  close(errFd);
  b.outPath = outName;
  b.errPath = errName;
  return b;
}

ProgramResult finishProgram(Background& program, double timeout, bool* timedOut) {
  ProgramResult result;
  int status = 0;
  if (timedOut) *timedOut = false;
  if (program.pid > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (waitpid(program.pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        if (timedOut) *timedOut = true;
        kill(program.pid, SIGTERM);
        waitpid(program.pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    program.pid = -1;
  }
  result.out = readText(program.outPath);
  result.err = readText(program.errPath);
  unlink(program.outPath.c_str());
  unlink(program.errPath.c_str());
  return result;
}

std::string xdotool(const std::string& display, const std::vector<std::string>& args) {
  char outName[] = "/tmp/larkxdo-XXXXXX";
  const int outFd = mkstemp(outName);
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = spawn(argv, {"DISPLAY=" + display}, outFd, -1);
  close(outFd);
  if (pid > 0) waitpid(pid, nullptr, 0);
  const std::string out = readText(outName);
  unlink(outName);
  return out;
}

unsigned long findWindow(const std::string& display, const std::string& name, double timeout) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string found = xdotool(display, {"search", "--name", "^" + name + "$"});
    if (!found.empty()) return std::strtoul(found.c_str(), nullptr, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

// A failed request leaves the image empty (the test fails on its size)
// instead of ending the test program.
int ignoreXError(Display*, XErrorEvent*) {
  return 0;
}

WindowImage grabWindow(const std::string& display, unsigned long window) {
  WindowImage image;
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return image;
  const XErrorHandler previous = XSetErrorHandler(ignoreXError);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x, window, &attributes)) {
    XImage* got = XGetImage(x, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (got) {
      image.width = got->width;
      image.height = got->height;
      image.pixels.resize(static_cast<size_t>(got->width * got->height));
      for (int y = 0; y < got->height; ++y)
        for (int x0 = 0; x0 < got->width; ++x0)
          image.pixels[static_cast<size_t>(y * got->width + x0)] =
              static_cast<uint32_t>(XGetPixel(got, x0, y) & 0xFFFFFF);
      XDestroyImage(got);
    }
  }
  XCloseDisplay(x);
  XSetErrorHandler(previous);
  return image;
}
