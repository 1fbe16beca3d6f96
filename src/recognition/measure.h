#pragma once
// The recognisers' vocabulary: the shape primitives over one image of a box,
// in box-relative coordinates, so that a rule reads like its description:
//   if (g.row_crossings(h / 2) != 2) return reject();
// glyph_view reads the glyph image, page_view the page at the box position
// (where the ink of other components inside the box rectangle shows too).
#include "recognition/glyph.h"
#include "recognition/primitives.h"

struct ShapeView {
    const Pixmap* image;
    int ox, oy;  // image coordinates of the box-relative point (0, 0)
    int w, h;    // the box's width and height when the view was made
    int threshold;

    bool ink(int x, int y) const;
    int bg_run(int x, int y, int dir, int max) const { return run_length(image, ox + x, oy + y, max, threshold, 0, dir); }
    int ink_run(int x, int y, int dir, int max) const { return run_length(image, ox + x, oy + y, max, threshold, 1, dir); }

    // Background before the first ink of a row or column, from the named side;
    // a row or column without ink gives the maximum (w for rows, h for columns
    // unless another cap is given).
    int left_gap(int y) const { return bg_run(0, y, dir_right, w); }
    int left_gap(int y, int max) const { return bg_run(0, y, dir_right, max); }
    int right_gap(int y) const { return bg_run(w - 1, y, dir_left, w); }
    int right_gap(int y, int max) const { return bg_run(w - 1, y, dir_left, max); }
    int top_gap(int x) const { return bg_run(x, 0, dir_down, h); }
    int top_gap(int x, int max) const { return bg_run(x, 0, dir_down, max); }
    int bottom_gap(int x) const { return bg_run(x, h - 1, dir_up, h); }
    int bottom_gap(int x, int max) const { return bg_run(x, h - 1, dir_up, max); }

    // Ink runs met on the straight line from (x0, y0) to (x1, y1).
    int crossings(int x0, int y0, int x1, int y1) const {
        return count_crossings(ox + x0, ox + x1, oy + y0, oy + y1, image, threshold);
    }
    int row_crossings(int y) const { return crossings(0, y, w - 1, y); }
    int column_crossings(int x) const { return crossings(x, 0, x, h - 1); }

    // Some ink in the inclusive rectangle x0..x1, y0..y1.
    bool has_ink(int x0, int x1, int y0, int y1) const {
        return (region_test(ox + x0, ox + x1, oy + y0, oy + y1, image, threshold, 1) & 0xFF) == 1;
    }
    // No background pixel in the inclusive rectangle.
    bool full(int x0, int x1, int y0, int y1) const {
        return (region_test(ox + x0, ox + x1, oy + y0, oy + y1, image, threshold, 2) & 0xFF) != 2;
    }
    int stroke_share(int x0, int y0, int x1, int y1, int scale_state) const {
        return ::stroke_share(ox + x0, oy + y0, ox + x1, oy + y1, image, threshold, scale_state);
    }
    int line_share(int x0, int y0, int x1, int y1, int scale_state) const {
        return ::line_share(ox + x0, oy + y0, ox + x1, oy + y1, image, threshold, scale_state);
    }
    // walk within the box rectangle (box-relative point, moved in place).
    void walk(int& x, int& y, int move_on_background, int move_on_ink) const;
};

// The glyph image, box-relative.
ShapeView glyph_view(const GlyphContext* context);
// The page at the box's position.
ShapeView page_view(const GlyphContext* context);
