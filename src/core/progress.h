#pragma once
#include <cstdio>

// Progress lines " %3d %3d" (phase, percent) on an optional stream, one set
// of state per thread that survives from one run to the next.

// Opens the progress stream (option -x): "-" is standard output, any other
// name a file; null or empty turns reporting off. Returns 0, or -1 when no
// stream could be opened.
int set_progress_stream(const char* name);

// Writes one progress line; a negative value repeats the last one reported.
// Repeated values are written once. Returns 0.
int report_progress(int phase, int percent);

// The progress stream of this thread, or null.
FILE* progress_stream();
