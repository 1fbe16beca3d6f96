#pragma once
// Skew and text lines: the page skew and the line table of four reference
// rows (top, mean, base, bottom) and the extent of every text line.
#include "core/job.h"
#include "core/pixmap.h"

// Measures how far a text line drifts over the page width into job->lines.skew
// (left unchanged when a rule crosses more than half the page).
void estimate_skew(Job* job);

// Measures the skew again once the boxes know their lines: the median slope
// between the bottoms of body-sized boxes of one line that lie far apart.
// When it differs from job->lines.skew by more than a pixel, the skew is
// replaced, the line table emptied and every box's line cleared, and the
// answer is true: the caller finds and assigns the lines again.
bool refine_skew(Job* job);

// Fills the line table of the current job; mode bit 0x04 cuts the page into
// blocks first.
void find_text_lines(Pixmap* page, int mode);

// Appends the lines found among the boxes of the region x0 .. x0+w-1,
// y0 .. y0+h-1 to the line table.
void find_lines(Pixmap* page, int x0, int y0, int w, int h);

// Cuts the region recursively along its widest gaps and finds the lines of
// every block. Returns 0, or -1 when the depth exceeds its bound.
int segment_blocks(Pixmap* page, int x0, int y0, int w, int h, int depth);
