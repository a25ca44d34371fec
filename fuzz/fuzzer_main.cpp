// One libFuzzer program per entry of fuzz_entries.h; LARK_FUZZ_ENTRY names
// the entry.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An outcome that breaks the entry's rule is a finding like a crash.
  if (!LARK_FUZZ_ENTRY(data, size)) __builtin_trap();
  return 0;
}
