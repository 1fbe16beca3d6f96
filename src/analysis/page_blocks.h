#pragma once
// The page's blocks in reading order (mode bit 0x200): columns, side boxes,
// captions and headlines cut apart along the white gaps between them, the
// text lines found in each block in turn, and the pictures and bar codes
// placed among them.
#include <vector>

#include "core/page.h"

// Cuts the page's text boxes into blocks, appends every text block's lines
// to the line table block after block, and fills page.blocks in reading
// order. Picture boxes become picture blocks and leave the box list, so that
// no text is made of them. A page of one block has its lines found as the
// plain line finder finds them over the whole page.
void find_page_blocks(Page& page);

// The text blocks of a set of boxes, each a list of indices into boxes, in
// reading order: what find_page_blocks cuts, apart for tests. avg_height and
// avg_width are the mean character box's; skew and page_width as in the
// line table.
std::vector<std::vector<int>> cut_into_blocks(const std::vector<const Box*>& boxes, int avg_width, int avg_height,
                                              int skew, int page_width);
