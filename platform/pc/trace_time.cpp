#include "platform/pc/trace_time.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

__extension__ typedef unsigned __int128 Wide;

// Writes value's decimal digits, at least width of them, ending at end;
// returns where they begin.
char* digitsBefore(char* end, uint64_t value, int width) {
  for (int written = 0; written < width || value > 0; ++written) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return end;
}

}  // namespace

int traceTimeText(double seconds, char* out, int size) {
  // A double is m / 2^shift with a 53-bit m: millionths of it are
  // m * 10^6 / 2^shift, rounded to the nearest and a tie to the even one,
  // as printf rounds the exact value. Other numbers (negative, huge, tiny,
  // not finite) are left to printf.
  int exponent = 0;
  const double fraction = std::frexp(seconds, &exponent);
  const int shift = 53 - exponent;
  if (!(seconds > 0) || !std::isfinite(seconds) || shift < 20 || shift > 100) {
    const int length = std::snprintf(out, static_cast<size_t>(size), "%.6f", seconds);
    return length < size ? length : size - 1;
  }
  const auto m = static_cast<uint64_t>(std::ldexp(fraction, 53));
  const Wide scaled = static_cast<Wide>(m) * 1000000u;
  auto millionths = static_cast<uint64_t>(scaled >> shift);
  const Wide rest = scaled & ((Wide{1} << shift) - 1);
  const Wide half = Wide{1} << (shift - 1);
  if (rest > half || (rest == half && (millionths & 1))) ++millionths;
  char text[48];
  char* const end = text + sizeof text;
  char* first = digitsBefore(end, millionths % 1000000, 6);
  *--first = '.';
  first = digitsBefore(first, millionths / 1000000, 1);
  int length = 0;
  while (first < end) out[length++] = *first++;
  return length;
}
