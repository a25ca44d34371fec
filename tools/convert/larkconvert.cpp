// larkconvert - makes a card from a user's own picture: any PNG or JPEG, scaled and
// cropped to 640 x 400, drawn in the card's 16 colours, written as image.pal,
// screenh.dat and screenl.dat; and puts the user's own greeting beside them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "card/greeting_file.h"
#include "cli/command_line.h"
#include "music/s3m_layout.h"
#include "platform/io/last_handler.h"
#include "platform/io/write_file.h"
#include "platform/start.h"
#include "tools/convert/band_colour.h"
#include "tools/convert/convert.h"
#include "tools/convert/png_io.h"
#include "tools/convert/songs.h"

namespace {

const char usage[] =
    "Usage: larkconvert [OPTION]... PICTURE FOLDER\n"
    "  or:  larkconvert --greeting TEXT [--song NAME] FOLDER\n"
    "Makes the card's image.pal, screenh.dat and screenl.dat in FOLDER (made when\n"
    "missing) from PICTURE, a PNG or JPEG file of at least 64 x 40 pixels, and\n"
    "puts its song there (adlib.s3m and effects.s3m). The picture is turned\n"
    "upright as a JPEG's orientation says, scaled to cover 640 x 400 and cropped\n"
    "around its centre; any transparent parts are laid over white. With only\n"
    "--greeting, the greeting is checked and put into FOLDER (made when\n"
    "missing): a folder without a picture is the card's own picture and song\n"
    "with that greeting. Prints one line saying what it made.\n"
    "\n"
    "Options:\n"
    "  --greeting TEXT      the card's own greeting, checked and copied to\n"
    "                       FOLDER/greeting.txt: UTF-8 (or UTF-16 with its mark),\n"
    "                       1 to 99 lines of at most 60 cells (a wide character, as\n"
    "                       in Chinese, takes two), shown in turn; most of the\n"
    "                       world's scripts, Hebrew and Arabic right to left\n"
    "  --mask WATER         a PNG or JPEG the size of PICTURE, light where there is\n"
    "                       water: the water is drawn as ripples in the card's\n"
    "                       moving colours\n"
    "  --song NAME          the card's music: auld-lang-syne (the card's own, the\n"
    "                       default), jingle-bells, merry-christmas,\n"
    "                       jasmine-flower, or none for a silent card\n"
    "  --preview SHOWN.png  also write the whole screen as the card shows it\n"
    "  -h, --help           this text\n"
    "  --version            the program's version\n"
    "\n"
    "Exit status: 0 done, 1 failed, 2 wrong command line.\n";

std::string songNames() {
  std::string names;
  for (const SongChoice& song : songChoices)
    names += std::string(names.empty() ? "" : ", ") + song.name;
  return names;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "larkconvert: %s\n", message.c_str());
  return exitRuntimeError;
}

struct Arguments {
  std::string picture, folder, mask, preview, greeting, song;
};

const SongChoice* findSong(const std::string& name) {
  for (const SongChoice& song : songChoices)
    if (name == song.name) return &song;
  return nullptr;
}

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
    else if (arg == "--song")
      ok = takeText(line, args.song, "a song name");
    else
      ok = unexpected(line);
    if (!ok) return error = line.error, Parsed::wrong;
  }
  if (!args.song.empty() && args.song != songChoiceNone && !findSong(args.song))
    return error = "there is no song " + args.song + " (the songs: " + songNames() + ", none)",
           Parsed::wrong;
  if (given == 1 && !args.greeting.empty() && args.mask.empty() && args.preview.empty()) {
    if (args.song == songChoiceNone)
      return error = "--song none needs a picture: a folder without one plays the card's own song",
             Parsed::wrong;
    return std::swap(args.picture, args.folder), Parsed::run;  // a greeting for a card folder
  }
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

bool makeFolder(const std::string& folder, std::string& error) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) error = "cannot make the folder " + folder + ": " + made.message();
  return !made;
}

// The files of a card written together into its folder (made when missing):
// all of them, or none and whatever was there stays, as does the folder's
// absence.
bool writeCard(const std::string& folder, const std::vector<FileToWrite>& files,
               std::string& error) {
  const std::vector<std::filesystem::path> made = missingFolders(folder);
  if (!makeFolder(folder, error)) return false;
  if (writeFileSet(files, error)) return true;
  std::error_code ignored;
  for (const std::filesystem::path& p : made) std::filesystem::remove(p, ignored);
  return false;
}

// The chosen song and the effects module from the card's own files, as
// files for folder (song and effects hold their bytes); for none, no files.
bool songFiles(const std::string& name, const std::string& folder, Bytes& song, Bytes& effects,
               std::vector<FileToWrite>& files, std::string& error) {
  if (name == songChoiceNone) return true;
  const SongChoice& choice = *findSong(name);
  const std::string from = bundledFolder(choice.file);
  if (from.empty())
    return error = "the song " + name + " (" + choice.file + ") is not installed", false;
  if (!readFileBytes(from + "/" + choice.file, song, error, moduleLayout::fileLimit) ||
      !readFileBytes(from + "/" + cardEffectsFile, effects, error, moduleLayout::fileLimit))
    return false;
  files.push_back({folder + "/" + cardSongFile, asText(song)});
  files.push_back({folder + "/" + cardEffectsFile, asText(effects)});
  return true;
}

