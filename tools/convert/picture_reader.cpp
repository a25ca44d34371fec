#include "tools/convert/picture_reader.h"

#include <libexif/exif-data.h>
#include <png.h>
#include <setjmp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/io/read_file.h"

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "tools/convert/convert.h"

namespace {

constexpr int largestSide = 65535;
// What a picture's decoders may take in buffers of their own (a progressive
// JPEG's coefficients): the picture budget's largest in RGBA, and more.
constexpr long decoderMemory = 1L << 30;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool pictureSizeAllowed(const std::string& path, uint64_t width, uint64_t height,
                        std::string& error, uint64_t budget) {
  if (width == 0 || height == 0 || width > largestSide || height > largestSide) {
    error = path + ": picture size " + std::to_string(width) + " x " + std::to_string(height) +
            " out of range";
    return false;
  }
  if (width * height <= budget) return true;
  error = path + ": the picture is " + std::to_string(width) + " x " + std::to_string(height) +
          " pixels, more than the " + std::to_string(budget) + " a card can be made from";
  return false;
}

namespace {

// PNG -------------------------------------------------------------------------

// What a read keeps outside the frame that libpng jumps back to.
struct PngRead {
  std::string message;
  int width = 0, height = 0, channels = 0;
  bool interlaced = false;
  std::vector<uint8_t> rows;  // one row, or the whole picture when interlaced
  std::vector<uint8_t> rgb;
  std::vector<png_bytep> pointers;
};

void pngError(png_structp png, png_const_charp message) {
  static_cast<PngRead*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

void pngRows(png_structp png, PngRead& read, const PictureRow& row) {
  const size_t stride = static_cast<size_t>(read.width) * read.channels;
  read.rgb.resize(static_cast<size_t>(read.width) * 3);
  auto hand = [&](int y, uint8_t* bytes) {
    if (read.channels == 4) overWhite(bytes, read.width, read.rgb.data());
    row(y, read.channels == 4 ? read.rgb.data() : bytes);
  };
  if (read.interlaced) {  // the passes fill the whole picture before any row is done
    read.rows.resize(stride * read.height);
    for (int y = 0; y < read.height; ++y) read.pointers.push_back(&read.rows[stride * y]);
    png_read_image(png, read.pointers.data());
    for (int y = 0; y < read.height; ++y) hand(y, read.pointers[y]);
  } else {
    read.rows.resize(stride);
    for (int y = 0; y < read.height; ++y) {
      png_read_row(png, read.rows.data(), nullptr);
      hand(y, read.rows.data());
    }
  }
}

bool readPng(std::FILE* file, const std::string& path, const PictureSize& size,
             const PictureRow& row, std::string& error, uint64_t budget) {
  const auto read = std::make_unique<PngRead>();
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, read.get(), pngError, pngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return error = path + ": out of memory", false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = path + ": the PNG file is damaged or cut short (" + read->message + ")";
    return false;
  }
  png_init_io(png, file);
  // No chunk of text or metadata may take more than the picture's rows do.
  png_set_user_limits(png, largestSide, largestSide);
  png_set_chunk_malloc_max(png, 64u << 20);
  // Only the pixels and their palette are used: every other chunk is skipped
  // unread. libpng reports a chunk over the limit above only as a warning and
  // then reads it whole anyway, so a few bytes claiming a huge text or palette
  // chunk took the length they claimed in memory (about 1 GB).
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);
  // The size is checked against the budget before any buffer is made.
  if (!pictureSizeAllowed(path, png_get_image_width(png, info), png_get_image_height(png, info),
                          error, budget)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_expand(png);  // palette and small greys to 8 bits, transparency to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  read->interlaced = png_set_interlace_handling(png) > 1;
  png_read_update_info(png, info);
  read->width = static_cast<int>(png_get_image_width(png, info));
  read->height = static_cast<int>(png_get_image_height(png, info));
  read->channels = png_get_channels(png, info);
  const bool sized = size(read->width, read->height, 1, error);
  if (sized) pngRows(png, *read, row);
  png_destroy_read_struct(&png, &info, nullptr);
  return sized;
}

// JPEG ------------------------------------------------------------------------

struct JpegFailure {
  jpeg_error_mgr manager;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFail(j_common_ptr info) {
  auto* failure = reinterpret_cast<JpegFailure*>(info->err);
  info->err->format_message(info, failure->message);
  longjmp(failure->jump, 1);
}

// A warning (data cut short, a damaged stretch) would leave grey or garbled
// rows in the card: it fails the read like an error.
void jpegMessage(j_common_ptr info, int level) {
  if (level < 0) jpegFail(info);
}

struct JpegRead {
  jpeg_decompress_struct info;
  JpegFailure failure;
  std::vector<uint8_t> decoded, rgb;
};

// The orientation tag (1-8) of the EXIF block a camera puts in the APP1
// marker; 1 when there is none or it holds something else. libexif reads the
// block with its default options: its tidying of a loaded block keeps an
// orientation tag of the first directory and only mends its number format.
int exifOrientation(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
    if (marker->marker != JPEG_APP0 + 1 || marker->data_length < 6 ||
        std::memcmp(marker->data, "Exif\0\0", 6) != 0)
      continue;
    ExifData* exif = exif_data_new();
    if (!exif) return 1;
    exif_data_load_data(exif, marker->data, marker->data_length);
    int orientation = 1;
    if (ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
        entry && entry->format == EXIF_FORMAT_SHORT && entry->components == 1 && entry->data)
      orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif));
    exif_data_unref(exif);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
  }
  return 1;
}

