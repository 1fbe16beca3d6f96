#pragma once
// Pages fed turned: how far the text stands turned on the page, from its
// boxes alone, and turning the page upright before it is read (mode bit
// 0x200).
#include <vector>

#include "core/options.h"
#include "core/page.h"
#include "core/status.h"

// A box's rectangle, inclusive.
struct BoxRect {
    int left, top, right, bottom;
};

// How far the text of these boxes stands turned, in degrees counter-clockwise
// (0, 90, 180 or 270): lines run across or down the page by which neighbour
// of a letter lies nearest, and which way up by whether more letters rise
// above their line's body (ascenders) or hang below it (descenders). A page
// that gives no clear answer is left as it is.
int find_orientation(const std::vector<BoxRect>& boxes);

// Finds the orientation of the page's boxes; when the page is turned, turns
// its image upright (the page's orientation records by how much) and drops
// its boxes, so that they are extracted again from the upright image.
Status set_upright(Page& page, const Options& options);
