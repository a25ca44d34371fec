#include "music/module_loader.h"
#include "music/song_tables.h"

void readOrderList(const ModuleFile& file) {
  // Entries past orderCount keep what an earlier load left there.
  readModuleBytes(file, moduleLayout::orderList, &songTables.orderList[1], songTables.orderCount);
}
