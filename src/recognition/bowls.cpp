// Recognisers for letters made of bowls, loops and curves: e and E, B and b,
// D and d, r and R, g and G, s and S. Several of them try two letters (or two
// shapes of one letter) in sequence, each form adding its own candidate; a
// form that fails lets the next form run, and a form may end the recogniser
// where its rule says so ("reject").
//
// The rules measure on the glyph image's own size (glyph_as_image): w and h
// its width and height, W and H its last column and row; gaps and runs along
// a row are limited to w, along a column to h. Many tests read the page in
// page coordinates instead (the PageScan below): x0..x1 and y0..y1 are the
// box, "page row r crosses k" counts runs across the box's columns, "page
// column x crosses k" counts them from the box's top to its bottom.
#include <algorithm>
#include <cstdlib>

#include "recognition/rule.h"
#include "recognition/recognisers.h"

namespace {

// The page around the box in page coordinates, with the gaps and crossings
// the rules of this file name. Rows are limited to the box's columns and
// columns to its rows; gaps are capped at w (rows) or h (columns) unless a
// cap is given.
struct PageScan {
    const Glyph& g;

    bool ink(int x, int y) const { return g.sheet.ink(x, y); }
    bool has_ink(Rect r) const { return g.sheet.has_ink(r); }
    // No background in row r between columns xa and xb.
    bool solid(int r, int xa, int xb) const { return g.sheet.full({xa, r, xb, r}); }
    int crossings(int xa, int ya, int xb, int yb) const { return g.sheet.crossings(xa, ya, xb, yb); }
    int row_crossings(int r) const { return crossings(g.x0, r, g.x1, r); }
    int row_crossings(int r, int xa, int xb) const { return crossings(xa, r, xb, r); }
    int column_crossings(int x) const { return crossings(x, g.y0, x, g.y1); }
    int column_crossings(int x, int ya, int yb) const { return crossings(x, ya, x, yb); }
    int bg_run(int x, int y, Direction dir, int max) const { return g.sheet.bg_run(x, y, dir, max); }
    int ink_run(int x, int y, Direction dir, int max) const { return g.sheet.ink_run(x, y, dir, max); }
    int left_gap(int r) const { return left_gap(r, g.w); }
    int left_gap(int r, int max) const { return bg_run(g.x0, r, Direction::right, max); }
    int right_gap(int r) const { return right_gap(r, g.w); }
    int right_gap(int r, int max) const { return bg_run(g.x1, r, Direction::left, max); }
    int top_gap(int x) const { return top_gap(x, g.h); }
    int top_gap(int x, int max) const { return bg_run(x, g.y0, Direction::down, max); }
    int bottom_gap(int x) const { return bottom_gap(x, g.h); }
    int bottom_gap(int x, int max) const { return bg_run(x, g.y1, Direction::up, max); }
    // walk inside the box rectangle (rows from ymin down), moving (x, y) in place.
    void walk(int& x, int& y, Move on_background, Move on_ink) const { walk(x, y, on_background, on_ink, g.y0); }
    void walk(int& x, int& y, Move on_background, Move on_ink, int ymin) const {
        ::walk(g.box->pixmap, &x, &y, Rect{g.x0, ymin, g.x1, g.y1}, g.threshold, on_background, on_ink);
    }
    // Holes in the box's columns between page rows ya and yb.
    int holes_in_rows(int ya, int yb) const {
        return find_holes(g.box->pixmap, {g.x0, ya, g.x1, yb}, g.threshold, nullptr);
    }
};

// "32 counts as none" for the box's accent code.
bool has_no_accent(const Box& box) { return box.accent == 0 || box.accent == ' '; }

}  // namespace

// ---- D and d ----

