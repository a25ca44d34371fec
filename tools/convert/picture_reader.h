// picture_reader.h - a user's PNG or JPEG picture read one row at a time, as
// 8-bit RGB with any transparency laid over white, so that a large photo
// never has to be held whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// Called once the size is known, with the size as stored and the file's
// orientation (the EXIF tag's 1-8 of a JPEG; 1 for upright and for PNG):
// how the stored rows are turned to show the picture. False (with error set)
// stops the read.
using PictureSize = std::function<bool(int width, int height, int orientation, std::string& error)>;
// Called for every row, top first: width x 3 bytes.
using PictureRow = std::function<void(int y, const uint8_t* rgb)>;

// The most pixels a picture may have: a 100-megapixel photo (11,648 x 8,736)
// with room to spare, while the largest buffer a read may need (an
// interlaced PNG held whole, 4 bytes a pixel) stays at 512 MiB.
constexpr uint64_t picturePixelBudget = uint64_t{128} << 20;
// The largest picture file read: a picture within the budget, stored
// without compression at 8 bits a channel with alpha, and half as much again.
constexpr uint64_t pictureFileLimit = uint64_t{768} << 20;

// False with a one-line error naming path when a picture of width x height
// is empty, has a side over 65,535 or more pixels than the budget.
bool pictureSizeAllowed(const std::string& path, uint64_t width, uint64_t height,
                        std::string& error, uint64_t budget = picturePixelBudget);

// Reads the PNG or JPEG file at path (told apart by their first bytes).
// False with a one-line error naming the file for anything unreadable: not
// a picture, damaged or cut short, too large.
bool readPictureRows(const std::string& path, const PictureSize& size, const PictureRow& row,
                     std::string& error);

// The same from an open stream (path names it in errors), with a pixel
// budget of its own (the fuzzer's is smaller, to keep each run short).
bool readPictureStream(std::FILE* file, const std::string& path, const PictureSize& size,
                       const PictureRow& row, std::string& error, uint64_t budget);

// Writes an 8-bit RGB picture as a baseline JPEG (tests and benchmarks make
// their photos with it); an orientation other than 0 is written as the EXIF
// orientation tag, as a camera does.
bool writeJpeg(const std::string& path, int width, int height, const uint8_t* rgb, int quality,
               std::string& error, int orientation = 0);
