#pragma once
// The measurements every recogniser describes a character with. A pixel is
// ink when get_pixel of it is below the threshold; outside pixels read 248.
#include <cstdint>

#include "core/box.h"
#include "core/pixmap.h"
#include "shape/rect.h"

// Which pixels a measurement follows or counts.
enum class Shade { ink, background };

// The directions of run_length (y grows downwards).
enum class Direction { up, down, right, left };

// What walk does on a pixel: a step of one pixel, or stop.
enum class Move { up, down, right, left, stop };

// The scale of the share tests that answer in percent.
constexpr int percent_scale = 100;

// One hole of a shape, coordinates relative to the measured rectangle.
struct Hole {
    int32_t area;
    int32_t seed_x, seed_y;
    int32_t x0, y0, x1, y1;
};

// The holes found by find_holes: count may exceed 3; the three largest are kept.
struct Holes {
    int32_t count;
    Hole hole[3];
};

// Every primitive takes the image first, then the geometry (a point as x, y;
// a line as its two end points; an area as a Rect), then the threshold.

// Some ink (some background) in the rectangle, clipped to the pixmap.
bool has_ink(const Pixmap* p, Rect r, int threshold);
bool has_background(const Pixmap* p, Rect r, int threshold);
// Ink pixels in the rectangle clipped to the pixmap, on every row_step-th row
// from its top, counted row by row until they pass `enough` (the count is
// then enough + 1).
int64_t count_ink(const Pixmap* p, Rect r, int threshold, int row_step = 1, int64_t enough = INT64_MAX);
// Number of ink runs met along the straight line from (x0, y0) to (x1, y1).
int count_crossings(const Pixmap* p, int x0, int y0, int x1, int y1, int threshold);
// Length of the run of the shade from (x, y) in the direction, at most max.
int run_length(const Pixmap* p, int x, int y, int threshold, Shade shade, Direction direction, int max);
// Moves (x, y) by the move for the pixel under it until it stops or leaves the bounds.
void walk(const Pixmap* p, int* x, int* y, Rect bounds, int threshold, Move on_background, Move on_ink);
// The boundary walk from (x0, y0) reaches (x1, y1) inside their rectangle.
bool trace_reaches(const Pixmap* p, int x0, int y0, int x1, int y1, int threshold);
// scale * share of the digital line's pixels of the shade.
int line_share(const Pixmap* p, int x0, int y0, int x1, int y1, int threshold, Shade shade, int scale);
// As line_share, counting pixels beside which the shade continues as lying on the stroke.
int stroke_share(const Pixmap* p, int x0, int y0, int x1, int y1, int threshold, Shade shade, int scale);
// Number of holes in the rectangle; out (may be null) receives the three largest.
int find_holes(const Pixmap* p, Rect r, int threshold, Holes* out);
// Number of separate ink components inside the rectangle; -1 above 20000 pixels.
int count_ink_parts(const Pixmap* p, Rect r, int threshold);
// How different two boxes look, 0 (same) to 100.
int shape_distance(const Pixmap* pa, const Box* a, const Pixmap* pb, const Box* b, int threshold);
// shape_distance when it is below bound (at most 100); otherwise some value of
// at least bound. It stops measuring once the result cannot come out below bound.
int shape_distance_below(const Pixmap* pa, const Box* a, const Pixmap* pb, const Box* b, int threshold, int bound);