namespace {

// The page profile of a D: both sides inked at the middle, a square top
// right corner, two strokes across, one hole over most of the height.
bool D_page_fits(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h, H = g.H;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    const int mid = y0 + h / 2;
    if (!page.has_ink({x0, mid, x0 + w / 3, mid}) || !page.has_ink({x1 - w / 3, mid, x1, mid})) return false;
    if (page.has_ink({x1, y0, x1, y0 + h / 16})) return false;
    if (!page.has_ink({x1 - w / 2, y0 + h / 4, x1, y0 + h / 4})) return false;
    if (!(page.column_crossings(x0 + w / 2) == 2 || page.column_crossings(x1 - w / 3) == 2)) return false;
    if (!(page.row_crossings(y0 + h / 3) == 2 && page.row_crossings(y1 - h / 3) == 2)) return false;
    return g.hole_count == 1 && g.holes[0].y0 <= h / 3 && g.holes[0].y1 >= H - h / 3;
}

// A straight left side and a right side that only bulges out towards the
// middle, with a rounded lower right corner.
bool D_sides_fit(const Glyph& g) {
    const int w = g.w, h = g.h, W = g.W, H = g.H;
    for (int y = h - h / 8 - 1, largest = 0; y >= h / 5; --y) {
        const int l = g.left_gap(y, W);
        if (l + w / 16 + 2 <= largest) return false;
        largest = std::max(largest, l);
    }
    for (int y = 0, smallest = W; y <= h / 3 - 1; ++y) {
        const int r = g.right_gap(y, W);
        if (r > smallest + w / 16) return false;
        smallest = std::min(smallest, r);
    }
    for (int y = H, smallest = W; y >= 2 * h / 3 + 1; --y) {
        const int r = g.right_gap(y, W);
        if (r > smallest + w / 16) return false;
        smallest = std::min(smallest, r);
    }
    return g.right_gap(h - h / 16 - 2) < g.right_gap(H);
}

// The bottom: the bowl's lower edge does not hang below the stem, and the
// lower left corner is square or clearly rounded.
bool D_bottom_fits(const Glyph& g) {
    const int w = g.w, h = g.h, W = g.W, H = g.H;
    int e = g.bottom_gap(w / 2) - 1;
    if (h > 16) e /= 2;
    if (!(e < h / 16 || !g.has_ink({w / 2, H + h / 16 - e, W, H + h / 16 - e}))) return false;
    const int F = g.bottom_gap(0);
    const int G = g.bottom_gap(w / 16 + 1);
    return F >= h / 2 || F <= h / 16 || G >= F;
}

// Shape: a straight stem on the left and one round bowl filling the height.
// Proposes: D.
uint16_t D_form(const Glyph& g) {
    const int w = g.w, h = g.h, H = g.H;
    if (!(g.hole_count > 0)) return next_rule;
    if (!D_page_fits(g)) return next_rule;
    if (!D_sides_fit(g)) return next_rule;
    if (!D_bottom_fits(g)) return next_rule;

    int weight = (g.left_gap(0) < w / 2 || g.right_gap(H) < w / 2 || g.left_gap(h / 2) > 1) ? 100 : 96;
    if (g.box->accent_count != 0) penalise(weight, 94);
    if (g.descends) penalise(weight, faint_doubt);
    if (!g.tall) penalise(weight, faint_doubt);
    add(g, 'D', weight);
    return next_rule;
}

// The page profile of a d: a bowl low on the left, the ascender on the
// right, nothing at the top left.
bool d_page_fits(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    const int c = x0 + w / 2;  // the centre column, as the glyph's w/2
    if (!page.has_ink({x0, y1 - h / 6, x0 + w / 2, y1 - h / 9})) return false;
    if (!page.has_ink({x0, y1 - h / 3, x0 + w / 2, y1 - h / 3})) return false;
    if (!page.has_ink({x1 - w / 2, y1 - h / 3, x1, y1 - h / 3})) return false;
    if (!page.has_ink({x1 - w / 4, y0 + h / 8, x1, y0 + h / 8})) return false;
    if (!page.has_ink({c, y1 - h / 4, c, y1})) return false;
    if (page.has_ink({x0, y0, x0 + w / 3, y0 + h / 6})) return false;
    if (h >= 20 && page.has_ink({x0, y0, x0 + w / 3, y0 + h / 5})) return false;
    if (!page.has_ink({x0, y1 - h / 8, x0 + w / 4, y1})) return false;
    return page.has_ink({c - 1, y1 - h / 8, c, y1});
}

// Two strokes (the bowl's left side and the stem) across the lower rows, one
// stroke (the ascender on the right) across the upper half.
bool d_rows_fit(const Glyph& g) {
    const int w = g.w, h = g.h, W = g.W, H = g.H;
    int two_columns = 0;
    for (int x = 0; x <= W; ++x)
        if (g.column_crossings(x) == 2) ++two_columns;
    if (two_columns < w / 8 + 1) return false;

    int count = h / 6 + 1;
    for (int y = h / 4; y <= H && count > 0; ++y) {
        const int k = g.row_crossings(y);
        if (k == 2) --count;
        if (k > 2) ++count;
    }
    if (count != 0) return false;

    int ascender_rows = 0;
    for (int y = 0; y <= h / 2 - 1; ++y)
        if (g.row_crossings(y) == 1 && g.row_crossings(y, w / 2, W) == 1) ++ascender_rows;
    return ascender_rows >= h / 8 + 1;
}

// Shape: a bowl on the left of a stem that rises above it on the right.
// Proposes: d.
uint16_t d_form(const Glyph& g) {
    const int h = g.h, W = g.W, H = g.H;
    if (!(g.hole_count > 0)) return reject(g);
    if (!d_page_fits(g)) return reject(g);
    if (!(g.right_gap(3 * h / 4, W) + 1 >= g.right_gap(h / 4, W))) return reject(g);
    if (!d_rows_fit(g)) return reject(g);
    if (!(g.holes[0].y0 >= h / 4)) return reject(g);

    int weight = 100;
    if (g.row_crossings(H - h / 4) != 2) {
        if (H >= 15) return reject(g);
        weight = 96;
    }
    if (!g.tall) penalise(weight, slight_doubt);
    if (g.descends) penalise(weight, faint_doubt);
    add(g, 'd', weight);
    return reject(g);
}

}  // namespace

// Shape: a bowl with a straight stem, on the left (D) or rising on the right (d).
// Proposes: D, d.
uint16_t recognise_d(GlyphContext* context) {
    const Glyph g = glyph_as_image(context);
    if (!(g.w >= 3 && g.h >= 4)) return reject(g);
    D_form(g);
    return d_form(g);
}

// ---- e and E ----

namespace {

// The outline of an e on the page: the left side bulges out in the middle,
// the centre column is closed near the top and the bottom, and the corners
// are no closer to the ink than the centre.
bool e_outline_fits(const Glyph& g, int& middle_gap) {
    const PageScan page{g};
    const int w = g.w, h = g.h, W = g.W, H = g.H;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    middle_gap = page.left_gap(y0 + h / 2, W);
    if (!(middle_gap <= w / 3 && middle_gap <= page.left_gap(y0) && middle_gap <= page.left_gap(y1))) return false;
    const int c = x0 + w / 2;  // the centre column, as the glyph's w/2
    const int top = page.top_gap(c, H), bottom = page.bottom_gap(c, H);
    if (!(top <= h / 3 && top <= w / 2 && bottom <= h / 3 && bottom <= w / 2)) return false;
    const int top_least = std::min(top, page.top_gap(x1 - w / 3));
    if (page.top_gap(x0) < top_least || page.top_gap(x1) < top_least) return false;
    if (page.bottom_gap(x0) < bottom || page.bottom_gap(x1) < bottom) return false;
    return page.row_crossings(y0 + h / 4) < 3 || page.row_crossings(y0 + h / 4 + 1) <= 2;
}

// The eye: a row of the upper half crosses two strokes, and enough middle
// columns cross three (the top, the bar and the bottom).
bool e_eye_fits(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0;
    if (!some_of(y0 + 1, y0 + h / 2 - 1, [&](int r) { return page.row_crossings(r) == 2; })) return false;
    int three = 0;
    for (int x = x0 + w / 4; x <= x1 - w / 4 && three <= w / 4; ++x)
        if (page.column_crossings(x) == 3) ++three;
    return three >= w / 4 - 1 && three >= 1;
}

// The opening on the right below the bar: the page row R with the largest
// right gap over the middle rows (the lower one on a tie). A small glyph
// whose opening slants may take the gap together with the run on the next
// row, at weight 97. False when there is no opening half the width wide.
bool e_opening(const Glyph& g, int& R, int& weight) {
    const PageScan page{g};
    const int w = g.w, h = g.h, H = g.H;
    const int x1 = g.x1, y0 = g.y0, y1 = g.y1;
    int largest = -1;
    R = y0 + h / 3;
    for (int r = y0 + h / 3; r <= y1 - h / 6 - 1; ++r) {
        const int gap = page.right_gap(r, H);
        if (gap >= largest) largest = gap, R = r;
    }
    if (largest < w / 2 && h < 12) {
        largest = -1;
        for (int r = y0 + h / 3; r <= y1 - h / 6 - 1; ++r) {
            const int gap = page.right_gap(r, H);
            const int sum = gap + page.bg_run(x1 - gap, r + 1, Direction::left, w);
            if (sum >= largest) largest = sum, R = r;
        }
        weight = 97;
    }
    return largest >= w / 2;
}

// Above the opening the eye is closed; the opening row itself is a single
// stroke on the left.
bool e_closed_above(const Glyph& g, int R) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0;
    if (!some_of(x0 + w / 6, x1 - w / 6 - 1, [&](int x) { return page.column_crossings(x, y0, R) >= 2; }))
        return false;
    if (h > 11 && page.row_crossings(R) != 1) return false;
    return page.row_crossings(R, x0, x1 - w / 3) == 1 || page.row_crossings(R + 1, x0, x1 - w / 3) == 1;
}

