// larkconvert - makes a card from a user's own picture: any PNG or JPEG, scaled and
// cropped to 640 x 400, drawn in the card's 16 colours, written as image.pal,
// screenh.dat and screenl.dat; and puts the user's own greeting beside them.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "card/greeting_file.h"
#include "cli/command_line.h"
#include "platform/io/last_handler.h"
#include "platform/io/read_file.h"
#include "platform/io/write_file.h"
#include "tools/convert/convert.h"
#include "tools/convert/png_io.h"

namespace {

const char usage[] =
    "Usage: larkconvert [OPTION]... PICTURE FOLDER\n"
    "  or:  larkconvert --greeting TEXT FOLDER\n"
    "Makes the card's image.pal, screenh.dat and screenl.dat in FOLDER (made when\n"
    "missing) from PICTURE, a PNG or JPEG file of at least 64 x 40 pixels. The\n"
    "picture is scaled to cover 640 x 400 and cropped around its centre; any\n"
    "transparent parts are laid over white. With only --greeting, the greeting\n"
    "is checked and put into the card folder FOLDER.\n"
    "\n"
    "Options:\n"
    "  --greeting TEXT      the card's own greeting, checked and copied to\n"
    "                       FOLDER/greeting.txt: UTF-8, 1 to 99 lines of at most 60\n"
    "                       characters, shown in turn; the font has Latin, Greek and\n"
    "                       Cyrillic letters\n"
    "  --mask WATER         a PNG or JPEG the size of PICTURE, light where there is\n"
    "                       water: the water is drawn as ripples in the card's\n"
    "                       moving colours\n"
    "  --preview SHOWN.png  also write the whole screen as the card shows it\n"
    "  -h, --help           this text\n"
    "  --version            the program's version\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 wrong command line.\n";

int fail(const std::string& message) {
  std::fprintf(stderr, "larkconvert: %s\n", message.c_str());
  return exitRuntimeError;
}

struct Arguments {
  std::string picture, folder, mask, preview, greeting;
};

// What the command line asks for; wrong with error for arguments that do
// not fit the usage.
Parsed parseArguments(int argc, char** argv, Arguments& args, std::string& error) {
  std::string* positional[] = {&args.picture, &args.folder};
  int given = 0;
  CommandLine line = commandLine(argc, argv);
  while (nextArgument(line)) {
    if (isHelp(line)) return Parsed::help;
    if (isVersion(line)) return Parsed::version;
    const std::string& arg = line.arg;
    bool ok = true;
    if (!isOption(line))
      ok = given < 2 ? (*positional[given++] = arg, true) : unexpected(line);
    else if (arg == "--mask" || arg == "--preview" || arg == "--greeting")
      ok = takeText(line, arg == "--mask"      ? args.mask
                          : arg == "--preview" ? args.preview
                                               : args.greeting);
    else
      ok = unexpected(line);
    if (!ok) return error = line.error, Parsed::wrong;
  }
  if (given == 1 && !args.greeting.empty() && args.mask.empty() && args.preview.empty())
    return std::swap(args.picture, args.folder), Parsed::run;  // a greeting for a card folder
  if (given < 2) return error = "a picture and an output folder are needed", Parsed::wrong;
  return Parsed::run;
}

// The folders from folder up that do not exist yet, deepest first: made for
// the card, and taken away again when its files cannot be written.
std::vector<std::filesystem::path> missingFolders(const std::string& folder) {
  std::vector<std::filesystem::path> missing;
  std::error_code ignored;
  for (std::filesystem::path p = std::filesystem::absolute(folder, ignored).lexically_normal();
       !p.empty() && !std::filesystem::exists(p, ignored); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  return missing;
}

int convert(int argc, char** argv) {
  Arguments args;
  std::string error;
  const int status =
      parsedOutcome(parseArguments(argc, argv, args, error), "larkconvert", usage, error);
  if (status >= 0) return status;
  // The greeting is checked before anything is written.
  std::string greeting;
  if (!args.greeting.empty()) {
    if (!readWholeFile(args.greeting, greetingFileLimit, greeting, error)) return fail(error);
    static GreetingText text;
    if (!parseGreeting(greeting, args.greeting, text, error)) return fail(error);
  }
  const std::string greetingPath = args.folder + "/" + greetingFileName;
  if (args.picture.empty()) {
    std::error_code ignored;
    if (!std::filesystem::is_directory(args.folder, ignored))
      return fail(args.folder + ": no such folder");
    return writeWholeFile(greetingPath, greeting, error) ? 0 : fail(error);
  }
  FloatImage picture;
  int width = 0, height = 0;
  if (!coverPictureFile(args.picture, picture, width, height, error)) return fail(error);
  std::vector<uint8_t> water;
  if (!args.mask.empty() && !waterFromMaskFile(args.mask, width, height, water, error))
    return fail(error);
  const ConvertedCard card = convertPicture(picture, water);
  // The card files, the greeting and the preview are written together: all
  // of them, or none and whatever was there stays.
  const CardFiles files = cardFiles(card.palette, card.picture);
  std::vector<FileToWrite> set = cardFileSet(args.folder, files);
  if (!greeting.empty()) set.push_back({greetingPath, greeting});
  std::string preview;
  if (!args.preview.empty()) {
    const RgbImage shown{640, 480, screenRgb(card.palette, card.picture, 0.900000095f)};
    if (!pngBytes(shown, preview, error))
      return fail("cannot write " + args.preview + ": " + error);
    set.push_back({args.preview, preview});
  }
  const std::vector<std::filesystem::path> made = missingFolders(args.folder);
  std::error_code making;
  std::filesystem::create_directories(args.folder, making);
  if (making) return fail("cannot make the folder " + args.folder + ": " + making.message());
  if (!writeFileSet(set, error)) {
    std::error_code ignored;
    for (const std::filesystem::path& folder : made) std::filesystem::remove(folder, ignored);
    return fail(error);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return runMain("larkconvert", convert, argc, argv);
}
