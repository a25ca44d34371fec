// picture_reader.h - a user's PNG or JPEG picture read one row at a time, as
// 8-bit RGB with any transparency laid over white, so that a large photo
// never has to be held whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Called once the size is known; false (with error set) stops the read.
using PictureSize = std::function<bool(int width, int height, std::string& error)>;
// Called for every row, top first: width x 3 bytes.
using PictureRow = std::function<void(int y, const uint8_t* rgb)>;

// Reads the PNG or JPEG file at path (told apart by their first bytes).
// False with a one-line error naming the file for anything unreadable: not
// a picture, damaged or cut short, too large.
bool readPictureRows(const std::string& path, const PictureSize& size, const PictureRow& row,
                     std::string& error);

// Writes an 8-bit RGB picture as a baseline JPEG (tests and benchmarks make
// their photos with it).
bool writeJpeg(const std::string& path, int width, int height, const uint8_t* rgb, int quality,
               std::string& error);