// The holes lie in the eye: without one (or with one reaching the opening)
// the glyph must be low and inked across the eye; none lies below it.
bool e_holes_fit(const Glyph& g, int R) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0;
    const int opening = R - y0;
    if (g.hole_count == 0 || g.holes[0].y1 >= opening) {
        if (g.tall) return false;
        int inked = 0;
        for (int x = x0 + w / 8; x <= x1 - 2; ++x)
            if (page.has_ink({x, y0 + h / 4, x, R})) ++inked;
        if (inked < w / 2) return false;
    }
    if (g.hole_count >= 1 && g.holes[0].y0 > opening) return false;
    return !(g.hole_count >= 2 && g.holes[1].y0 > opening);
}

// The lower half: the left side has no notch in the middle, and the lower
// stroke reaches over to the bottom right. May lower the weight.
bool e_lower_part_fits(const Glyph& g, int middle_gap, int& weight) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    int V = y0, largest = -1;
    for (int r = y0; r <= y1; ++r) {
        const int gap = page.left_gap(r);
        if (gap >= largest) largest = gap, V = r;
    }
    if (has_no_accent(*g.box) && y0 + h / 6 < V && V < y1 - h / 8) return false;
    // The diagonal misses the lower stroke only when all three of its ends do.
    const int xd = x0 + w / 2, yd = y1 - h / 4;
    if (page.crossings(xd, yd, x1, y1) == 0 && page.crossings(xd, yd, x1 - 1, y1) == 0 &&
        page.crossings(xd, yd, x1, y1 - 1) == 0) {
        if (g.descends) return false;
        penalise(weight, 99);
    }
    if (g.tall && page.right_gap(y1 - h / 3) <= w / 8) {
        if (middle_gap >= page.left_gap(y0 + h / 4) && middle_gap >= page.left_gap(y0 + h / 8)) return false;
        if (middle_gap >= page.left_gap(y1 - h / 4) && middle_gap >= page.left_gap(y1 - h / 8)) return false;
    }
    return true;
}

// Shape: a round eye closed by a bar, open on the right below the bar.
// Proposes: e.
// Every failed step of this form lets form E run (its first step names the
// meaning of "reject" for the form): a serif E passes the early steps.
uint16_t e_form(const Glyph& g) {
    const int h = g.h, H = g.H;
    if (!(g.w >= 3 && h >= 5 && g.hole_count <= 2)) return next_rule;
    int middle_gap;
    if (!e_outline_fits(g, middle_gap)) return next_rule;
    if (!e_eye_fits(g)) return next_rule;
    int R, weight = 100;
    if (!e_opening(g, R, weight)) return next_rule;
    if (!e_closed_above(g, R)) return next_rule;
    if (!e_holes_fit(g, R)) return next_rule;
    if (!e_lower_part_fits(g, middle_gap, weight)) return next_rule;
    if (h > 16 && g.left_gap(H - 1) < g.left_gap(H - h / 8)) return next_rule;

    if (g.descends) penalise(weight, slight_doubt);
    if (g.tall) penalise(weight, slight_doubt);
    return propose_in_chain(g, 'e', weight);
}

// Three bars: one in the top quarter, one in the bottom quarter, and a
// middle one whose first ink run is longer than a third of the width.
bool E_bars_fit(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    if (!some_of(y0, y0 + h / 4, [&](int r) { return page.solid(r, x0 + w / 3, x1 - w / 6); })) return false;
    if (!some_of(y1 - h / 4, y1, [&](int r) { return page.solid(r, x0 + w / 6, x1 - w / 4); })) return false;
    return some_of(y0 + h / 3, y1 - h / 3 - 1, [&](int r) {
        const int gap = page.left_gap(r);
        return page.ink_run(x0 + gap, r, Direction::right, g.w) > w / 3;
    });
}

// Walks from column x1-w/3: down onto the top bar and through it, then a
// staircase out to the right in the upper half; up onto the bottom bar and
// through it, then a staircase out to the right in the lower half.
bool E_walks_fit(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x1 = g.x1, y0 = g.y0, y1 = g.y1;
    int x = x1 - w / 3, y = y0;
    page.walk(x, y, Move::down, Move::stop);
    if (!(y <= y0 + h / 4)) return false;
    page.walk(x, y, Move::stop, Move::down);
    if (!(y <= y0 + h / 3)) return false;
    page.walk(x, y, Move::right, Move::down);
    if (!(x > x1 && y <= y0 + h / 2)) return false;

    x = x1 - w / 3, y = y1;
    page.walk(x, y, Move::up, Move::stop);
    if (!(y >= y1 - h / 4)) return false;
    page.walk(x, y, Move::stop, Move::up);
    if (!(y >= y1 - h / 3)) return false;
    page.walk(x, y, Move::right, Move::up);
    return x > x1 && y >= y0 + h / 2;
}

// Below the top bar the stem is met walking left, and right of the stem a
// walk down meets the middle bar. Sets the weight (99 for a wide E whose
// stem stands at the box's left column).
bool E_stem_fits(const Glyph& g, int& weight) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    int x = x1 - w / 3, y = y0;
    page.walk(x, y, Move::down, Move::stop);
    if (!(y <= y0 + h / 4)) return false;
    page.walk(x, y, Move::stop, Move::down);
    if (!(y <= y0 + h / 3)) return false;
    y += h / 15;
    page.walk(x, y, Move::left, Move::stop);
    if (!(x >= x0)) return false;
    weight = (w > 15 && x == x0) ? 99 : 100;
    // The walk down to the middle bar starts on the row where the stem was met.
    x += w / 15 + 1;
    page.walk(x, y, Move::down, Move::stop);
    return y <= y1 - h / 3;
}

