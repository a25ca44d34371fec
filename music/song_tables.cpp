#include "music/song_tables.h"

#include <cmath>

SongTables songTables;

void fillPeriodTable() {
  const double semitoneRatio = std::pow(2.0, static_cast<double>(1.0f / 12.0f));
  double period = 1712.0;
  for (int16_t& entry : songTables.periodTable) {
    entry = to16(static_cast<int>(std::nearbyint(period)));
    period /= semitoneRatio;
  }
}
