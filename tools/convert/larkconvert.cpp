// larkconvert - makes a card from a user's own picture: any PNG, scaled and
// cropped to 640 x 400, drawn in the card's 16 colours, written as image.pal,
// screenh.dat and screenl.dat; and puts the user's own greeting beside them.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "card/greeting_file.h"
#include "tools/convert/convert.h"
#include "tools/convert/png_io.h"

namespace {

const char usage[] =
    "usage: larkconvert [--mask WATER.png] [--preview SHOWN.png] [--greeting TEXT] PICTURE.png "
    "FOLDER\n"
    "       larkconvert --greeting TEXT FOLDER\n"
    "Makes the card's image.pal, screenh.dat and screenl.dat in FOLDER from PICTURE.png.\n"
    "The picture is scaled to cover 640 x 400 and cropped around its centre.\n"
    "  --greeting TEXT      the card's own greeting, checked and copied to FOLDER/greeting.txt:\n"
    "                       UTF-8, 1 to 99 lines of at most 60 characters, shown in turn;\n"
    "                       the font has Latin, Greek and Cyrillic letters\n"
    "  --mask WATER.png     a picture the size of PICTURE.png, light where there is water:\n"
    "                       the water is drawn as ripples in the card's moving colours\n"
    "  --preview SHOWN.png  also write the whole screen as the card shows it\n"
    "  --help               this text\n";

int fail(const std::string& message) {
  std::fprintf(stderr, "larkconvert: %s\n", message.c_str());
  return 1;
}

struct Arguments {
  std::string picture, folder, mask, preview, greeting;
};

// False with a message for arguments that do not fit the usage.
bool parseArguments(int argc, char** argv, Arguments& args, std::string& error) {
  std::string* positional[] = {&args.picture, &args.folder};
  int given = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mask" || arg == "--preview" || arg == "--greeting") {
      if (i + 1 >= argc) return error = arg + " needs a file name", false;
      (arg == "--mask" ? args.mask : arg == "--preview" ? args.preview : args.greeting) = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return error = "unknown option " + arg + " (see --help)", false;
    } else if (given < 2) {
      *positional[given++] = arg;
    } else {
      return error = "too many arguments (see --help)", false;
    }
  }
  if (given == 1 && !args.greeting.empty() && args.mask.empty() && args.preview.empty())
    return std::swap(args.picture, args.folder), true;  // a greeting for a card folder
  if (given < 2) return error = "a picture and an output folder are needed (see --help)", false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) return std::fputs(usage, stdout), 0;
  Arguments args;
  std::string error;
  if (!parseArguments(argc, argv, args, error)) return fail(error);
  std::error_code ignored;
  if (!std::filesystem::is_directory(args.folder, ignored))
    return fail(args.folder + ": no such folder");
  // The greeting is checked before anything is written.
  Bytes greeting;
  if (!args.greeting.empty()) {
    if (!readFileBytes(args.greeting, greeting, error)) return fail(error);
    static GreetingText text;
    const std::string_view bytes(reinterpret_cast<const char*>(greeting.data()), greeting.size());
    if (!parseGreeting(bytes, args.greeting, text, error)) return fail(error);
  }
  if (args.picture.empty())
    return writeFileBytes(args.folder + "/" + greetingFileName, greeting, error) ? 0 : fail(error);
  RgbImage original, mask;
  if (!readPng(args.picture, original, error)) return fail(error);
  std::vector<uint8_t> water;
  if (!args.mask.empty()) {
    if (!readPng(args.mask, mask, error)) return fail(error);
    if (!waterFromMask(mask, original.width, original.height, water, error))
      return fail(args.mask + ": " + error);
  }
  const FloatImage picture = coverPicture(original);
  const ConvertedCard card = convertPicture(picture, water);
  if (!writeCardFiles(args.folder, card.palette, card.picture, error)) return fail(error);
  if (!greeting.empty() && !writeFileBytes(args.folder + "/" + greetingFileName, greeting, error))
    return fail(error);
  if (!args.preview.empty()) {
    const RgbImage shown{640, 480, screenRgb(card.palette, card.picture, 0.900000095f)};
    if (!writePng(args.preview, shown, error)) return fail(error);
  }
  return 0;
}