// The left side runs straight down.
bool E_left_side_fits(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int y0 = g.y0, y1 = g.y1;
    const int upper = page.left_gap(y0 + h / 4);
    if (!(upper <= w / 2)) return false;
    const int middle = page.left_gap(y0 + h / 2);
    if (!(upper - w / 4 <= middle && middle <= upper + w / 8)) return false;
    const int lower = page.left_gap(y1 - h / 4);
    if (!(middle - w / 4 <= lower && lower <= middle + w / 8)) return false;
    for (int r = y0 + h / 6, smallest = w; r <= y1 - h / 9 - 1; ++r) {
        const int gap = page.left_gap(r);
        if (gap > smallest + w / 9) return false;
        smallest = std::min(smallest, gap);
    }
    return true;
}

// Shape: a stem on the left with three bars to the right, no hole.
// Proposes: E.
uint16_t E_form(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    if (!(w >= 3 && h >= 5 && g.hole_count <= 1)) return next_rule;
    if (!E_bars_fit(g)) return next_rule;
    if (!E_walks_fit(g)) return next_rule;
    int weight;
    if (!E_stem_fits(g, weight)) return next_rule;
    if (g.hole_count > 0) return next_rule;
    if (!E_left_side_fits(g)) return next_rule;
    const int c = g.x0 + w / 2;
    if (3 * w < h && !page.has_ink({c, g.y0 + h / 4, c, g.y1 - h / 4})) return next_rule;

    if (!g.tall) penalise(weight, slight_doubt);
    if (g.descends) penalise(weight, slight_doubt);
    return propose_in_chain(g, 'E', weight);
}

}  // namespace

// Shape: a round eye closed by a bar and open below it (e), or a stem with three bars (E).
// Proposes: e, E.
uint16_t recognise_e(GlyphContext* context) {
    const Glyph g = glyph_as_image(context);
    if (const uint16_t code = e_form(g)) return code;
    if (const uint16_t code = E_form(g)) return code;
    return reject(g);
}

// ---- B and b ----

namespace {

// The stem of a B on the page: the left half inked on every upper row, the
// left third on every lower one; an open top right corner; three strokes
// down the middle.
bool B_page_fits(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    for (int r = y0; r <= y1 - h / 2 - 1; ++r)
        if (!page.has_ink({x0, r, x0 + w / 2, r})) return false;
    for (int r = y1 - h / 2; r <= y1 - 1; ++r)
        if (!page.has_ink({x0, r, x0 + w / 3, r})) return false;
    if (page.ink(x1, y0)) return false;
    return page.column_crossings(x0 + w / 2) == 3 || page.column_crossings(x1 - w / 3) == 3;
}

// The lower bowl seen up the centre column from the bottom: a thin bottom
// stroke, and the middle of the lower hole at or below 3h/8. Gives that
// middle as a page row and the weight (96 when it lies above the middle row).
bool B_lower_bowl(const Glyph& g, int& hole_middle, int& weight) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, y0 = g.y0, y1 = g.y1;
    const int c = x0 + w / 2;
    const int gap = page.bottom_gap(c);
    if (!(gap <= h / 8 + 1)) return false;
    const int stroke = page.ink_run(c, y1 - gap, Direction::up, h);
    if (!(gap + stroke <= h / 3)) return false;
    const int above = page.bg_run(c, y1 - gap - stroke, Direction::up, h);
    hole_middle = y1 - (gap + stroke + above / 2);
    if (!(hole_middle >= y0 + 3 * h / 8)) return false;
    weight = hole_middle < y0 + h / 2 ? 96 : 100;
    return true;
}

// Straight left side with square corners (the first test), or a small or
// bulging one that still fits a B.
bool B_left_side_fits(const Glyph& g, int k) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, y0 = g.y0, y1 = g.y1;
    const int s = w / 32;
    auto lg = [&](int r) { return page.left_gap(r); };
    if (!(lg(y0 + h / 4) + s >= lg(y0 + k) || page.ink(x0, y0) || page.ink(x0, y1))) return false;
    return h <= 16 || lg(y1 - h / 4) >= lg(y0 + h / 2) || lg(y1 - h / 4) + lg(y0 + h / 4) >= 2 * lg(y0 + h / 2) ||
           lg(y0 + 1) < lg(y0 + 3) + s || lg(y0) <= lg(y0 + 3) + s || lg(y1) <= lg(y1 - 3) + s ||
           lg(y1 - 1) <= lg(y1 - 3) + s;
}

// The left edge never steps out again, and the lower right is round.
bool B_contours_fit(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h, H = g.H;
    const int y0 = g.y0;
    for (int r = y0 + h / 6, smallest = w; r <= y0 + h - h / 8 - 1; ++r) {
        const int gap = page.left_gap(r);
        if (gap > smallest + w / 9) return false;
        smallest = std::min(smallest, gap);
    }
    // h/4 - 1 rows above the last one, each compared with the row below it.
    for (int y = H - 1; y >= H - (h / 4 - 1); --y)
        if (g.right_gap(y) > g.right_gap(y + 1)) return false;
    const int O = std::max({g.left_gap(h / 2 - 1), g.left_gap(h / 2), g.left_gap(h / 2 + 1)});
    return 2 * O + 1 >= g.left_gap(7 * h / 8) + g.left_gap(h / 8);
}

// Shape: a straight stem with two bowls on its right, one above the other.
// Proposes: B.
uint16_t B_form(const Glyph& g) {
    const int w = g.w, h = g.h, W = g.W;
    if (!(w >= 3 && h >= 5 && g.hole_count >= 2)) return next_rule;
    if (!B_page_fits(g)) return next_rule;
    int hole_middle, weight;
    if (!B_lower_bowl(g, hole_middle, weight)) return next_rule;

    const int m = hole_middle - g.y0;
    if (!(g.row_crossings(m) == 2 || g.row_crossings(m + 1) == 2)) return next_rule;
    if (!(g.row_crossings(h / 4) == 2 || g.row_crossings(h / 4 + 1) == 2 || g.row_crossings(h / 4 - 1) == 2))
        return next_rule;
    int k = -1;  // the middle bar
    for (int y = h / 4; y <= 3 * h / 4 - 1 && k < 0; ++y)
        if (g.row_crossings(y) == 1) k = y;
    if (k < 0) return next_rule;

    if (!B_left_side_fits(g, k)) return next_rule;
    if (g.hole_count != 2) return next_rule;
    // One hole above the bar and one below it.
    const Hole& a = g.holes[0];
    const Hole& b = g.holes[1];
    if ((a.y0 < k - 1 && b.y0 < k - 1) || (a.y1 > k + 1 && b.y1 > k + 1)) return reject(g);
    if (!B_contours_fit(g)) return next_rule;

    // The penalties after the first stand on their own, whether the box is tall or not.
    if (!g.tall) penalise(weight, faint_doubt);
    if (g.left_gap(h / 4) + w / 8 < g.left_gap(h / 2)) penalise(weight, 97);
    if (w <= 10 || h <= 10) penalise(weight, 96);
    if (g.descends) {
        penalise(weight, 98);
        if (W < 15) penalise(weight, 98);
    }
    add(g, 'B', weight);
    return next_rule;
}

