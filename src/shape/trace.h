#pragma once
// The wall-following trace that claims the pixels of one region with a mark:
// what component extraction, hole finding and the glyph cut-out are built on.
#include "core/pixmap.h"

// Traces the region of (x, y) (ink from an ink seed, background from a
// background seed) and ORs mark into every pixel it claims. The bounds are
// in-out and only grow. connectivity 1 = eight neighbours, 0 = four.
// Returns the number of pixels that had no marks and received the mark.
int trace_and_mark(Pixmap* p, int x, int y, int& x_min, int& x_max, int& y_min, int& y_max, int threshold, int mark,
                   int connectivity);

// trace_and_mark with throw-away bounds and the connectivity of the current
// pixel filter; 0 when (x, y) lies outside or already has marks.
int mark_component(Pixmap* p, int x, int y, int threshold, int mark);
