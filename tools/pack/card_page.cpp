#include "tools/pack/card_page.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "card/greeting_file.h"
#include "platform/glyphs.h"
#include "platform/io/read_file.h"
#include "tools/pack/greeting_page.h"

namespace {

const std::string filesStart = "<script id=\"lark-files\" type=\"application/json\">";
const std::string filesEnd = "</script>";

// The names are the card's own plain file names; JSON needs only quotes and
// backslashes escaped in them.
std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

const char* const requiredFiles[] = {"image.pal", "screenh.dat", "screenl.dat"};
const char* const optionalFiles[] = {"adlib.s3m", "effects.s3m", "greeting.txt"};

// A card's files are far smaller than a module may be.
constexpr uint64_t cardFileLimit = 1u << 20;

// The card reads only regular files: a folder or a device in a file's place
// counts as missing.
bool isRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool readCardFolder(const std::string& folder, std::vector<CardFile>& files, std::string& error,
                    const std::string& ownFolder) {
  files.clear();
  // Without a palette file the folder is the card's own picture (and song,
  // where it has none) with the files it has.
  const bool own = !ownFolder.empty() && !isRegularFile(folder + "/" + requiredFiles[0]);
  const auto add = [&](const char* name, const std::string& from) {
    files.emplace_back(name, "");
    if (readWholeFile(from + "/" + name, cardFileLimit, files.back().second, error)) return true;
    // The card's own files are named as the card names them.
    error = name + error.substr(std::min(error.size(), from.size() + 1 + std::strlen(name)));
    return false;
  };
  for (const char* name : requiredFiles)
    if (!add(name, own ? ownFolder : folder)) return false;
  for (const char* name : optionalFiles) {
    const bool here = isRegularFile(folder + "/" + name);
    const bool theCards =
        own && std::string(name) != greetingFileName && isRegularFile(ownFolder + "/" + name);
    if ((here || theCards) && !add(name, here ? folder : ownFolder)) return false;
  }
  // The greeting goes in laid out, with the glyphs it needs.
  if (files.back().first != greetingFileName) return true;
  PageGreeting greeting;
  if (!pageGreeting(files.back().second, greetingFileName, greeting, error)) return false;
  files.back().second = greeting.text;
  if (!greeting.glyphs.empty()) files.emplace_back(pageGlyphFileName, greeting.glyphs);
  if (!greeting.spoken.empty()) files.emplace_back(pageSpokenFileName, greeting.spoken);
  return true;
}

std::string base64(const std::string& bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    unsigned value = 0;
    for (size_t k = 0; k < 3; ++k)
      value = value << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (size_t k = 0; k < 4; ++k) out += k <= n ? digits[(value >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

bool fillCardPage(std::string& page, const std::vector<CardFile>& files) {
  const size_t start = page.find(filesStart);
  if (start == std::string::npos) return false;
  const size_t from = start + filesStart.size();
  const size_t end = page.find(filesEnd, from);
  if (end == std::string::npos) return false;
  std::string block = "{";
  for (const auto& [name, bytes] : files) {
    if (block.size() > 1) block += ",";
    block += '\n';
    block += jsonString(name);
    block += ":\"";
    block += base64(bytes);
    block += '"';
  }
  block += "}";
  page.replace(from, end - from, block);
  return true;
}