// The page profile of a b: the stem on the left the whole height, the bowl
// low on the right, nothing at the top right.
bool b_page_fits(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    for (int r = y0; r <= y1 - h / 32 - 1; ++r)
        if (!page.has_ink({x0, r, x0 + w / 2, r})) return false;
    const int c = x0 + w / 2;  // the centre column, as the glyph's w/2
    if (!page.has_ink({c, y1 - h / 3, c, y1})) return false;
    if (!page.has_ink({x1 - w / 2, y1 - h / 3, x1, y1 - h / 3})) return false;
    if (page.has_ink({x1 - w / 3, y0, x1, y0 + h / 5})) return false;
    if (page.has_ink({x1 - 4 * w / 9, y0 + h / 5, x1, y0 + h / 5})) return false;
    if (page.row_crossings(y0 + h / 4) > 1 && page.row_crossings(y0 + h / 4 - 1) > 1)
        if (h < 16 || page.row_crossings(y0 + h / 5) > 1) return false;
    return true;
}

// Shape: a tall stem with one bowl low on its right.
// Proposes: b.
uint16_t b_form(const Glyph& g) {
    const int w = g.w, h = g.h, H = g.H;
    if (!(w >= 4 && h >= 5 && g.hole_count > 0)) return reject(g);
    if (!b_page_fits(g)) return reject(g);
    int two = 0, other = 0;
    for (int y = h / 2; y <= h - h / 8 - 1; ++y) (g.row_crossings(y) == 2 ? two : other) += 1;
    if (two < 2 * other) return reject(g);
    if (!(g.hole_count == 1 && g.holes[0].y0 >= h / 4)) return reject(g);
    if (!(g.right_gap(H) >= g.right_gap(H - h / 8))) return reject(g);

    int weight = g.tall ? 100 : 98;
    if (g.descends) penalise(weight, faint_doubt);
    return propose(g, 'b', weight);
}

}  // namespace

// Shape: a stem with two bowls on its right (B) or one low bowl (b).
// Proposes: B, b.
uint16_t recognise_b(GlyphContext* context) {
    const Glyph g = glyph_as_image(context);
    if (const uint16_t code = B_form(g)) return code;
    return b_form(g);
}

// ---- r and R ----

namespace {

// The lower half of an r: every row a single stem left of the centre.
bool r_stem_fits(const Glyph& g) {
    const int w = g.w, h = g.h, W = g.W, H = g.H;
    for (int k = h / 2; k <= h - (H + 21) / 32 - 1; ++k) {
        const int l = g.left_gap(k), r = g.right_gap(k);
        if (!(k >= 3 * h / 4 || g.row_crossings(k) == 1)) return false;
        if (!(l <= 3 * w / 8 && r >= l && (W + l - r) / 2 < w / 2)) return false;
    }
    return true;
}

// Shape: a stem with an arm to the upper right, open below the arm.
// Proposes: r.
// Failures of the first four steps let form R run; the rule's rejects end the recogniser.
uint16_t r_form(const Glyph& g) {
    const int w = g.w, h = g.h, W = g.W, H = g.H;
    if (!(h >= 5 && w >= 3 && g.hole_count <= 1 && 2 * h >= g.B - g.T)) return next_rule;
    const int middle_gap = g.right_gap(h / 2);
    if (!(middle_gap > w / 8 + 1 && (w <= 4 || middle_gap > w / 8 + 2))) return next_rule;
    if (!r_stem_fits(g)) return next_rule;
    if (some_of(w / 2, W, [&](int x) { return !g.has_ink({x, 0, x, h / 4}); })) return next_rule;

    if (!(g.right_gap(H - h / 4) <= 5 * w / 8 || !g.has_ink({W - w / 8, H - h / 4, W, H}))) return reject(g);
    // A stem standing w/8 in from the left (over a foot serif) passes too.
    if (!(g.left_gap(5 * h / 8) >= w / 8 || g.right_gap(5 * h / 8) < 5 * h / 8 || g.bottom_gap(w / 2) > h / 8))
        return reject(g);

    int weight = 100;
    if (w / 8 + g.right_gap(3 * h / 8) < g.left_gap(3 * h / 8)) {
        if (g.left_gap(h / 8) < w / 8) return reject(g);
        weight = 98;
    }
    if (g.left_gap(h / 4) > 3 * w / 8 && g.has_ink({0, 0, w / 8, h / 4})) return reject(g);

    if (g.hole_count > 0) return reject(g);
    if (is_small_t(g)) return reject(g);
    if (!(g.row_crossings(h / 2) == 1 || g.row_crossings(h / 2 + 1) == 1)) return reject(g);
    for (int a = 3 * h / 4; a <= H - 1; ++a)
        if (g.row_crossings(a) == 2 && g.row_crossings(a + h / 32 + 1) == 2) return reject(g);

    if (g.box->accent_count != 0) penalise(weight, slight_doubt);
    if (g.tall) penalise(weight, 96);
    if (g.descends) penalise(weight, 97);
    add(g, 'r', weight);
    return next_rule;
}

// The page profile of an R: the stem on the left, the bowl's top across the
// upper quarter, an open bottom between stem and leg, two strokes across
// the upper part and the bottom. Gives the starting weight (95 when no row
// of the middle third is a single stroke).
bool R_page_fits(const Glyph& g, int& weight) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    for (int r = y0 + h / 8; r <= y1 - h / 8; ++r)
        if (!page.has_ink({x0, r, x0 + w / 2, r})) return false;
    for (int x = x0 + 3 * w / 8; x <= x1 - w / 4; ++x)
        if (!page.has_ink({x, y0, x, y0 + h / 4})) return false;
    if (!some_of(x0 + w / 4, x1 - w / 4, [&](int x) { return !page.has_ink({x, y1 - h / 4, x, y1}); })) return false;
    if (!some_of(x0 + w / 3, x1 - w / 8, [&](int x) { return page.column_crossings(x) == 2; })) return false;
    if (!some_of(y0, y0 + 3 * h / 8, [&](int r) { return page.row_crossings(r) == 2; })) return false;
    weight = some_of(y0 + h / 3, y1 - h / 3, [&](int r) { return page.row_crossings(r) == 1; }) ? 100 : 95;
    if (!some_of(y1 - h / 4, y1, [&](int r) { return page.row_crossings(r) == 2; })) return false;
    return page.has_ink({x1 - w / 3, y0, x1, y0 + h / 4});
}

