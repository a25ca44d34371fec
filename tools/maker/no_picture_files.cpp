// no_picture_files.cpp - the page decodes pictures itself: the conversion's
// file reader is never called there, and the page has no picture libraries.
#include "tools/convert/picture_reader.h"

bool readPictureRows(const std::string& path, const PictureSize&, const PictureRow&,
                     std::string& error) {
  error = path + ": the page reads no picture files";
  return false;
}
