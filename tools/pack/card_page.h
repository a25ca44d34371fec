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
// The page with its card files replaced by files; false (page untouched)
// when page has no card files element.
bool fillCardPage(std::string& page, const std::vector<CardFile>& files);