// The right side: the bowl bulges out above the middle, the leg reaches out
// below it; the stem is straight.
bool R_sides_fit(const Glyph& g) {
    const int w = g.w, h = g.h, H = g.H;
    const int upper = g.right_gap(h / 4);
    if (!(upper <= w / 2 && upper < g.right_gap(h / 2))) return false;
    const int J = std::max(g.right_gap(h / 2), g.right_gap(5 * h / 8));
    const int K = g.right_gap(6 * h / 8);
    if (!(g.right_gap(H - h / 8) < std::max(J, K))) return false;
    return std::abs(g.left_gap(H - h / 4) + g.left_gap(h / 4) - 2 * g.left_gap(h / 2)) <= w / 16 + 1;
}

// Shape: a stem with a bowl at the top right and a leg from the bowl to the bottom right.
// Proposes: R.
uint16_t R_form(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h, H = g.H;
    if (!(w >= 3 && h >= 4 && g.hole_count <= 2)) return reject(g);
    if (!(page.row_crossings(g.y1 - h / 8) > 1)) return reject(g);
    if (g.top_gap(w / 2) > h / 8 && H >= 15 && g.bg_run(w / 2, h / 16, Direction::right, w) < w / 2) return reject(g);
    int weight;
    if (!R_page_fits(g, weight)) return reject(g);
    if (!R_sides_fit(g)) return reject(g);
    if (h > 15 && g.right_gap(h / 2) >= g.right_gap(H) && g.right_gap(3 * h / 16) >= w / 8 + g.right_gap(h / 16))
        return reject(g);
    if (h > 7 && g.right_gap(H - h / 8 - 1) < g.right_gap(H - 1)) {
        penalise(weight, 98);
        if (g.right_gap(H - h / 4) == 0 && g.right_gap(H - h / 8 - 1) > 0) return reject(g);
    }

    if (g.hole_count == 2) return reject(g);
    if (g.hole_count == 0) {
        // With no hole in the box the bowl may still close above the leg.
        const int upper_holes = page.holes_in_rows(g.y0, g.y1 - h / 3);
        if (upper_holes < 0) return reject(g);
        if (upper_holes == 0) penalise(weight, 90);
        penalise(weight, 90);  // a box without a hole, whatever its upper part holds
    }
    if (!g.tall) penalise(weight, slight_doubt);
    if (g.descends) penalise(weight, slight_doubt);
    add(g, 'R', weight);
    return reject(g);
}

}  // namespace

// Shape: a stem with an arm (r), or a stem with a bowl and a leg (R).
// Proposes: r, R.
uint16_t recognise_r(GlyphContext* context) {
    const Glyph g = glyph_as_image(context);
    if (const uint16_t code = r_form(g)) return code;
    return R_form(g);
}

// ---- g and G ----

