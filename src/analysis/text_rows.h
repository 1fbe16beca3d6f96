#pragma once
// Which boxes stand in rows of text, and where boxes that do not crowd
// together into pictures: what tells a photograph's specks or a drawing's
// strokes from the letters around it, before anything is read.
#include <vector>

#include "core/box.h"
#include "core/pixmap.h"
#include "shape/rect.h"

// A row of this many letters is a line of text beyond doubt; shorter rows
// near a picture may be its strokes lined up by chance.
constexpr int long_row_letters = 6;

// For each box, the letters of the row of text it stands in, 0 when it
// stands in none. A row holds at least three letters (boxes at least half the
// mean character height, inked over an eighth of their rectangle, in the
// page's pixels); each box stands next to the nearest one on its right,
// overlapping it in rows, level with it at the top or the bottom, of like
// height and no further from it than twice its height; and few other boxes lie
// among its letters.
std::vector<int> row_letters(const std::vector<const Box*>& boxes, int avg_height, const Pixmap* page, int threshold);

// The rectangles where boxes outside long rows of text crowd together,
// joined with the picture rectangles they touch: every group that holds a
// picture rectangle, or enough boxes to be a picture by itself, most of
// them outside rows of text. Boxes within
// a character height of each other belong to one group; boxes within as
// much of a long row stay with the row. A picture then takes in the boxes
// outside rows within three character heights of it.
std::vector<Rect> picture_zones(const std::vector<const Box*>& boxes, const std::vector<int>& row_letters,
                                const std::vector<Rect>& pictures, int avg_height);
