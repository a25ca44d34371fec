// module_loader.h - the steps of loadModule (music.h): header values, order
// list, instruments.
#pragma once

#include "music/module_file.h"

// The module's own order and instrument counts, which place the parapointer
// tables in the file even when the song tables hold fewer.
struct ModuleCounts {
  long orders = 0;
  long instruments = 0;
};

// Sets orderCount, instrumentCount, speed, tempo and patternPointerBase.
ModuleCounts readModuleHeader(const ModuleFile& file);
// orderList entries 1..orderCount.
void readOrderList(const ModuleFile& file);
// adlibParams and instrumentTable of instruments 1..instrumentCount.
void readInstruments(const ModuleFile& file, const ModuleCounts& counts);