namespace {

// A closed bowl above a tail: ink up and down the centre column, three
// strokes across it, a hole ending in the upper part.
bool g1_bowl_fits(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h, H = g.H;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    const int c = x0 + w / 2;  // the centre column, as the glyph's w/2
    if (!page.has_ink({c, y1 - h / 2, c, y1}) || !page.has_ink({c, y0, c, y0 + h / 2})) return false;
    if (!page.has_ink({x1 - w / 4, y1 - h / 4, x1, y1})) return false;
    if (!(page.column_crossings(c) >= 3 || page.column_crossings(x1 - w / 2) >= 3)) return false;
    if (!(g.hole_count >= 1)) return false;
    bool upper_hole = false;
    for (int i = 0; i < std::min(g.hole_count, 3); ++i)
        if (g.holes[i].y1 < 5 * h / 8) upper_hole = true;
    if (!upper_hole) return false;
    if (!some_of(h / 4, H, [&](int y) { return g.row_crossings(y) == 2; })) return false;
    if (!g.has_ink({0, 7 * h / 8, w / 2, 7 * h / 8})) return false;
    int F = g.top_gap(w / 16);
    if (F <= h / 8) F += g.ink_run(w / 16, F, Direction::down, h);
    return 16 * F < 15 * h;
}

// Shape: a closed bowl with a tail below it.
// Proposes: g.
uint16_t g1_form(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    if (!(4 * y0 >= 3 * g.T + g.M && w >= 3 && h >= 5 && g.hole_count <= 3)) return next_rule;
    if (!g1_bowl_fits(g)) return next_rule;

    int weight = 100;
    const int mid = y0 + h / 2;
    if (page.column_crossings(x1, mid, y1) >= 2) {
        // The x1-1 test belongs to the case where the right column is empty above the middle.
        if (page.column_crossings(x1, y0, mid) > 0) {
            weight = 98;
        } else {
            weight = 94;
            if (page.column_crossings(x1 - 1, y0, mid) == 0) penalise(weight, 95);
        }
    }
    int widest = 0;
    for (int y = h / 4; y <= h - h / 4 - 1; ++y) widest = std::max(widest, g.right_gap(y));
    if (widest < w / 2) {
        if (page.row_crossings(y0 + h / 4) > 2 || page.row_crossings(y0 + h / 8) > 2) penalise(weight, 90);
        if (page.row_crossings(y1 - h / 4, x0, x1 + w / 4) > 2 || page.row_crossings(y1 - h / 8, x0, x1 + w / 4) > 2)
            penalise(weight, 90);
    }
    if (g.row_crossings(h / 2) > 2) penalise(weight, 99);
    if (g.D == 0) penalise(weight, 98);
    if (g.tall) penalise(weight, 96);
    if (!g.descends) penalise(weight, 96);
    penalise(weight, 98);
    add(g, 'g', weight);
    return next_rule;
}

// The outline of a G on the page, and its mouth: the first row E of the
// middle whose right half is empty, with one stroke above it in the centre.
bool G_outline_fits(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    const int c = x0 + w / 2;  // the centre column, as the glyph's w/2
    if (!page.has_ink({x0, y0 + h / 3, x0 + w / 2, y0 + h / 3})) return false;
    if (!page.has_ink({x0, y1 - h / 3, x0 + w / 2, y1 - h / 3})) return false;
    if (!page.has_ink({x0 + w / 2, y0, x1 - w / 4, y0 + h / 4})) return false;
    if (!page.has_ink({c, y1 - h / 4, c, y1})) return false;
    int E = -1;
    for (int r = y0 + h / 4; r <= y1 - h / 3 - 1 && E < 0; ++r)
        if (!page.has_ink({x1 - w / 2, r, x1, r})) E = r;
    if (E < 0) return false;
    return page.column_crossings(c, y0, E) == 1 && page.column_crossings(c + 1, y0, E) == 1;
}

// Walks: up the left side from the bottom left corner; in from the right
// onto the bar's stroke and through it, then a staircase out of the mouth;
// up and left from the bottom inside the bowl, then a staircase out at the top.
bool G_walks_fit(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    const int c = x0 + w / 2;
    int x = x0, y = y1;
    page.walk(x, y, Move::up, Move::stop);
    if (!(y >= y0 + h / 4)) return false;

    x = x1, y = y1 - h / 3;
    page.walk(x, y, Move::left, Move::stop);
    bool bar = x >= x1 - 3 * w / 8;
    if (bar) {
        page.walk(x, y, Move::stop, Move::left);
        bar = x >= c;
    }
    if (!bar) {
        // Both walks from the lower row end at or right of the centre.
        x = x1, y = y1 - h / 4;
        page.walk(x, y, Move::left, Move::stop);
        if (!(x >= c)) return false;
        page.walk(x, y, Move::stop, Move::left);
        if (!(x >= c)) return false;
    }
    page.walk(x, y, Move::right, Move::up);
    if (!(x > x1 && y >= y0 + 3 * h / 8 && y <= y1 - h / 4)) return false;

    x = x1 - w / 3, y = y1;
    page.walk(x, y, Move::left, Move::up, y0 + h / 4);
    if (!(x <= x0 + w / 4 + 1)) return false;
    x += 1;
    page.walk(x, y, Move::right, Move::up);
    return y < y0;
}

// The rows of a G: two strokes across the top and the bottom third, a left
// side that does not step in below 3h/4, and the thickest stroke on the
// right in the middle (the bar's join). Sets the weight.
bool G_rows_fit(const Glyph& g, int& weight) {
    const int w = g.w, h = g.h, W = g.W, H = g.H;
    auto crosses_two = [&](int y) { return g.row_crossings(y) == 2; };
    weight = 100;
    if (W >= 4 && h > 6) {
        if (!some_of(0, h / 3, crosses_two)) weight = 98;
        if (!some_of(H - h / 3, H, crosses_two)) return false;
    }
    if (!some_of(h / 2, H, crosses_two)) return false;
    for (int y = 3 * h / 4, largest = 0; y <= H; ++y) {
        const int l = g.left_gap(y);
        if (l < largest - w / 20) return false;
        largest = std::max(largest, l);
    }
    int thickest = -1, row = h / 4;
    for (int y = h / 4; y <= h - h / 4 - 1; ++y) {
        const int gap = g.right_gap(y, w / 4);
        const int run = g.ink_run(W - gap, y, Direction::left, w / 2);
        if (run > thickest) thickest = run, row = y;
    }
    return h / 4 < row && row < h - h / 4 - 1;
}

// An inner corner in the lower right: background with ink to its right,
// upper right and above (the spur where the bar meets the stem).
bool G_has_spur(const Glyph& g) {
    for (int x = g.w / 2; x <= g.W - 2; ++x)
        for (int y = g.h / 2; y <= g.H - 3; ++y)
            if (!g.ink(x, y) && g.ink(x + 1, y) && g.ink(x + 1, y - 1) && g.ink(x, y - 1)) return true;
    return false;
}

// Shape: a C whose lower arm turns up into a bar on the right.
// Proposes: G.
uint16_t G_form(const Glyph& g) {
    const int w = g.w, h = g.h;
    if (!(w >= 4 && h >= 5 && g.hole_count <= 1)) return next_rule;
    if (!G_outline_fits(g)) return next_rule;
    if (!G_walks_fit(g)) return next_rule;
    if (g.hole_count != 0) return next_rule;
    int weight;
    if (!G_rows_fit(g, weight)) return next_rule;
    if (!G_has_spur(g)) penalise(weight, 95);
    if (!g.tall) penalise(weight, 90);
    if (g.descends) penalise(weight, 90);
    add(g, 'G', weight);
    return next_rule;
}

// The open tail: the largest page left gap of the lower part (a gap that
// slants is followed onto the next row) at row T, half the width or more,
// and a line from there to the bottom right crossing the tail once. Gives T.
bool g2_tail(const Glyph& g, int& T) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    int largest = -1;
    T = y0 + h / 2;
    for (int r = y0 + h / 2; r <= y1 - 3 * h / 16; ++r) {
        int gap = page.left_gap(r);
        if (gap > 2 && gap > w / 4 && gap < w / 2 && r < y1 - 3)
            gap += page.bg_run(x0 + gap - 2, r + 1, Direction::right, w) - 2;
        if (gap > largest) largest = gap, T = r;
    }
    if (!(largest >= w / 2)) return false;
    return page.crossings(x0 + w / 2, T, x1, y1) == 1 || page.crossings(x0 + w / 2, T + 1, x1, y1) == 1;
}

// The right side of an open-tailed g: close to the box in the upper part,
// straight or hollow down to the tail.
bool g2_right_side_fits(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h, H = g.H;
    for (int r = g.y0 + h / 3; r <= g.y1 - h / 3; ++r)
        if (page.right_gap(r) > w / 2) return false;
    const int r8 = g.right_gap(h / 8), r4 = g.right_gap(h / 4), rb = g.right_gap(H - h / 8);
    if (!(r8 <= w / 2 && r4 <= w / 2)) return false;
    if (r8 + rb - 2 * g.right_gap(h / 2) < 0) return false;
    for (int y = h / 4; y <= h - h / 4 - 2; ++y)
        if (rb + r4 - 2 * g.right_gap(y) < -(w / 16) - 1) return false;
    const int r6 = g.right_gap(6 * h / 8);
    return !(r6 > 0 && g.bottom_gap(w - r6) < h / 8);
}

