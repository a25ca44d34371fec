// card_page.h - the card's web page and the card files it carries. The page
// holds them as a JSON object of base64 texts in one script element, so any
// card page can be refilled with another card's files.
#pragma once

#include <string>
#include <utility>
#include <vector>

// A card file by name with its bytes.
using CardFile = std::pair<std::string, std::string>;

std::string base64(const std::string& bytes);
// The files of the card in folder that a page carries, in the page's order:
// image.pal, screenh.dat and screenl.dat, then adlib.s3m, effects.s3m and
// greeting.txt where the folder has them as regular files (the card reads
// nothing else); the greeting as pageGreeting makes it, followed by its
// glyph file when it needs glyphs beyond Terminus and its lines as written
// when some are laid out right to left. False with error naming
// the file that cannot be read, or the card's message on a greeting it
// would refuse. With ownFolder (the card's own files), a folder without
// image.pal is the card's own picture, and its song where the folder has
// none, with the folder's greeting, as the card plays such a folder.
bool readCardFolder(const std::string& folder, std::vector<CardFile>& files, std::string& error,
                    const std::string& ownFolder = "");

// The page with its card files replaced by files; false (page untouched)
// when page has no card files element.
bool fillCardPage(std::string& page, const std::vector<CardFile>& files);
