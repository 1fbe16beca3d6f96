#pragma once
// The punctuation rules of the dispatcher. They measure the box on the page,
// in page coordinates, against the four lines of its text line.
#include "core/box.h"
#include "core/pixels.h"
#include "shape/primitives.h"

// One box as the punctuation rules see it.
struct PunctuationBox {
    Box* box;
    const Pixmap* page;   // the box's pixmap
    const Pixmap* glyph;  // the box's own image, box-relative
    int t;                // threshold
    int x0, x1, y0, y1;   // page bounds; y1 as the descender trim left it
    int w, h;             // the box's size when the dispatcher was entered
    int T, M, B, D;       // line_top, line_mean, line_base, line_bottom (0 off any line)
    bool descends;        // the box reached down into the descender zone at entry

    bool ink(int x, int y) const { return get_pixel(page, x, y) < t; }
    // Some ink in the inclusive rectangle of the page.
    bool has_ink(int xa, int xb, int ya, int yb) const { return (region_test(xa, xb, ya, yb, page, t, 1) & 0xFF) == 1; }
    // No background in the inclusive rectangle of the page.
    bool no_background(int xa, int xb, int ya, int yb) const {
        return (region_test(xa, xb, ya, yb, page, t, 2) & 0xFF) == 0;
    }
    bool row_has_ink(int r) const { return has_ink(x0, x1, r, r); }
    bool row_has_ink(int r, int a, int b) const { return has_ink(a, b, r, r); }
    bool row_solid(int r, int a, int b) const { return no_background(a, b, r, r); }
    // Ink runs crossed along row r from x0 to x1.
    int row_runs(int r) const { return count_crossings(x0, x1, r, r, page, t); }
    // Background runs from (x, y), at most max pixels.
    int gap_rightward(int x, int y, int max) const { return run_length(page, x, y, max, t, 0, dir_right); }
    int gap_leftward(int x, int y, int max) const { return run_length(page, x, y, max, t, 0, dir_left); }
    // Consecutive rows with ink from row y going by step (+1 down, -1 up), at most max.
    int inked_rows(int y, int step, int max) const {
        int n = 0;
        while (n < max && row_has_ink(y + step * n)) ++n;
        return n;
    }
};

// Each rule adds its candidates to the box and returns the code the
// dispatcher stops with, or 0 to go on with the next rule.
int dash_or_underscore_rule(const PunctuationBox& b);
int equals_rule(const PunctuationBox& b);
int colon_rule(const PunctuationBox& b);
int semicolon_rule(const PunctuationBox& b);
int period_rule(const PunctuationBox& b);
int comma_rule(const PunctuationBox& b);
int quote_rule(const PunctuationBox& b);
int tilde_rule(const PunctuationBox& b);
int caret_rule(const PunctuationBox& b);
