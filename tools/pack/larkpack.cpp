// larkpack - makes one web page that plays a card: the card page with the
// card files of a folder put in. The folder is first read by the card's own
// code, so a folder the card would refuse gets the card's message and no
// page.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "card/card.h"
#include "cli/command_line.h"
#include "platform/io/last_handler.h"
#include "platform/io/read_file.h"
#include "platform/io/write_file.h"
#include "platform/start.h"
#include "tools/pack/card_page.h"

namespace {

const char usage[] =
    "Usage: larkpack FOLDER -o CARD.html [--template PAGE.html]\n"
    "Writes one web page that plays the card in FOLDER (image.pal, screenh.dat,\n"
    "screenl.dat, and adlib.s3m, effects.s3m and greeting.txt where there are).\n"
    "A FOLDER without image.pal is the card's own picture (and song, unless it\n"
    "has its own) with the files it does have, such as a greeting.txt.\n"
    "The folder is read as the card reads it: a folder the card would refuse\n"
    "gets the card's own message and no page.\n"
    "\n"
    "Options:\n"
    "  -o CARD.html          the page to write\n"
    "  --template PAGE.html  the card page to start from (default: the installed\n"
    "                        larkcard.html)\n"
    "  -h, --help            this text\n"
    "  --version             the program's version\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 wrong command line.\n";

int fail(const std::string& message) {
  std::fprintf(stderr, "larkpack: %s\n", message.c_str());
  return 1;
}

// The card page is built at about half a megabyte.
constexpr uint64_t pageLimit = 16u << 20;

std::string absolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char here[4096] = {};
  return getcwd(here, sizeof here) ? std::string(here) + "/" + path : path;
}

// The page to start from: the one named, else the installed card page (the
// web build's cmake --install puts it beside the programs, in
// <prefix>/share/larkcard); "" when there is none.
std::string templatePath(const std::string& given) {
  if (!given.empty()) return given;
  std::vector<std::string> candidates;
  char exe[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    std::string folder(exe, static_cast<size_t>(n));
    folder.erase(folder.rfind('/'));
    candidates = {folder + "/larkcard.html", folder + "/../share/larkcard/larkcard.html"};
  }
  candidates.push_back(std::string(LARK_DATA_DIR) + "/larkcard.html");
  for (const std::string& candidate : candidates)
    if (access(candidate.c_str(), R_OK) == 0) return candidate;
  return "";
}

// Reads the card's files as the card does at its start, in the current
// directory (a folder without a picture: the card's own picture with the
// folder's other files), on the simulated machine (nothing shown, no
// sound); a fault ends the program with the card's message.
bool checkCard(std::string& error) {
  PlatformOptions options;
  options.simulated = true;
  options.sim.defaultKey = false;
  if (!platformStart("larkpack", options, false, nullptr, error)) return false;
  fillGreetingLines();
  loadPalette();
  drawPicture();
  platformStop();
  return true;
}

// What the command line asks for; wrong with error when it does not fit.
Parsed parse(int argc, char** argv, std::string& folder, std::string& output, std::string& page,
             std::string& error) {
  CommandLine line = commandLine(argc, argv);
  while (nextArgument(line)) {
    if (isHelp(line)) return Parsed::help;
    if (isVersion(line)) return Parsed::version;
    bool ok = true;
    if (!isOption(line))
      ok = folder.empty() ? (folder = line.arg, true) : unexpected(line);
    else if (line.arg == "-o" || line.arg == "--template")
      ok = takeText(line, line.arg == "-o" ? output : page);
    else
      ok = unexpected(line);
    if (!ok) return error = line.error, Parsed::wrong;
  }
  if (folder.empty() || output.empty())
    return error = "a folder and -o CARD.html are needed", Parsed::wrong;
  return Parsed::run;
}

int pack(int argc, char** argv) {
  std::string folder, output, page, error;
  const int status =
      parsedOutcome(parse(argc, argv, folder, output, page, error), "larkpack", usage, error);
  if (status >= 0) return status;
  // The folder becomes the current one; the page is read before, and the
  // output is written by its absolute path but named as it was given.
  const std::string outputName = output;
  output = absolutePath(output);
  page = templatePath(page);
  if (page.empty())
    return fail("no card page: install the web build's larkcard.html or give --template PAGE.html");
  std::string html;
  if (!readWholeFile(page, pageLimit, html, error)) return fail("the card page " + error);
  if (chdir(folder.c_str()) != 0) return fail("cannot open the folder " + folder);
  if (!checkCard(error)) return fail(error);
  std::vector<CardFile> files;
  if (!readCardFolder(".", files, error, bundledFolder("image.pal"))) return fail(error);
  if (!fillCardPage(html, files)) return fail(page + " is not a card page");
  if (!writeWholeFile(output, html, error))
    return fail(error.replace(0, ("cannot write " + output).size(), "cannot write " + outputName));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return runMain("larkpack", pack, argc, argv);
}
