#pragma once
// Skew and text lines: the page skew and the line table of four reference
// rows (top, mean, base, bottom) and the extent of every text line.
#include <span>

#include "core/options.h"
#include "core/page.h"
#include "core/status.h"

// Measures how far a text line drifts over the page width into the page's
// lines.skew (left unchanged when a rule crosses more than half the page).
Status estimate_skew(Page& page, const Options& options);

// Fills the page's line table; mode bit 0x04 cuts the page into blocks first,
// mode bit 0x200 finds the page's blocks in reading order (page_blocks.h).
Status find_text_lines(Page& page, const Options& options);

// Measures the skew again once the boxes know their lines: the median slope
// between the bottoms of body-sized boxes of one line that lie far apart.
// When it differs from lines.skew by more than a pixel, the skew is
// replaced, and the lines are found and the boxes assigned to them again.
Status refine_skew(Page& page, const Options& options);

// Appends the lines found among the boxes of the region x0 .. x0+w-1,
// y0 .. y0+h-1 to the line table.
void find_lines(Page& page, int x0, int y0, int w, int h);

// Appends the lines found among the given boxes (a block of the page),
// scanning the rectangle they span.
void find_lines_among(Page& page, std::span<const Box* const> boxes);

// Cuts the region recursively along its widest gaps and finds the lines of
// every block. Returns 0, or -1 when the depth exceeds its bound.
int segment_blocks(Page& page, int x0, int y0, int w, int h, int depth);
