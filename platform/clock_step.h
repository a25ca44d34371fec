// clock_step.h - when a clock reading can next change. The card reads the
// time of day as a 32-bit float, whose steps grow with the hour (1/8192 s
// just after midnight, 1/128 s in the evening): between two steps every
// reading is the same, so there is nothing new for the card to see.
#pragma once

// The first time of day (seconds) after timeOfDay whose reading, rounded to
// the nearest float, differs from timeOfDay's.
double nextReadingChange(double timeOfDay);
// The first time of day (seconds) whose reading, rounded to the nearest
// float, is above deadline: the moment a caller waiting for that can go on.
double firstReadingAbove(double deadline);
