// trace_time.h - a trace line's time as printf's "%.6f" writes it, made
// without printf: every port access of a traced run has a line, and
// printf's exact decimal expansion of a double was most of their cost.
#pragma once

// Writes the text of seconds into out (size characters, at least 64, the
// text cut to size - 1 as snprintf would, with no terminating NUL) and
// returns its length.
int traceTimeText(double seconds, char* out, int size);
