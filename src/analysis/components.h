#pragma once
// Connected components: the wall-following trace that claims the pixels of
// one region, and the extraction of every ink component of the page as a Box.
#include "analysis/pixmap.h"
#include "engine/job.h"

// Traces the region of (x, y) (ink from an ink seed, background from a
// background seed) and ORs mark into every pixel it claims. The bounds are
// in-out and only grow. connectivity 1 = eight neighbours, 0 = four.
// Returns the number of pixels that had no marks and received the mark.
int trace_and_mark(Pixmap* p, int x, int y, int& x_min, int& x_max, int& y_min, int& y_max, int threshold, int mark,
                   int connectivity);

// trace_and_mark with throw-away bounds and the connectivity of the current
// pixel filter; 0 when (x, y) lies outside or already has marks.
int mark_component(Pixmap* p, int x, int y, int threshold, int mark);

// Pipeline step: appends one Box per 8-connected ink component of the page to
// the job's boxes and sets box_count, sum_width and sum_height. Returns box_count.
int extract_components(Pixmap* page);