// Shape: a closed bowl whose tail hangs open to the left.
// Proposes: g.
uint16_t g2_form(const Glyph& g) {
    const PageScan page{g};
    const int w = g.w, h = g.h;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    if (!(w >= 3 && h >= 5 && g.hole_count <= 2)) return reject(g);
    if (!(page.column_crossings(x0 + w / 2) == 3 || page.crossings(x0 + w / 4, y0, x1 - w / 4, y1) == 3))
        return reject(g);
    int T;
    if (!g2_tail(g, T)) return reject(g);
    if (page.holes_in_rows(y0, T + 1) != 1 || page.holes_in_rows(T - 1, y1) != 0) return reject(g);
    if (page.left_gap(y1, h) > w / 3 && page.left_gap(y1 - 1, h) > w / 3) return reject(g);
    if (!g2_right_side_fits(g)) return reject(g);

    int weight = page.row_crossings(y0 + h / 4) > 2 ? 90 : 100;
    if (page.row_crossings(y1 - h / 4, x0, x1 + w / 4) > 2 || page.row_crossings(y1 - h / 8, x0, x1 + w / 4) > 2)
        penalise(weight, 90);
    if (g.D == 0) penalise(weight, 98);
    if (g.tall) penalise(weight, 96);
    if (!g.descends) penalise(weight, 96);
    add(g, 'g', weight);
    return reject(g);
}

}  // namespace

// Shape: a bowl with a tail below it (g), or a C turned up into a bar (G).
// Proposes: g, G.
uint16_t recognise_g(GlyphContext* context) {
    const Glyph g = glyph_as_image(context);
    g1_form(g);
    G_form(g);
    return g2_form(g);
}

// ---- s and S ----

namespace {

// The spine of an s: the upper bowl open to the right at h/4, the lower one
// open to the left at 11h/16, the two counters reached from the left side.
bool s_counters_fit(const Glyph& g) {
    const int w = g.w, h = g.h, W = g.W;
    const int m = g.left_gap(h / 4);
    if (!(m <= 3 * w / 8)) return false;
    const int run = g.ink_run(m, h / 4, Direction::right, w);
    if (!(m + run <= w / 2)) return false;
    const int o = g.bg_run(m + run, h / 4, Direction::right, w);
    const int y11 = 11 * h / 16;
    const int t = g.right_gap(y11);
    if (!(t <= w / 4)) return false;
    const int v = g.ink_run(W - t, y11, Direction::left, w);
    if (!(t + v <= w / 2)) return false;
    const int gl = g.bg_run(W - t - v, y11, Direction::left, w);

    const int reach = (o + 2 * (m + run)) / 2;
    for (int y = h / 4; y <= h / 2 - 1; ++y)
        if (!g.has_ink({0, y, reach, y})) return false;
    if (!some_of(h / 4, h / 2 - 1, [&](int y) { return g.right_gap(y) > w / 8; })) return false;
    const int ys = h / 2 + g.ink_run(0, h / 2, Direction::down, h / 2);
    return g.reaches(0, ys, W - (gl + 2 * (t + v)) / 2, y11);
}

// The left side of the upper bowl bulges out, and no diagonal joins the
// middle to the lower left (as in a 5 or a 3).
bool s_left_side_fits(const Glyph& g) {
    const int w = g.w, h = g.h;
    const int A = g.left_gap(h / 16), C = g.left_gap(4 * h / 16), D = g.left_gap(7 * h / 16);
    if (2 * C + w / 32 >= A + D) {
        if (A + D < 2 * C + w / 32 || w > 9) return false;
        // Equal on a small glyph: the stroke widths decide.
        if (2 * C + w / 32 + 2 * g.ink_run(C, 4 * h / 16, Direction::right, w) >=
            D + g.ink_run(D, 7 * h / 16, Direction::right, w) + A + g.ink_run(A, h / 16, Direction::right, w))
            return false;
    }
    for (int i = 7 * h / 16; i <= 5 * h / 8 - 1; ++i)
        if (g.row_crossings(i) == 2 && g.row_crossings(i + 1) == 1 && g.row_crossings(i, 0, w / 4) == 1) return false;
    return w / 4 + g.left_gap(h / 32 + 1) >= g.right_gap(h - h / 32 - 2);
}

// A tall S: its middle stroke runs from the upper left to the lower right.
// Lowers the weight when it does not.
void S_spine_weight(const Glyph& g, int& weight) {
    const int w = g.w, h = g.h, W = g.W;
    // The runs are read down the centre column from h/32 inside each stroke.
    int y = g.top_gap(w / 2) + h / 32;
    y += g.ink_run(w / 2, y, Direction::down, h);
    if (!g.has_ink({w / 2, y, W, y})) penalise(weight, 90);
    y += g.bg_run(w / 2, y, Direction::down, h);
    y += h / 32;
    y += g.ink_run(w / 2, y, Direction::down, h);
    if (g.has_ink({0, y, w / 2, y})) penalise(weight, 95);
    if (h >= 30 && w > 15) {
        const int xa = w / 4, ya = 3 * h / 10, xb = W - 1, yb = 3 * h / 4;
        if (g.ink_run(xa, ya, Direction::down, h) > 0 && g.ink_run(xb, yb, Direction::up, h) > 0 &&
            g.crossings(xa, ya, xb, yb) != 1)
            penalise(weight, 90);
    }
}

}  // namespace

// Shape: an upper bowl open to the right above a lower bowl open to the left.
// Proposes: s, S.
uint16_t recognise_s(GlyphContext* context) {
    const Glyph g = glyph_as_image(context);
    const int w = g.w, h = g.h, H = g.H;
    if (!(w >= 3 && h >= 5 && g.hole_count <= 1)) return reject(g);
    if (!(g.column_crossings(w / 2) == 3 || g.crossings(5 * w / 8, 0, 3 * w / 8, H) == 3)) return reject(g);
    if (!(g.row_crossings(h / 2) == 1 || g.row_crossings(h / 2 - 1) == 1)) return reject(g);
    if (!s_counters_fit(g)) return reject(g);
    if (g.hole_count > 0 && g.holes[0].y0 > h / 4) return reject(g);
    if (!s_left_side_fits(g)) return reject(g);

    int weight = g.descends ? 98 : 100;
    int code = 's';
    if (g.tall) {
        code = 'S';
        S_spine_weight(g, weight);
    }
    add(g, code, weight);
    return reject(g);
}
