// wav_writer.cpp - 16-bit PCM WAV files. The file is a 44-byte header and the
// samples, little-endian, frames of interleaved channels:
//
//   offset  size  field
//   0       4     "RIFF"
//   4       4     file size - 8               (filled on close)
//   8       4     "WAVE"
//   12      4     "fmt "
//   16      4     16, the format block's size
//   20      2     1, PCM
//   22      2     channels
//   24      4     sample rate, frames per second
//   28      4     byte rate = rate * channels * 2
//   32      2     block align = channels * 2
//   34      2     16, bits per sample
//   36      4     "data"
//   40      4     data size in bytes          (filled on close)
#include "platform/sound/wav_writer.h"

#include <bit>
#include <cerrno>
#include <cstring>

namespace {

constexpr int headerSize = 44;
constexpr long riffSizeOffset = 4;
constexpr long dataSizeOffset = 40;

// Low byte first whatever the host's order; bits above 16 are dropped, which lets put32 pass its
// whole value for the low half.
void put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* at, uint32_t value) {
  put16(at, value);
  put16(at + 2, value >> 16);
}

// Leaves the file position just past the four bytes, so samples cannot follow it: only wavClose
// calls it.
bool writeSize(std::FILE* file, long offset, uint32_t value) {
  uint8_t bytes[4];
  put32(bytes, value);
  return std::fseek(file, offset, SEEK_SET) == 0 && std::fwrite(bytes, 1, 4, file) == 4;
}

// Only the first failure is passed to outputFailed; with ok already false, later ones change
// nothing.
void failed(WavWriter& wav, int error) {
  if (wav.ok) outputFailed(wav.out, error);
  wav.ok = false;
}

}  // namespace

bool wavOpen(WavWriter& wav, const char* path, int rate, int channels) {
  // A file still open in wav is given up before the reset below would drop its handle.
  wavAbandon(wav);
  wav = WavWriter{};
  if (channels < 1 || rate < 1) return false;
  if (!outputOpen(wav.out, path, wav.error)) return wav.ok = false;
  wav.file = wav.out.file;
  wav.channels = channels;
  const auto blockAlign = static_cast<uint32_t>(channels * 2);
  uint8_t header[headerSize] = {};
  std::memcpy(header, "RIFF", 4);
  // Eight bytes fill two fields, at offsets 8 and 12; the two sizes stay zero until wavClose.
  std::memcpy(header + 8, "WAVEfmt ", 8);
  put32(header + 16, 16);
  put16(header + 20, 1);
  put16(header + 22, static_cast<uint32_t>(channels));
  put32(header + 24, static_cast<uint32_t>(rate));
  put32(header + 28, static_cast<uint32_t>(rate) * blockAlign);
  put16(header + 32, blockAlign);
  put16(header + 34, 16);
  std::memcpy(header + 36, "data", 4);
  wav.ok = outputWrite(wav.out, header, headerSize);
  return wav.ok;
}

void wavWrite(WavWriter& wav, const int16_t* samples, int64_t frames) {
  if (!wav.file || frames <= 0 || !wav.ok) return;
  const auto count = static_cast<size_t>(frames * wav.channels);
  const auto bytesBefore = static_cast<uint64_t>(wav.frames * wav.channels) * 2;
  // Checked before writing, so a block that would cross the limit is refused whole. In mono,
  // 2,147,483,629 frames (4,294,967,258 bytes) still fit.
  if (bytesBefore + 2 * count > wavDataLimit) return failed(wav, EFBIG);
  if constexpr (std::endian::native == std::endian::little) {
    if (!outputWrite(wav.out, samples, count * sizeof(int16_t))) wav.ok = false;
  } else {
    for (size_t i = 0; i < count && wav.ok; ++i) {
      uint8_t bytes[2];
      put16(bytes, static_cast<uint16_t>(samples[i]));
      wav.ok = outputWrite(wav.out, bytes, 2);
    }
  }
  // Counted even when the write above failed; wavClose writes the sizes only while ok holds.
  wav.frames += frames;
}

bool wavClose(WavWriter& wav) {
  if (!wav.file) return false;
  // The limit in wavWrite keeps this within 32 bits. 100 stereo frames give 400 data bytes and a
  // RIFF size of 436.
  const auto dataBytes = static_cast<uint32_t>(wav.frames * wav.channels * 2);
  if (wav.ok && !(writeSize(wav.file, riffSizeOffset, dataBytes + headerSize - 8) &&
                  writeSize(wav.file, dataSizeOffset, dataBytes)))
    failed(wav, errno);
  // Cleared before the commit, so later writes do nothing and a second wavClose returns false.
  wav.file = nullptr;
  if (!outputCommit(wav.out, wav.error)) wav.ok = false;
  return wav.ok;
}

void wavAbandon(WavWriter& wav) {
  outputAbandon(wav.out);
  wav.file = nullptr;
}
