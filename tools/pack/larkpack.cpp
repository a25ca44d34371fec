// larkpack - makes one web page that plays a card: the card page with the
// card files of a folder put in. The folder is first read by the card's own
// code, so a folder the card would refuse gets the card's message and no
// page.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "card/card.h"
#include "cli/command_line.h"
#include "platform/pc/files.h"
#include "platform/pc/machine.h"
#include "tools/pack/card_page.h"

namespace {

const char usage[] =
    "usage: larkpack FOLDER -o CARD.html [--template PAGE.html]\n"
    "Writes one web page that plays the card in FOLDER (image.pal, screenh.dat,\n"
    "screenl.dat, and adlib.s3m, effects.s3m and greeting.txt where there are).\n"
    "A FOLDER without image.pal is the card's own picture (and song, unless it\n"
    "has its own) with the files it does have, such as a greeting.txt.\n"
    "  -o CARD.html          the page to write\n"
    "  --template PAGE.html  the card page to start from (default: the built\n"
    "                        larkcard.html)\n"
    "  -h, --help            this text\n"
    "  --version             the program's version\n";

const char* const optionalFiles[] = {"adlib.s3m", "effects.s3m", "greeting.txt"};

int fail(const std::string& message) {
  std::fprintf(stderr, "larkpack: %s\n", message.c_str());
  return 1;
}

bool readWhole(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  bytes = text.str();
  return !in.bad();
}

// The card reads only regular files: a folder or a device in a file's place
// counts as missing.
bool isRegularFile(const char* name) {
  struct stat info {};
  return stat(name, &info) == 0 && S_ISREG(info.st_mode);
}

std::string absolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char here[4096] = {};
  return getcwd(here, sizeof here) ? std::string(here) + "/" + path : path;
}

// The page to start from: the one named, else the built card page.
std::string templatePath(const std::string& given) {
  if (!given.empty()) return given;
  char exe[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    std::string folder(exe, static_cast<size_t>(n));
    folder.erase(folder.rfind('/'));
    for (const std::string& candidate :
         {folder + "/larkcard.html", folder + "/../share/larkcard/larkcard.html"})
      if (access(candidate.c_str(), R_OK) == 0) return candidate;
  }
  return LARK_WEB_PAGE;
}

// The machine the card's files are read on: nothing is shown or heard.
float noClock() {
  return 0;
}
double noTime() {
  return 0;
}
bool noKey() {
  return false;
}
void nothing() {}
void noView(const DisplayView&) {}
void noDisplay(const DisplayView&, bool) {}
bool notDue(double) {
  return false;
}
void noQueue(const MusicQueue&) {}
void noLimit(double) {}
bool limitNotReached() {
  return false;
}
void noPause(bool) {}

const Backend quietMachine = {noTime,    noTime,  noClock, noKey,           nothing, noView,
                              noDisplay, noTime,  notDue,  noQueue,         nullptr, nothing,
                              noTime,    noLimit, noView,  limitNotReached, noPause};

// Reads the card's files as the card does at its start, in the current
// directory (or, for what it lacks, the card's own); a fault ends the
// program with the card's message.
void checkCard() {
  chooseDataFolder("image.pal");
  machineReset("larkpack");
  machineAttach(&quietMachine, false);
  fillGreetingLines();
  loadPalette();
  drawPicture();
}

// What the command line asks for; wrong with error when it does not fit.
Parsed parse(int argc, char** argv, std::string& folder, std::string& output, std::string& page,
             std::string& error) {
  CommandLine line = commandLine(argc, argv);
  while (nextArgument(line)) {
    if (isHelp(line)) return Parsed::help;
    if (isVersion(line)) return Parsed::version;
    bool ok = true;
    if (line.arg == "-o" || line.arg == "--template")
      ok = takeText(line, line.arg == "-o" ? output : page);
    else if (isOption(line) || !folder.empty())
      ok = unexpected(line);
    else
      folder = line.arg;
    if (!ok) return error = line.error, Parsed::wrong;
  }
  if (folder.empty() || output.empty())
    return error = "a folder and -o CARD.html are needed", Parsed::wrong;
  return Parsed::run;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder, output, page, error;
  const int status =
      parsedOutcome(parse(argc, argv, folder, output, page, error), "larkpack", usage, error);
  if (status >= 0) return status;
  output = absolutePath(output);
  page = absolutePath(templatePath(page));
  std::string html;
  if (!readWhole(page, html)) return fail("cannot read the card page " + page);
  if (chdir(folder.c_str()) != 0) return fail("cannot open the folder " + folder);
  checkCard();
  std::vector<CardFile> files;
  for (const char* name : pictureFileNames) {
    files.emplace_back(name, "");
    if (!readWhole(filePath(name), files.back().second))
      return fail(std::string("cannot read ") + filePath(name));
  }
  for (const char* name : optionalFiles) {
    if (!isRegularFile(filePath(name).c_str())) continue;
    files.emplace_back(name, "");
    if (!readWhole(filePath(name), files.back().second))
      return fail(std::string("cannot read ") + filePath(name));
  }
  if (!fillCardPage(html, files)) return fail(page + " is not a card page");
  std::ofstream out(output, std::ios::binary);
  if (!(out << html) || !out.flush()) {
    out.close();
    std::remove(output.c_str());
    return fail("cannot write " + output);
  }
  return 0;
}
