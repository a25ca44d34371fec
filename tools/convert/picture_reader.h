// picture_reader.h - a user's PNG or JPEG picture read one row at a time, as
// 8-bit RGB with any transparency laid over white, so that a large photo
// never has to be held whole.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Called once the size is known, with the size as stored and the file's
// orientation (the EXIF tag's 1-8 of a JPEG; 1 for upright and for PNG):
// how the stored rows are turned to show the picture. False (with error set)
// stops the read.
using PictureSize = std::function<bool(int width, int height, int orientation, std::string& error)>;
// Called for every row, top first: width x 3 bytes.
using PictureRow = std::function<void(int y, const uint8_t* rgb)>;

// Reads the PNG or JPEG file at path (told apart by their first bytes).
// False with a one-line error naming the file for anything unreadable: not
// a picture, damaged or cut short, too large.
bool readPictureRows(const std::string& path, const PictureSize& size, const PictureRow& row,
                     std::string& error);

// Writes an 8-bit RGB picture as a baseline JPEG (tests and benchmarks make
// their photos with it); an orientation other than 0 is written as the EXIF
// orientation tag, as a camera does.
bool writeJpeg(const std::string& path, int width, int height, const uint8_t* rgb, int quality,
               std::string& error, int orientation = 0);