// CMYK as Adobe writes it (inverted): each colour scaled by the black.
void rgbFromCmyk(const uint8_t* cmyk, int width, uint8_t* rgb) {
  for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3)
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>((cmyk[c] * cmyk[3] + 127) / 255);
}

bool readJpeg(std::FILE* file, const std::string& path, const PictureSize& size,
              const PictureRow& row, std::string& error, uint64_t budget) {
  auto read = std::make_unique<JpegRead>();
  jpeg_decompress_struct& info = read->info;
  info.err = jpeg_std_error(&read->failure.manager);
  read->failure.manager.error_exit = jpegFail;
  read->failure.manager.emit_message = jpegMessage;
  if (setjmp(read->failure.jump)) {
    jpeg_destroy_decompress(&info);
    error = path + ": the JPEG file is damaged or cut short (" + read->failure.message + ")";
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  info.mem->max_memory_to_use = decoderMemory;
  jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&info, TRUE);
  if (!pictureSizeAllowed(path, info.image_width, info.image_height, error, budget)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  const int orientation = exifOrientation(info);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  const int width = static_cast<int>(info.output_width);
  const int height = static_cast<int>(info.output_height);
  if (!size(width, height, orientation, error)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  read->decoded.resize(static_cast<size_t>(width) * info.output_components);
  read->rgb.resize(static_cast<size_t>(width) * 3);
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW line = read->decoded.data();
    jpeg_read_scanlines(&info, &line, 1);
    if (cmyk) rgbFromCmyk(read->decoded.data(), width, read->rgb.data());
    row(y, cmyk ? read->rgb.data() : read->decoded.data());
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool readPictureStream(std::FILE* file, const std::string& path, const PictureSize& size,
                       const PictureRow& row, std::string& error, uint64_t budget) {
  unsigned char head[8] = {};
  const size_t got = std::fread(head, 1, sizeof head, file);
  std::rewind(file);
  if (got == sizeof head && png_sig_cmp(head, 0, sizeof head) == 0)
    return readPng(file, path, size, row, error, budget);
  if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
    return readJpeg(file, path, size, row, error, budget);
  error = path + ": not a PNG or JPEG picture";
  return false;
}

bool readPictureRows(const std::string& path, const PictureSize& size, const PictureRow& row,
                     std::string& error) {
  uint64_t length = 0;
  const File file(openFileForReading(path, pictureFileLimit, length, error));
  if (!file) return false;
  return readPictureStream(file.get(), path, size, row, error, picturePixelBudget);
}

namespace {

// An EXIF block holding only the orientation tag, made by libexif; its bytes
// start with the "Exif" header an APP1 marker carries.
std::vector<uint8_t> orientationBlock(int orientation) {
  ExifData* exif = exif_data_new();
  exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
  ExifEntry* entry = exif_entry_new();
  exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
  exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
  exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, static_cast<ExifShort>(orientation));
  exif_entry_unref(entry);
  unsigned char* data = nullptr;
  unsigned int length = 0;
  exif_data_save_data(exif, &data, &length);
  std::vector<uint8_t> block(data, data + length);
  std::free(data);
  exif_data_unref(exif);
  return block;
}

}  // namespace

bool writeJpeg(const std::string& path, int width, int height, const uint8_t* rgb, int quality,
               std::string& error, int orientation) {
  const File file(std::fopen(path.c_str(), "wb"));
  if (!file) return error = path + ": " + std::strerror(errno), false;
  jpeg_compress_struct info;
  jpeg_error_mgr manager;
  info.err = jpeg_std_error(&manager);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file.get());
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  if (orientation != 0) {
    const std::vector<uint8_t> block = orientationBlock(orientation);
    jpeg_write_marker(&info, JPEG_APP0 + 1, block.data(), static_cast<unsigned>(block.size()));
  }
  while (info.next_scanline < info.image_height) {
    auto* line = const_cast<JSAMPROW>(rgb + static_cast<size_t>(info.next_scanline) * width * 3);
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::ferror(file.get()) == 0;
}