// For the song none: any song the folder had is taken away.
void removeSong(const std::string& name, const std::string& folder) {
  if (name != songChoiceNone) return;
  std::error_code ignored;
  std::filesystem::remove(folder + "/" + cardSongFile, ignored);
  std::filesystem::remove(folder + "/" + cardEffectsFile, ignored);
}

// How many greeting lines the card in folder shows: its greeting.txt's
// (lines, when given), else the built-in ones.
std::string greetingSummary(const std::string& folder, int lines) {
  if (lines == 0) {
    Bytes bytes;
    std::string ignored;
    static GreetingText text;
    const std::string path = folder + "/" + greetingFileName;
    if (std::filesystem::exists(path) && readFileBytes(path, bytes, ignored) &&
        parseGreeting(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                      path, text, ignored))
      lines = text.lineCount;
  }
  if (lines == 0) return "greeting: the built-in 22 lines";
  return "greeting: " + std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

// The song of the card in folder: name when just put there, else what the
// folder holds.
std::string songSummary(const std::string& name, const std::string& folder) {
  if (!name.empty()) return "song: " + name;
  if (std::filesystem::exists(folder + "/" + cardSongFile)) return "song: its own adlib.s3m";
  if (std::filesystem::exists(folder + "/image.pal")) return "song: none";
  return std::string("song: the card's own, ") + songChoices[0].name;
}

int convert(int argc, char** argv) {
  Arguments args;
  std::string error;
  const int status =
      parsedOutcome(parseArguments(argc, argv, args, error), "larkconvert", usage, error);
  if (status >= 0) return status;
  // The greeting is checked before anything is written.
  Bytes greeting;
  int greetingLines = 0;
  if (!args.greeting.empty()) {
    if (!readFileBytes(args.greeting, greeting, error, greetingFileLimit)) return fail(error);
    static GreetingText text;
    const std::string_view bytes(reinterpret_cast<const char*>(greeting.data()), greeting.size());
    if (!parseGreeting(bytes, args.greeting, text, error)) return fail(error);
    greetingLines = text.lineCount;
  }
  if (args.picture.empty()) {
    std::vector<FileToWrite> files = {{args.folder + "/" + greetingFileName, asText(greeting)}};
    Bytes song, effects;
    if ((!args.song.empty() && !songFiles(args.song, args.folder, song, effects, files, error)) ||
        !writeCard(args.folder, files, error))
      return fail(error);
    if (!args.song.empty()) removeSong(args.song, args.folder);
    const bool ownPicture = !std::filesystem::exists(args.folder + "/image.pal");
    std::printf("%s: %s%s, %s\n", args.folder.c_str(), ownPicture ? "the card's own picture, " : "",
                greetingSummary(args.folder, greetingLines).c_str(),
                songSummary(args.song, args.folder).c_str());
    return 0;
  }
  FloatImage picture;
  int width = 0, height = 0;
  if (!coverPictureFile(args.picture, picture, width, height, error)) return fail(error);
  std::vector<uint8_t> water;
  if (!args.mask.empty() && !waterFromMaskFile(args.mask, width, height, water, error))
    return fail(error);
  const ConvertedCard card = convertPicture(picture, water);
  const std::string song = args.song.empty() ? songChoices[0].name : args.song;
  // The card files, the greeting, the song and the preview are written
  // together: all of them, or none and whatever was there stays.
  const CardFiles pictureFiles = cardFiles(card.palette, card.picture);
  std::vector<FileToWrite> files = cardFileSet(args.folder, pictureFiles);
  if (!greeting.empty()) files.push_back({args.folder + "/" + greetingFileName, asText(greeting)});
  Bytes songBytes, effects;
  if (!songFiles(song, args.folder, songBytes, effects, files, error)) return fail(error);
  std::string preview;
  if (!args.preview.empty()) {
    const RgbImage shown{640, 480, screenRgb(card.palette, card.picture, shownFactor)};
    if (!pngBytes(shown, preview, error))
      return fail("cannot write " + args.preview + ": " + error);
    files.push_back({args.preview, preview});
  }
  if (!writeCard(args.folder, files, error)) return fail(error);
  removeSong(song, args.folder);
  bool used[16] = {};
  used[0] = used[13] = true;  // the bands
  for (const uint8_t c : card.picture.pixels) used[c] = true;
  const int colours = static_cast<int>(std::count(used, used + 16, true));
  std::printf("%s: %d colours, water: %s, %s, %s\n", args.folder.c_str(), colours,
              used[12] || used[11] || used[7] ? "yes" : "no",
              greetingSummary(args.folder, greetingLines).c_str(),
              songSummary(song, args.folder).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return runMain("larkconvert", convert, argc, argv);
}
