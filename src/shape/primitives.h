#pragma once
// The measurements every recogniser describes a character with. A pixel is
// ink when get_pixel of it is below the threshold; outside pixels read 248.
#include <cstdint>

#include "core/box.h"
#include "core/pixmap.h"

// Directions of run_length.
constexpr int dir_up = 1;
constexpr int dir_down = 2;
constexpr int dir_right = 3;
constexpr int dir_left = 4;

// Moves of walk.
constexpr int move_up = 1;
constexpr int move_down = 2;
constexpr int move_right = 3;
constexpr int move_left = 4;
constexpr int move_stop = 7;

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

// Which kinds of pixel the rectangle holds (1 ink, 2 background), masked.
int region_test(int x0, int x1, int y0, int y1, const Pixmap* p, int threshold, int mask);
// Number of ink runs met along the straight line from (x0, y0) to (x1, y1).
int count_crossings(int x0, int x1, int y0, int y1, const Pixmap* p, int threshold);
// Length of the run of the wanted state from (x, y) in the direction (1 up, 2 down, 3 right, 4 left).
int run_length(const Pixmap* p, int x, int y, int max, int threshold, int want_ink, int direction);
// Moves (x, y) by the move for the pixel under it until it stops or leaves the bounds.
int walk(const Pixmap* p, int* x, int* y, int xmin, int xmax, int ymin, int ymax, int threshold, int move_on_background,
         int move_on_ink);
// 1 when the boundary walk from (x0, y0) reaches (x1, y1) inside their rectangle.
int trace_reaches(const Pixmap* p, int x0, int y0, int x1, int y1, int threshold);
// scale * share of the digital line's pixels in the state of scale_state's low bit (0 ink, 1 background).
int line_share(int x0, int y0, int x1, int y1, const Pixmap* p, int threshold, int scale_state);
// As line_share, counting pixels beside which the state continues as lying on the stroke.
int stroke_share(int x0, int y0, int x1, int y1, const Pixmap* p, int threshold, int scale_state);
// Number of holes in the rectangle; out (may be null) receives the three largest.
int find_holes(int x0, int x1, int y0, int y1, const Pixmap* p, int threshold, Holes* out);
// Number of separate ink components inside the rectangle; -1 above 20000 pixels.
int count_ink_parts(int x0, int x1, int y0, int y1, const Pixmap* p, int threshold);
// How different two boxes look, 0 (same) to 100.
int shape_distance(const Pixmap* pa, const Box* a, const Pixmap* pb, const Box* b, int threshold);
// shape_distance when it is below bound (at most 100); otherwise some value of
// at least bound. It stops measuring once the result cannot come out below bound.
int shape_distance_below(const Pixmap* pa, const Box* a, const Pixmap* pb, const Box* b, int threshold, int bound);
