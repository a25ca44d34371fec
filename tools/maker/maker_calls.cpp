// maker_calls.cpp - what the card maker's page asks of the card's own code,
// compiled to wasm: larkconvert's conversion of a picture the browser has
// decoded, the card's check of a greeting and of a song, and larkpack's
// page. Files live in the module's memory file system, where the page puts
// and takes them.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "apps/song_file.h"
#include "card/greeting_file.h"
#include "platform/platform.h"
#include "tools/convert/convert.h"
#include "tools/convert/quantise.h"
#include "tools/pack/card_page.h"
#include "tools/pack/greeting_page.h"

namespace {

std::string lastError;
std::string answer;

// Width x height RGBA rows laid over white and scaled to cover 640 x 400 a
// row at a time, as larkconvert reads and scales the rows of a file:
// convertPixel turns each pixel into channels values.
template <typename ConvertPixel>
FloatImage coverRgba(const uint8_t* rgba, int width, int height, int channels,
                     ConvertPixel convertPixel) {
  CoverRows cover;
  coverRowsStart(cover, width, height, channels, pictureWidth, pictureHeight);
  std::vector<float> values(static_cast<size_t>(width) * channels);
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rgba + static_cast<size_t>(y) * width * 4;
    // An opaque row is its colours as they are (what laying it over white
    // gives, without the arithmetic).
    bool opaque = true;
    for (int x = 0; x < width && opaque; ++x) opaque = row[4 * x + 3] == 255;
    if (opaque)
      for (int x = 0; x < width; ++x) std::memcpy(&rgb[3 * static_cast<size_t>(x)], row + 4 * x, 3);
    else
      overWhite(row, width, rgb.data());
    for (int x = 0; x < width; ++x)
      convertPixel(&rgb[3 * static_cast<size_t>(x)], &values[static_cast<size_t>(x) * channels]);
    coverRowsAdd(cover, y, values.data());
  }
  return coverRowsFinish(cover);
}

// What a problem the card's greeting check finds in one line means, in
// words for someone typing it; the check's own words when nothing plainer
// fits. line is the text of the line, problem the check's message after
// "line N".
std::string plainProblem(std::string_view line, const std::string& problem) {
  (void)line;
  if (problem.find("cells, more than") != std::string::npos) {
    const size_t takes = problem.find("takes ");
    const std::string cells = problem.substr(takes + 6, problem.find(' ', takes + 6) - takes - 6);
    return ": the line takes " + cells + " of the card's " + std::to_string(greetingWidth) +
           " cells (a wide character, as in Chinese, takes two); shorten it or split it into "
           "two lines";
  }
  const size_t colon = problem.find(": ", 1);
  const std::string where = colon == std::string::npos ? "" : problem.substr(0, colon);
  if (problem.find("not UTF-8") != std::string::npos)
    return ": the text is not readable as UTF-8; type it again";
  if (problem.find("control character") != std::string::npos)
    return where + ": an invisible control character cannot be shown; delete it";
  if (problem.find("font has no") != std::string::npos)
    return problem + "; use another letter or leave it out";
  return problem;
}

}  // namespace

extern "C" {

// The last failure of a call below, as one line.
EMSCRIPTEN_KEEPALIVE const char* makerError() {
  return lastError.c_str();
}

// The card files image.pal, screenh.dat and screenl.dat written into folder
// from a width x height RGBA picture, and from mask (the same size, light
// where there is water; null for none). False with makerError.
EMSCRIPTEN_KEEPALIVE int makerConvert(const uint8_t* rgba, int width, int height,
                                      const uint8_t* mask, const char* folder) {
  if (width < smallestPictureWidth || height < smallestPictureHeight) {
    lastError = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                "; a card needs at least " + std::to_string(smallestPictureWidth) + " x " +
                std::to_string(smallestPictureHeight);
    return 0;
  }
  float table[256];
  for (int i = 0; i < 256; ++i) table[i] = linearFromSrgb(static_cast<float>(i) / 255.0f);
  const FloatImage picture =
      srgbFromLinearImage(coverRgba(rgba, width, height, 3, [&](const uint8_t* rgb, float* out) {
        for (int c = 0; c < 3; ++c) out[c] = table[rgb[c]];
      }));
  std::vector<uint8_t> water;
  if (mask) {
    const FloatImage light = coverRgba(mask, width, height, 1, [](const uint8_t* rgb, float* out) {
      *out = luminance({rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f});
    });
    for (const float v : light.values) water.push_back(v > 0.5f ? 1 : 0);
  }
  const ConvertedCard card = convertPicture(picture, water);
  return writeCardFiles(folder, card.palette, card.picture, lastError) ? 1 : 0;
}

// The problems of a greeting as the card checks greeting.txt, one per line
// ("line 3: the tab character cannot be shown; use spaces"), in plain
// words; empty when the card shows it.
EMSCRIPTEN_KEEPALIVE const char* makerGreetingProblems(const char* text) {
  answer.clear();
  std::string_view rest(text);
  static GreetingText parsed;
  std::string problem;
  int number = 0;
  bool anyText = false;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    const bool blank = line.find_first_not_of(' ') == std::string_view::npos;
    if (number > greetingMaxLines) {
      if (!blank)
        answer += "line " + std::to_string(number) + ": the card shows at most " +
                  std::to_string(greetingMaxLines) + " lines; this one is too many\n";
      continue;
    }
    anyText = anyText || !blank;
    // Each line alone, as the first line of a file of its own.
    if (blank || parseGreeting(line, "", parsed, problem)) continue;
    const std::string prefix = ": line 1";
    const std::string after =
        problem.rfind(prefix, 0) == 0 ? problem.substr(prefix.size()) : problem;
    answer += "line " + std::to_string(number) + plainProblem(line, after) + "\n";
  }
  if (answer.empty() && !anyText && number > 0)
    answer =
        "the greeting has only blank lines: write some words, or empty the box for the "
        "card's own lines\n";
  // The whole text as the card reads it: a problem the lines alone do not
  // show is still named.
  if (answer.empty() && number > 0 && !parseGreeting(text, "the greeting", parsed, problem))
    answer = problem + "\n";
  return answer.c_str();
}

// Whether the card's own page shows the greeting text (UTF-8 lines) of its
// link, larkcard.html#g=: the page has only the glyphs of Terminus and no
// right-to-left layout of its own.
EMSCRIPTEN_KEEPALIVE int makerLinkShows(const char* text) {
  PageGreeting page;
  std::string error;
  return pageGreeting(text, "", page, error) && page.glyphs.empty() && page.spoken.empty() ? 1 : 0;
}

// Why the module at path (named as the person's file) cannot be the card's
// song, in the player's words; empty when it can.
EMSCRIPTEN_KEEPALIVE const char* makerSongFault(const char* path) {
  answer = readSongFile(path).fault;
  return answer.c_str();
}

// The card page of the files in folder, written to out: the page at
// templatePath with the folder's card files put in, as larkpack makes it.
// False with makerError.
EMSCRIPTEN_KEEPALIVE int makerPage(const char* templatePath, const char* folder, const char* out) {
  std::vector<CardFile> files;
  Bytes page;
  if (!readFileBytes(templatePath, page, lastError)) return 0;
  std::string html(page.begin(), page.end());
  if (!readCardFolder(folder, files, lastError)) return 0;
  if (!fillCardPage(html, files)) return lastError = "the card page has no place for files", 0;
  return writeFileBytes(out, Bytes(html.begin(), html.end()), lastError) ? 1 : 0;
}

}  // extern "C"
