// The digit recogniser: eleven independent rules, one per digit shape, tried
// in the order 5, 1, 2, 3, 4, 6, 7, 8, 9, 0 (plain ring), 0 (ring with an
// inner mark). Each rule is a conjunction of measurements: the first unmet
// condition ends the rule without a candidate and the next rule runs; a rule
// whose conditions all hold adds its digit with a weight that starts at 100
// and is reduced by the penalties it lists. The rules for 5 and 2 end the
// recogniser when they add their digit with 100, the rule for 3 whenever it
// adds 3.
//
// Coordinates are box-relative; w and h are the box's size at the call. The
// glyph view reads only the character's own pixels, the page view the page at
// the box position (with any other ink inside the box rectangle).
#include <algorithm>
#include <cstdlib>

#include "recognition/rule.h"
#include "recognition/recognisers.h"

namespace {

// The hole test shared by the rules for 2 and 3: no hole, or the largest one
// lies in the upper left quarter.
bool no_hole_or_small_upper_left(const Glyph& g) {
    const GlyphContext& c = *g.context;
    return c.hole_count == 0 || (c.holes[0].x1 < g.w / 2 && c.holes[0].y1 < g.h / 2);
}

// The left side of a 5: the upper left stroke does not bulge out like a 6 or
// an S, and no diagonal runs through the middle as in an S.
bool five_left_side_fits(const Glyph& g) {
    const int w = g.w, h = g.h;

    int yn = h / 4;
    int smallest = g.left_gap(yn);
    for (int y = h / 4; y < h / 2; ++y) {
        const int l = g.left_gap(y);
        if (l < smallest) smallest = l, yn = y;
    }
    const int m = (h / 16 + yn) / 2;
    if (!(g.left_gap(h / 16) + std::min(g.left_gap(yn), g.left_gap(yn - 1)) <=
          w / 16 + 1 + 2 * std::max(g.left_gap(m), g.left_gap(m + 1))))
        return false;

    if (h >= 20 && w <= 15 && g.left_gap(h / 5) == g.left_gap(h / 4) && g.left_gap(h / 10) > g.left_gap(h / 4) &&
        g.left_gap(h / 4) + 1 < g.left_gap(1) && g.right_gap(1) < g.right_gap(0))
        return false;

    if (h >= 30 && w >= 16 && g.ink(w / 4, 3 * h / 10) && g.ink(w - 2, 3 * h / 4) &&
        g.crossings(w / 4, 3 * h / 10, w - 2, 3 * h / 4) == 1)
        return false;

    return true;
}

// Shape: a top bar, a left stroke down to the middle, a bowl open to the left.
// Proposes: 5.
uint16_t rule_5(const Glyph& g) {
    const GlyphContext& c = *g.context;
    const int w = g.w, h = g.h;

    if (!(w >= 3 && h >= 5 && c.hole_count <= 1)) return next_rule;
    if (!(g.crossings(w / 2, 0, w / 2, h - 1) == 3 || g.crossings(5 * w / 8, 0, 3 * w / 8, h - 1) == 3))
        return next_rule;

    // Top bar at column x5, and the row ym in the middle of the gap below it.
    const int x5 = 5 * w / 8;
    const int t = g.bg_run(x5, 0, Direction::down, h);
    if (!(t <= h / 8)) return next_rule;
    const int t2 = t + g.ink_run(x5, t, Direction::down, h);
    if (!(t2 <= h / 4)) return next_rule;
    const int gap = g.bg_run(x5, t2, Direction::down, h);
    if (!(t2 + gap <= 5 * h / 8)) return next_rule;
    const int ym = (gap + 2 * t2) / 2;

    // Left stroke in row ym, and the column xm in the middle of the gap right of it.
    const int a = g.left_gap(ym);
    if (!(a <= 4 * w / 8)) return next_rule;
    const int a2 = a + g.ink_run(a, ym, Direction::right, w);
    if (!(a2 <= 5 * w / 8)) return next_rule;
    const int g2 = g.bg_run(a2, ym, Direction::right, w);
    const int xm = (g2 + 2 * a2) / 2;

    // Right stroke in row y11, and the column xg in the middle of the lower gap.
    const int y11 = 11 * h / 16;
    const int r = g.right_gap(y11);
    if (!(r <= w / 4)) return next_rule;
    const int r2 = r + g.ink_run(w - 1 - r, y11, Direction::left, w);
    if (!(r2 <= w / 2)) return next_rule;
    const int g3 = g.bg_run(w - 1 - r2, y11, Direction::left, w);
    const int xg = w - 1 - (g3 + 2 * r2) / 2;

    // Ink right of xm between the top bar and the gap row: the stroke must then
    // look like a 5's left stroke and not a closed upper part.
    int e = g.bg_run(xm, 0, Direction::down, h);
    e = e + g.ink_run(xm, e, Direction::down, h);
    const int yz = (ym + 3 * e) / 4;
    if (g.crossings(xm, yz, w - 1, yz) >= 1) {
        if (!(g.bg_run(xm - 1, ym, Direction::down, h) >= g.bg_run(xm, ym, Direction::down, h))) return next_rule;
        if (!(g.bg_run(xm + 1, ym, Direction::up, h) >= g.bg_run(xm, ym, Direction::up, h))) return next_rule;
        if (!(g.right_gap(1) >= g.right_gap(0))) return next_rule;
        if (!(g.crossings(0, h - 1, w / 2, h - 1) <= 1 || g.crossings(w / 2, 0, w - 1, 0) <= 1)) return next_rule;
        if (!(g.left_gap(h - 1) != 0)) return next_rule;
    }

    bool upper_gap_open_right = false;
    for (int y = h / 4; y < 3 * h / 4 && !upper_gap_open_right; ++y)
        if (g.crossings(xm, h / 4, w - 1, y) == 0) upper_gap_open_right = true;
    if (!upper_gap_open_right) return next_rule;

    bool lower_gap_open_left = false;
    for (int y = h / 4; y <= y11 && !lower_gap_open_left; ++y)
        if (g.crossings(0, y, xg, y11) == 0) lower_gap_open_left = true;
    if (!lower_gap_open_left) return next_rule;

    if (!(c.hole_count == 0)) return next_rule;

    if (!five_left_side_fits(g)) return next_rule;

    // A straight diagonal from the upper left to the lower right (as in an S) lowers the weight.
    int weight = 100;
    if (h >= 18 && w >= 10 && (g.left_gap(h / 2) < w / 2 || g.left_gap(h / 2 - 1) < w / 2) &&
        g.ink(w / 4, 3 * h / 10) && g.ink(w - 2, 2 * h / 3) && g.crossings(w / 4, 3 * h / 10, w - 2, 2 * h / 3) == 1)
        weight = 80;

    if (w >= 8 && g.top_gap(w - w / 8 - 1) > h / 8) penalise(weight, 90);
    if (c.descends) penalise(weight, slight_doubt);
    if (!c.tall) penalise(weight, slight_doubt);
    return propose_in_chain(g, '5', weight);
}

// The footless 1: at most h/8 - 1 rows of the lower half may cross other than once.
bool footless_stem_is_single(const ShapeView& g, int h) {
    int budget = h / 8;
    for (int y = 7 * h / 16; y <= h - 2; ++y) {
        if (budget == 0) return false;
        if (g.row_crossings(y) != 1) --budget;
    }
    return budget != 0;
}

// The stem of a 1: a straight stroke from the flag's top down to the foot,
// of even width and with a foot of equal halves. Gives the stem's top and
// bottom columns xt and xb.
bool one_stem_fits(const Glyph& g, int& weight, int& xt, int& xb) {
    const int w = g.w, h = g.h;

    // Stem line from (xt, 0) to (xb, h-1), widened by a slant allowance d.
    const int yb = 7 * h / 8 - 1;
    const int a = g.left_gap(yb);
    const int b = a + g.ink_run(a, yb, Direction::right, w) - 1;
    xb = (a + b) / 2;
    xt = w - 1 - g.right_gap(1) - (b - xb) / 2;
    const int slant = (xt - xb + 4) / 8;
    xt = xt + slant;
    xb = xb - slant;
    if (g.ink_share(xt, 0, xb, h - 1) < 95) {
        xt = w - 1 - g.right_gap(1);
        if (!(g.ink_share(xt, 0, xb, h - 1) >= 95)) return false;
    }

    // Stem profile: the stroke keeps its width along the stem line.
    const int stem = g.ink_run((xb + xt) / 2, h / 2, Direction::right, w);
    int widened_at = -1;
    for (int y = 0; y < 7 * h / 8; ++y) {
        if (g.ink_run(xt + (xb - xt) * y / h, y, Direction::right, w) - stem > w / 8 + 1) {
            widened_at = y;
            break;
        }
    }
    if (widened_at >= 0) {
        penalise(weight, 98);
        if (widened_at < 6 * h / 8) return false;
    }

    // Foot symmetry. On a stem of an even width xb is the left one of its two
    // middle columns, so the right half counts a column more.
    const int foot_left = std::max(g.ink_run(xb, h - 1, Direction::left, w), g.ink_run(xb, h - 2, Direction::left, w));
    const int foot_right =
        std::max(g.ink_run(xb, h - 1, Direction::right, w), g.ink_run(xb, h - 2, Direction::right, w));
    const int even_stem = (b - a + 1) % 2 == 0 ? 1 : 0;
    if (!(std::abs(foot_left - foot_right + even_stem) <= w / 8 + 1)) return false;

    return true;
}

// The flag of a 1 reaches out to the upper left of the stem, whose top-left
// contour and width fit a 1.
bool one_flag_fits(const Glyph& g, bool footed, int xt, int xb, int& weight) {
    const GlyphContext& c = *g.context;
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h;

    // Flag: the upper left reaches out from the stem.
    int m = w;
    for (int y = 0; y < 7 * h / 16; ++y) m = std::min(m, g.left_gap(y));
    if (xt - m < 7 * w / 16) penalise(weight, 98);
    if (!(xt - m >= 6 * w / 16)) return false;

    // Stem width.
    const int a_mid = g.left_gap(h / 2);
    if (!(g.ink_run(a_mid, h / 2, Direction::right, w) <= a_mid + (h + 16) / 32)) return false;

    // Top-left contour.
    const int l0 = g.left_gap(0), l1 = g.left_gap(1);
    if (!(l1 <= l0)) return false;
    if (l1 == l0) {
        const int l8 = g.left_gap(h / 8);
        if (!(l8 < l0 || (l8 == l0 && g.left_gap(h / 4) <= l0) || (l8 > l0 && footed))) return false;
    }

    if (!c.tall) {
        if (!(g.right_gap(h / 4) >= g.right_gap(1) - h / 6)) return false;
        if (page.has_ink({w, 0, w + 1, h / 8})) return false;
    }

    if (!(g.right_gap(3 * h / 4) <= w / 2 || !page.has_ink({w - 1 - w / 4, h - 2, w - 1, h - 1}))) return false;

    // Top profile: the flag starts lower at the left than the stem's top. A
    // flat flag that droops only a little at its end, as in DejaVu Sans, is a
    // 1's flag too when the stem stands upright (unlike a 7's), but less sure:
    // an l's flag may droop as much.
    const int bz = g.top_gap(w / 8);
    int mt = h;
    for (int x = w / 2; x < 3 * w / 4; ++x) mt = std::min(mt, g.top_gap(x));
    if (!(mt >= h / 2 || mt + h / 16 < bz)) {
        if (!(mt < bz && xt - xb <= w / 8)) return false;
        penalise(weight, 96);
    }

    if (!(g.left_gap(h / 8) + g.right_gap(7 * h / 8) - w <= w / 4)) return false;

    return true;
}

// Shape: a vertical stem with a flag at the top left, with or without a foot.
// Proposes: 1.
uint16_t rule_1(const Glyph& g) {
    const GlyphContext& c = *g.context;
    const Box& box = *g.box;
    const int w = g.w, h = g.h;

    if (!(h >= 5 && w < h && box.rows.base - box.rows.mean < 2 * h && box.accent_count != 1 && c.hole_count <= 1))
        return next_rule;
    if (!(g.row_crossings(0) == 1 || g.row_crossings(1) == 1)) return next_rule;
    if (!(g.row_crossings(h / 2) == 1)) return next_rule;
    if (!(g.row_crossings(h - 1) == 1 || g.row_crossings(h - 2) == 1)) return next_rule;

    int weight;
    const bool footed = g.row_crossings(3 * h / 4) == 2;
    if (footed) {
        if (!(g.ink_run(w / 2, g.top_gap(w / 2), Direction::down, h) >= h - 1)) return next_rule;
        const int yf = h - 1 - h / 16;
        if (!(g.ink_run(w - 1 - g.right_gap(yf), yf, Direction::left, w) >= w - 1)) return next_rule;
        if (!(g.ink_run(g.left_gap(h / 16), h / 16, Direction::right, w) >= w / 2)) return next_rule;
        weight = 100;
    } else {
        bool flag_row = false;
        for (int y = 1; y < h / 2 && !flag_row; ++y)
            if (g.row_crossings(y) == 2) flag_row = true;
        weight = flag_row ? 100 : 98;
        if (!footless_stem_is_single(g, h)) return next_rule;
    }

    int xt, xb;
    if (!one_stem_fits(g, weight, xt, xb)) return next_rule;
    if (!one_flag_fits(g, footed, xt, xb, weight)) return next_rule;

    // A flag that starts below the top: reject the shapes of 7, 4 and the like.
    const int t0 = g.top_gap(0);
    if (h >= 12 && h / 8 < t0 && t0 < h / 2) {
        const int r3 = g.right_gap(3 * h / 16);
        const int yq = h - 1 - h / 32;
        if (g.right_gap(t0) < r3 - w / 8 || g.right_gap(t0 + 1) < r3 - w / 8) return next_rule;
        if (g.left_gap(3 * h / 4) < g.left_gap(yq) - w / 8 && g.right_gap(yq) < g.right_gap(3 * h / 4) - w / 8)
            return next_rule;
        if (g.left_gap(t0 - 1) > 1 && w <= 5) {
            penalise(weight, 99);
            if (g.right_gap(t0 - 1) > 1) return next_rule;
        }
    }

    if (w >= 9) {
        if (g.left_gap(3 * h / 4) - g.left_gap(h / 2 - 1) > w / 4) penalise(weight, 95);
        if (g.right_gap(h / 2 - 1) - g.right_gap(3 * h / 4) > w / 8) penalise(weight, 95);
        if (g.right_gap(h / 16) - g.right_gap(h / 4) > w / 8) penalise(weight, 95);
    }

    // The flag's end: a row whose left gap grows again.
    bool flag_end = false;
    for (int y = 0, previous = w; y < h / 2; ++y) {
        const int l = g.left_gap(y);
        if (l > previous) {
            flag_end = true;
            break;
        }
        previous = l;
    }
    if (!flag_end) penalise(weight, 98);

    if (box.rows.base != 0 && !c.tall) penalise(weight, 98);
    if (c.descends) penalise(weight, slight_doubt);
    add(g, '1', weight);
    return next_rule;
}

// The walks of the rule for 2, on the page from the bottom: through the base
// bar, up through the gap above it to the diagonal, and out to the right.
bool two_walks_fit(const ShapeView& page, int w, int h, int& weight) {
    int x = w - 1 - w / 3, y = h - 1;
    page.walk(x, y, Move::up, Move::stop);
    if (!(y >= h - 1 - h / 5)) return false;
    page.walk(x, y, Move::stop, Move::up);
    if (y < h - 1 - h / 4) penalise(weight, 99);
    if (!(y >= h - 1 - h / 3)) return false;
    page.walk(x, y, Move::up, Move::stop);
    if (!(y >= h / 3)) return false;
    y = y + 1;
    page.walk(x, y, Move::right, Move::stop);
    if (x < w - 1) {
        x = x - 1;
        page.walk(x, y, Move::up, Move::stop);
        if (!(y >= h / 2)) return false;
        y = y + 1;
        page.walk(x, y, Move::right, Move::stop);
        if (!(x >= w - 1)) return false;
    }
    return true;
}

// Shape: an arch at the top, a diagonal down to the left, a base bar.
// Proposes: 2.
uint16_t rule_2(const Glyph& g) {
    const GlyphContext& c = *g.context;
    const Box& box = *g.box;
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h;

    if (!(w >= 3 && h >= 5 && c.hole_count <= 1)) return next_rule;

    if (!page.has_ink({w / 2, h - 1 - h / 5, w / 2, h - 1})) return next_rule;
    if (!page.has_ink({w / 2, 0, w / 2, h / 5})) return next_rule;
    if (!page.has_ink({w / 8, h - 1 - h / 3, w - 1 - w / 3, h - 1 - h / 3})) return next_rule;
    if (!page.has_ink({w - 1 - w / 3, h / 3, w - 1, h / 3})) return next_rule;
    if (!page.has_ink({0, h - 1 - h / 16, w / 8, h - 1})) return next_rule;
    if (!(page.crossings(0, h / 2, w - 1 - w / 8, h / 2) == 1)) return next_rule;
    const bool top_left_ink = page.has_ink({0, 0, w / 9, 0});
    if (top_left_ink && page.has_ink({0, 3 * h / 16, w / 2, 3 * h / 16})) return next_rule;
    if (page.has_ink({w - 1 - w / 9, 0, w - 1, 0}) != top_left_ink) return next_rule;
    bool three_crossings = false;
    for (int x = w / 4; x < w - 1 - w / 6 && !three_crossings; ++x)
        if (page.column_crossings(x) == 3) three_crossings = true;
    if (!three_crossings) return next_rule;

    bool arch_row = false;
    for (int y = 0; y < h / 2 && !arch_row; ++y)
        if (page.row_crossings(y) == 2) arch_row = true;
    int weight = arch_row ? 100 : 99;

    // The left side is open somewhere between the arch and the base bar.
    bool open_left = false;
    for (int y = h / 5; y < 3 * h / 4 && !open_left; ++y)
        if (!page.has_ink({0, y, w / 3, y})) open_left = true;
    if (!open_left) return next_rule;

    if (!two_walks_fit(page, w, h, weight)) return next_rule;

    // Right contour: the arch turns back somewhere in the upper third.
    bool turns_back = false;
    for (int y = h / 18, widest = 0; y <= h / 3; ++y) {
        const int r = page.bg_run(w - 1, y, Direction::left, w);
        if (r < widest) {
            turns_back = true;
            break;
        }
        widest = std::max(widest, r);
    }
    if (!turns_back) return next_rule;

    if (!no_hole_or_small_upper_left(g)) return next_rule;
    if (!(g.top_gap(w - 1 - w / 16) > g.top_gap(w / 2) + h / 32)) return next_rule;

    if (g.right_gap(h - 3 * h / 16) < g.left_gap(h - 3 * h / 16)) penalise(weight, 98);
    if (box.accent_count != 0) penalise(weight, slight_doubt);
    if (g.right_gap(h - 1 - h / 16) > w / 4) penalise(weight, 96);
    if (!c.tall && box.rows.bottom != 0) penalise(weight, 80);
    return propose_in_chain(g, '2', weight);
}

// Shape: two bowls open to the left, joined in the middle.
// Proposes: 3.
uint16_t rule_3(const Glyph& g) {
    const GlyphContext& c = *g.context;
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h;

    if (!(w >= 5 && h >= 4 && c.hole_count <= 1)) return next_rule;

    if (!page.has_ink({w / 2, 0, w / 2, h / 4})) return next_rule;
    if (!page.has_ink({w / 2, h - 1 - h / 8, w / 2, h - 1})) return next_rule;
    if (!(page.column_crossings(w / 2) > 1)) return next_rule;
    if (!(page.crossings(w / 4, h - 1 - h / 2, w / 4, h - 1) >= 1)) return next_rule;

    if (!(g.top_gap(w / 2) <= h / 4)) return next_rule;
    if (!(g.bottom_gap(w / 2) <= h / 4)) return next_rule;

    if (!(g.right_gap(h / 3, h) <= h / 4 || g.right_gap(h / 8, h) <= h / 4 ||
          g.ink_run(w / 4, h / 8, Direction::right, h) >= h / 2))
        return next_rule;
    if (!(g.right_gap(2 * h / 3, h) <= h / 4)) return next_rule;

    // The two indentations of the left side.
    int yt = h / 5, lt = 0;
    for (int y = h / 5; y < h / 2; ++y) {
        const int l = g.left_gap(y);
        if (l > lt) lt = l, yt = y;
    }
    if (!(lt - 1 >= w / 2)) return next_rule;
    int yl = h - 1 - h / 8, ll = 0;
    for (int y = h - 1 - h / 8; y >= h / 2 + 1; --y) {
        const int l = g.left_gap(y);
        if (l > ll) ll = l, yl = y;
    }
    if (!(ll - 1 >= w / 2)) return next_rule;

    // Right contour.
    int rm = 0, yr = h / 4;
    for (int y = h / 4; y < 3 * h / 4; ++y) {
        const int r = g.right_gap(y);
        if (r >= rm) rm = r, yr = y;
    }
    const int s = rm + g.ink_run(w - 1 - rm, yr, Direction::left, w);
    if (!(h <= 3 * w || rm > 1 || s - rm >= w / 2)) return next_rule;

    // Ink at the deepest points of the indentations: the middle and the arms.
    if (!g.has_ink({lt - 1, yt, lt - 1, yl})) return next_rule;
    if (!g.has_ink({ll - 1, yt, ll - 1, yl})) return next_rule;
    if (!g.has_ink({lt - 1, 0, lt - 1, yt})) return next_rule;
    if (!g.has_ink({ll - 1, yt, ll - 1, h - 1})) return next_rule;

    if (!no_hole_or_small_upper_left(g)) return next_rule;
    add(g, '3', 100);
    return '3';  // a 3 ends the recogniser
}

// A foot narrower than half the box in the lowest quarter, set in from the left.
bool four_foot_fits(const Glyph& g) {
    const int w = g.w, h = g.h;
    bool narrow_foot = false;
    for (int y = 0; y < h / 4 && !narrow_foot; ++y)
        if (g.right_gap(h - 1 - y) + g.left_gap(h - 1 - y) >= w / 2) narrow_foot = true;
    if (!narrow_foot) return false;

    return g.left_gap(h - 1 - h / 8) >= w / 4;
}

// The stroke from the top: a short run at the top left unless the top is
// set in, a staircase from the top that leaves through the left edge, and
// ink from the top of the first column down to half the height.
bool four_diagonal_fits(const Glyph& g) {
    const int w = g.w, h = g.h;
    if (!(g.left_gap(0) > w / 4)) {
        const int a = g.left_gap(h / 4);
        if (!(a <= w / 4)) return false;
        const int r = g.ink_run(a, h / 4, Direction::right, w);
        if (!(r <= w / 2)) return false;
        if (!(g.bg_run(r, h / 4, Direction::down, h) + h / 4 <= 7 * h / 8)) return false;
    }

    // The staircase down and to the left from the top of the stroke leaves through the left edge.
    int x = g.left_gap(0), y = 0;
    g.walk(x, y, Move::down, Move::left);
    if (!(x < 0)) return false;

    const int t = g.top_gap(0);
    return t + g.ink_run(0, t, Direction::down, h) >= h / 2;
}

// The crossbar and the stem as the page shows them: no ink low at the left,
// ink right of the middle a third from the bottom and down the middle
// column; and a right edge a quarter down that stands no further in than
// lower down, read in the glyph image's own size.
bool four_bar_and_stem_fit(const Glyph& g) {
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h;
    if (page.has_ink({0, h - 1 - h / 6, 3 * w / 8, h - 1 - h / 6})) return false;
    if (!page.has_ink({w / 2, h - 1 - h / 3, w - 1, h - 1 - h / 3})) return false;
    if (!page.has_ink({w / 2, h / 3, w / 2, h - 1 - h / 5})) return false;

    // Right gaps in the glyph image's own size.
    const int Wg = g.context->glyph->width, Hg = g.context->glyph->height;
    const auto glyph_right_gap = [&](int row) { return g.bg_run(Wg - 1, row, Direction::left, w); };
    const int r1 = glyph_right_gap(Hg / 4);
    return r1 <= glyph_right_gap(2 * Hg / 4) + 1 || r1 <= glyph_right_gap(3 * Hg / 8) + 1;
}

// Enough columns crossing two strokes (when the top is set in), rows of the
// lower three quarters crossing the diagonal and the stem, and rows near
// the bottom crossing the stem alone on the right.
bool four_crossings_fit(const Glyph& g) {
    const int w = g.w, h = g.h;
    if (g.left_gap(0) > w / 4) {
        int columns = 0;
        for (int col = 0; col < w; ++col)
            if (g.column_crossings(col) == 2) ++columns;
        if (!(columns >= w / 8 + 1)) return false;
    }

    int two_rows = 0;
    for (int row = h / 4; row < h; ++row)
        if (g.row_crossings(row) == 2) ++two_rows;
    if (!(two_rows >= h / 6 + 1)) return false;

    int stem_rows = 0;
    for (int row = h - 1 - h / 4; row < h; ++row)
        if (g.row_crossings(row) == 1 && g.crossings(w / 2, row, w - 1, row) == 1) ++stem_rows;
    return stem_rows >= h / 10 + 1;
}

// Shape: a diagonal or vertical stroke from the top down to a crossbar, and a
// stem crossing the bar on the right.
// Proposes: 4.
uint16_t rule_4(const Glyph& g) {
    const GlyphContext& c = *g.context;
    const int w = g.w, h = g.h;

    if (!(w >= 4 && h >= 6 && c.hole_count <= 2)) return next_rule;
    if (!(g.left_gap(3 * h / 16) >= g.left_gap(h / 2) - w / 8)) return next_rule;
    if (!four_foot_fits(g)) return next_rule;
    if (!four_diagonal_fits(g)) return next_rule;
    if (!four_bar_and_stem_fit(g)) return next_rule;
    if (!four_crossings_fit(g)) return next_rule;

    int weight = 100;
    if (c.descends) {
        const int l = g.left_gap(h / 16);
        if (l < w / 2 && w < 10 && h < 10) weight = 99;
        if (!c.tall) penalise(weight, faint_doubt);
        if (l < w / 2 && c.hole_count > 0) return next_rule;
        if (g.bottom_gap(0) - g.bottom_gap(w / 8 + 1) > h / 16) penalise(weight, 97);
    }

    // A closed outline.
    if (c.hole_count != 0 && w >= 16 && g.top_gap(w / 2) < h / 16 && g.top_gap(w / 4) < h / 8 &&
        g.top_gap(3 * w / 4) < h / 8 && g.bottom_gap(w / 4) < h / 8 && g.bottom_gap(w / 2) < h / 8 &&
        g.bottom_gap(3 * w / 4) < h / 4)
        return next_rule;

    // Bottom row: the stem's foot, not a base bar.
    const int rb = g.right_gap(h - 1);
    const int e = rb + g.ink_run(w - 1 - rb, h - 1, Direction::left, w);
    if (!(e <= 3 * w / 4 || e - g.right_gap(h - 1 - h / 8) <= w / 4)) return next_rule;

    if (g.row_crossings(h / 16) == 2 && g.right_gap(h / 16 + h / 32 + 1) < g.right_gap(h / 16)) return next_rule;

    if (c.descends && !c.tall) penalise(weight, 98);
    add(g, '4', weight);
    return next_rule;
}

// Shape: a stroke curving down from the upper right into a closed lower bowl.
// Proposes: 6.
uint16_t rule_6(const Glyph& g) {
    const GlyphContext& c = *g.context;
    const Box& box = *g.box;
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h;

    if (!(w >= 4 && h >= 5 && c.hole_count <= 2)) return next_rule;
    if (!(g.left_gap(h / 4) <= w / 2 || g.top_gap(w - 1) <= h / 4)) return next_rule;
    if (!(g.left_gap(h / 2) <= w / 4)) return next_rule;
    if (!(g.left_gap(3 * h / 4) <= w / 4)) return next_rule;
    if (!(g.right_gap(3 * h / 4) <= w / 2)) return next_rule;

    int weight;
    if (page.column_crossings(w / 2) == 3 || page.column_crossings(5 * w / 8) == 3) {
        weight = 100;
        if (page.bg_run(w / 2, 0, Direction::down, w) > h / 8 &&
            page.bg_run(w - 1 - w / 4, 0, Direction::down, w) > h / 8)
            return next_rule;
    } else {
        if (!(page.crossings(w / 2, h / 4, w / 2, h - 1) == 2 || page.crossings(5 * w / 8, h / 4, 5 * w / 8, h - 1) == 2))
            return next_rule;
        if (!(page.bg_run((w - 1) / 2, 0, Direction::down, h) >= h / 2)) return next_rule;
        weight = 99;
    }

    if (!(page.row_crossings(h - 1 - h / 4) == 2)) return next_rule;

    // The upper right is open.
    bool open_upper_right = false;
    for (int y = h / 6; y < h / 2 && !open_upper_right; ++y) {
        const int r = page.bg_run(w - 1, y, Direction::left, w);
        if (r > w / 2 || r + page.bg_run(w - r, y - 1, Direction::left, w) > w / 2) open_upper_right = true;
    }
    if (!open_upper_right) return next_rule;

    if (!(page.left_gap(h - 1 - h / 3) <= w / 4 && page.right_gap(h - 1 - h / 3) <= w / 4)) return next_rule;
    if (!(c.hole_count == 1)) return next_rule;
    if (c.holes[0].y1 < h / 2) penalise(weight, 95);
    if (!(c.holes[0].y0 >= h / 4)) return next_rule;

    const int l1 = g.left_gap(h / 8), l2 = g.left_gap(h - 1 - h / 8), lm = g.left_gap(h / 2);
    if (!(l1 + l2 - 2 * lm > 0 || l1 + l2 + lm < 1)) return next_rule;

    // The top quarter's left edge only moves left going down.
    for (int y = 0, smallest = w; y < h / 4; ++y) {
        const int l = g.left_gap(y);
        if (!(l < w - 1)) return next_rule;
        if (l > smallest) return next_rule;
        smallest = std::min(smallest, l);
    }

    int doubled = 0;
    for (int y = h / 2; y < h; ++y)
        if (g.crossings(w / 2, y, w - 1, y) > 1 && ++doubled >= h / 8 + 1) return next_rule;

    if (c.descends) penalise(weight, faint_doubt);
    if (!c.tall) penalise(weight, slight_doubt);
    if (box.accent_count != 0) penalise(weight, slight_doubt);
    add(g, '6', weight);
    return next_rule;
}

// Shape: a top bar and one diagonal stroke down to the lower left.
// Proposes: 7.
uint16_t rule_7(const Glyph& g) {
    const GlyphContext& c = *g.context;
    const Box& box = *g.box;
    const int w = g.w, h = g.h;

    if (!(box.rows.base - box.rows.mean < h && w >= 3 && h >= 5 && c.hole_count <= 1)) return next_rule;
    if (!(g.top_gap(w / 2) <= h / 8)) return next_rule;
    if (!(g.row_crossings(3 * h / 4) == 1)) return next_rule;

    // Top bar: the rows down to the first whose ink starts right of w/4 after a run was seen.
    int longest = 0, ys = h / 2;
    for (int y = 0; y < h / 2; ++y) {
        const int a = g.left_gap(y);
        if (longest > 0 && a > w / 4) {
            ys = y;
            break;
        }
        longest = std::max(longest, g.ink_run(a, y, Direction::right, w));
    }
    if (!(longest >= w / 4)) return next_rule;
    if (!(ys < h / 2)) return next_rule;
    if (!(longest >= 2 * g.ink_run(g.left_gap(h / 2), h / 2, Direction::right, w))) return next_rule;

    // Diagonal stroke: one crossing per row, moving away from the right side.
    int m = 0;
    for (int y = ys; y < h; ++y) {
        if (!(g.row_crossings(y) == 1)) return next_rule;
        const int r = g.right_gap(y);
        if (!(r >= m)) return next_rule;
        m = std::max(m, r - 1);
    }
    if (!(m >= w / 3)) return next_rule;

    int yr = g.bg_run(w - 1, 0, Direction::down, h);
    yr = yr + h / 16 + g.ink_run(w - 1, yr, Direction::down, h);
    const int gap = g.right_gap(yr);
    if (!(yr >= h / 2 || (gap <= yr && (g.left_gap(yr) <= w / 4 || g.left_gap(yr) > gap + w / 16)))) return next_rule;

    int weight = 100;
    if (g.left_gap(h / 2) <= g.right_gap(h / 2) + 2) weight = 98;

    if (g.row_crossings(h / 4) == 1 && g.left_gap(h / 4) < w / 2) penalise(weight, 96);
    if (h > 3 * w) penalise(weight, 99);
    if (c.descends) penalise(weight, slight_doubt);
    if (!c.tall) penalise(weight, 95);
    add(g, '7', weight);
    return next_rule;
}

// Both loops on the page: two strokes across the upper and the lower part,
// ink at the left low down and high up, and down the middle column.
bool eight_page_fits(const Glyph& g) {
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h;
    if (!(page.row_crossings(h / 4) == 2)) return false;
    if (!(page.row_crossings(h - 1 - h / 4) == 2 || page.row_crossings(h - 1 - 3 * h / 8) == 2)) return false;
    if (!page.has_ink({0, h - 1 - h / 4, w / 4, h - 1 - h / 4})) return false;
    if (!page.has_ink({0, h / 4, w / 2, h / 4})) return false;
    return page.has_ink({w / 2, h / 4, w / 2, h - 1 - h / 4});
}

// The left waist: the deepest left gap of the middle third, row yl, near
// the middle and neither shallow nor deeper than half the width.
bool eight_left_waist(const Glyph& g, int& yl) {
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h;
    int gl = 0;
    yl = h / 3;
    for (int y = h / 3; y <= h - 1 - h / 3; ++y) {
        const int l = page.left_gap(y);
        if (l > gl) gl = l, yl = y;
    }
    return yl <= h / 2 + h / 20 && w / 8 <= gl && gl <= w / 2;
}

// One hole ends above the waist at row yl, one starts below it.
bool holes_beside_waist(const Glyph& g, int yl) {
    const GlyphContext& c = *g.context;
    const int h = g.h;
    bool hole_above = false, hole_below = false;
    for (int k = 0; k < c.hole_count && k < 3; ++k) {
        if (c.holes[k].y1 < yl + 1 || c.holes[k].y1 < yl + h / 8) hole_above = true;
        if (c.holes[k].y0 >= yl) hole_below = true;
    }
    return hole_above && hole_below;
}

// The right waist: the first row yr of the deepest right gap of the middle
// third, near the middle, no deeper than half the width, and crossing one
// stroke there, a row lower or midway along the deepest rows.
bool eight_right_waist(const Glyph& g, int& yr) {
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h;
    int gr = -1, yr2 = h / 3;
    yr = h / 3;
    for (int y = h / 3; y <= h - 1 - h / 3; ++y) {
        const int r = page.right_gap(y);
        if (r > gr) {
            gr = r;
            yr = yr2 = y;
        } else if (r == gr) {
            yr2 = y;
        }
    }
    gr = std::max(gr, 0);
    if (!(yr <= h / 2 + h / 10 && gr <= w / 2)) return false;
    return page.row_crossings(yr) == 1 || page.row_crossings(yr + 1) == 1 || page.row_crossings((yr + yr2) / 2) == 1;
}

// Contour ends: the top and bottom rows do not step back to the right.
bool eight_contour_ends_fit(const Glyph& g) {
    const int w = g.w, h = g.h;
    // From the end row inward, no left gap exceeds the smallest before it by more than w / 16.
    const auto end_fits = [&](auto row) {
        for (int i = 0, smallest = w; i < h / 8 + 2; ++i) {
            const int l = g.left_gap(row(i));
            if (l > smallest + w / 16) return false;
            smallest = std::min(smallest, l);
        }
        return true;
    };
    return end_fits([](int i) { return i; }) && end_fits([h](int i) { return h - 1 - i; });
}

// Shape: two loops stacked, pinched at a waist on both sides.
// Proposes: 8.
uint16_t rule_8(const Glyph& g) {
    const GlyphContext& c = *g.context;
    const Box& box = *g.box;
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h;

    if (!(w >= 3 && h >= 5 && c.hole_count == 2)) return next_rule;
    if (!eight_page_fits(g)) return next_rule;
    int yl = 0, yr = 0;
    if (!eight_left_waist(g, yl)) return next_rule;
    const int lower = page.right_gap(h - 1 - h / 4);
    if (!(page.right_gap(h - 1 - h / 5) >= lower || page.right_gap(h - 1 - 2 * h / 5) >= lower)) return next_rule;
    if (!holes_beside_waist(g, yl)) return next_rule;
    if (!eight_right_waist(g, yr)) return next_rule;

    // The two waists lie at about the same height.
    const int dz = std::abs(yl - yr);
    int weight = dz > (h + 5) / 10 ? 99 : 100;
    if (dz > (h + 4) / 8) return next_rule;

    if (!eight_contour_ends_fit(g)) return next_rule;
    if (h >= 17 && g.row_crossings(h - 1) > 1 && g.left_gap(h - 1) < w / 8 + 1) return next_rule;

    int crowded = 0;
    for (int y = h / 2; y < h; ++y)
        if (g.row_crossings(y) > 2 && ++crowded >= h / 8 + 1) return next_rule;

    if (g.right_gap(0) == 0) penalise(weight, 99);
    if (g.row_crossings(h - 1) > 1) penalise(weight, 98);
    if (g.crossings(w - 1, h / 2, w - 1, h - 1) > 1) penalise(weight, 98);
    if (g.row_crossings(0) > 1) penalise(weight, 98);
    if (g.row_crossings(1) > 1) penalise(weight, 98);
    if (!c.tall) penalise(weight, (box.rows.mean - box.top) * 8 < h ? 99 : 98);
    if (c.descends && (box.bottom - box.rows.base) * 8 >= h) penalise(weight, 99);
    add(g, '8', weight);
    return next_rule;
}

// Shape: a closed upper loop with a tail down the right side, open at the lower left.
// Proposes: 9.
uint16_t rule_9(const Glyph& g) {
    const GlyphContext& c = *g.context;
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h;

    if (!(w >= 3 && h >= 5 && c.hole_count <= 2)) return next_rule;

    if (!(page.crossings(w / 2, 0, w / 2, h - 1 - h / 4) == 2 || page.column_crossings(w / 2) == 3 ||
          page.column_crossings(3 * w / 8) == 3 || page.crossings(w / 4, 0, w - 1 - w / 4, h - 1) == 3))
        return next_rule;
    if (!(page.crossings(w / 2, 0, w / 2, h / 4) >= 1)) return next_rule;
    if (!(page.crossings(w / 2, h / 2, w - 1, h / 2) >= 1)) return next_rule;
    if (!(page.row_crossings(h / 4) == 2 || page.row_crossings(3 * h / 8) == 2)) return next_rule;

    // The lower-left opening.
    int gl = 0, yo = h / 2;
    for (int y = h / 2; y <= h - 1 - h / 4; ++y) {
        const int l = page.left_gap(y);
        if (l > gl) gl = l, yo = y;
    }
    if (!(gl > 0 && gl >= w / 8)) return next_rule;
    if (gl < w / 2) {
        yo = yo + page.bg_run(gl - 1, yo, Direction::down, h / 8 + 1) / 2;
        if (!(gl + page.bg_run(gl - 1, yo, Direction::right, w / 2) >= w / 2)) return next_rule;
    }
    if (!(page.crossings(w / 2, yo, w - 1, h - 1) == 1)) return next_rule;

    // The loop lies above the opening.
    if (!(c.hole_count >= 1 && c.holes[0].y1 <= yo && c.holes[0].y0 <= yo - 1)) return next_rule;
    if (!(c.hole_count < 2 || c.holes[1].y0 <= yo - 1)) return next_rule;

    int weight = 100;
    if (page.left_gap(h - 1, h) > w / 3 && page.left_gap(h - 2, h) > w / 3) weight = 98;

    int widest_right = 0;
    for (int y = h / 3; y <= h - 1 - h / 3; ++y) widest_right = std::max(widest_right, page.right_gap(y));
    if (widest_right > w / 2) return next_rule;

    // The right side is straight or bowed out, never bowed in.
    if (g.right_gap(h / 8) > w / 2) return next_rule;
    if (g.right_gap(h - 1 - h / 8) + g.right_gap(h / 8) - 2 * g.right_gap(h / 2) < 0) return next_rule;
    if (g.right_gap(h / 4) > w / 2) return next_rule;
    for (int y = h / 4; y < h - 1 - h / 4; ++y)
        if (g.right_gap(h - 1 - h / 8) + g.right_gap(h / 4) - 2 * g.right_gap(y) < -1) return next_rule;

    const int tail = g.right_gap(6 * h / 8);
    if (tail > 0 && g.bottom_gap(w - tail) < h / 8) return next_rule;

    if (c.descends) penalise(weight, 97);
    if (!c.tall) penalise(weight, 90);
    add(g, '9', weight);
    return next_rule;
}

// The four side tests of a ring, on the page: the top, bottom, left and right
// of the outline each meet one stroke.
bool ring_sides_single(const ShapeView& page, int w, int h) {
    const auto row_between = [&](int y) { return page.crossings(w / 3, y, w - 1 - w / 3, y); };
    const auto column_between = [&](int x) { return page.crossings(x, h / 3, x, h - 1 - h / 3); };
    return (row_between(0) == 1 || row_between(1) == 1) && (row_between(h - 1) == 1 || row_between(h - 2) == 1) &&
           (column_between(0) == 1 || column_between(1) == 1) &&
           (column_between(w - 1) == 1 || column_between(w - 2) == 1);
}

// Ink in a left corner square but none in the right ones: the outline of a D or the like.
bool right_corners_cut(const ShapeView& page, int w, int h) {
    const bool top_right = page.has_ink({w - 1 - w / 32, 0, w - 1, h / 32});
    const bool bottom_right = page.has_ink({w - 1 - w / 32, h - 1 - h / 32, w - 1, h - 1});
    const bool top_left = page.has_ink({0, 0, w / 32, h / 32});
    const bool bottom_left = page.has_ink({0, h - 1 - h / 32, w / 32, h - 1});
    return !top_right && !bottom_right && (top_left || bottom_left);
}

// The bottom rows of a ring cross two strokes; a score above 0 means most cross three or more.
int lower_rows_score(const ShapeView& g, int from, int to) {
    int score = 0;
    for (int y = from; y < to; ++y) score += g.row_crossings(y) >= 3 ? 1 : -1;
    return score;
}

// Shape: a plain closed ring.
// Proposes: 0.
uint16_t rule_0_ring(const Glyph& g) {
    const GlyphContext& c = *g.context;
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h;

    if (!(w >= 3 && h >= 4 && c.hole_count <= 1)) return next_rule;
    if (!page.has_ink({0, h / 2, w / 3, h / 2})) return next_rule;
    if (!page.has_ink({w - 1 - w / 3, h / 2, w - 1, h / 2})) return next_rule;

    int weight = 99;

    if (!page.has_ink({w / 2, h - 1 - h / 3, w / 2, h - 1})) return next_rule;
    if (!page.has_ink({w / 2, 0, w / 2, h / 3})) return next_rule;
    if (page.has_ink({w / 2, h / 3, w / 2, h - 1 - h / 3})) return next_rule;
    if (!(page.column_crossings(w / 2) == 2)) return next_rule;
    if (!ring_sides_single(page, w, h)) return next_rule;
    if (!(c.hole_count == 1)) return next_rule;

    // Gaps capped at w-1.
    const auto left = [&](int y) { return g.left_gap(y, w - 1); };
    const auto right = [&](int y) { return g.right_gap(y, w - 1); };
    if (!(left(0) >= left(2))) return next_rule;
    if (left(0) == left(2)) {
        if (right(2) < right(0)) penalise(weight, 98);
        penalise(weight, 98);
    }
    for (int y = h - 1 - h / 3, previous = 0; y < h; ++y) {
        const int r = right(y);
        if (r < previous) return next_rule;
        previous = r;
    }

    // Sides: the left side bows out at least as far as a ring's, the right side does not lean.
    const int L = g.left_gap(h / 16) + g.left_gap(h - 1 - h / 16) - 2 * g.left_gap(h / 2);
    const int s = g.right_gap(h / 16) + g.right_gap(h - 1 - h / 16) <= 2 * g.right_gap(h / 2) ? 1 : 0;
    if (!(L >= -w / 8 && L + w / 8 >= s)) return next_rule;
    if (!(g.right_gap(h / 16) <= w / 8 || g.left_gap(h / 16) >= w / 16)) return next_rule;
    if (!(g.right_gap(h - 1 - h / 16) <= w / 8 || g.left_gap(h - 1 - h / 16) >= w / 16)) return next_rule;

    if (right_corners_cut(page, w, h)) {
        if (w >= 32) return next_rule;
        penalise(weight, 98);
    }

    if (lower_rows_score(g, 6 * h / 8, h) > 0) return next_rule;

    if (!c.tall) penalise(weight, 95);
    add(g, '0', weight);
    return next_rule;
}

// Shape: a ring with a dot or a slash inside (a second hole or a closed one).
// Proposes: 0.
uint16_t rule_0_marked(const Glyph& g) {
    const GlyphContext& c = *g.context;
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h;

    if (!(w >= 5 && h >= 6 && 1 <= c.hole_count && c.hole_count <= 3)) return next_rule;
    int weight = c.hole_count == 2 ? 100 : 95;

    if (!page.has_ink({0, h / 2, w / 2, h / 2})) return next_rule;
    if (!page.has_ink({w - 1 - w / 2, h / 2, w - 1, h / 2})) return next_rule;
    if (!page.has_ink({w / 2, h - 1 - h / 2, w / 2, h - 1})) return next_rule;
    if (!page.has_ink({w / 2, 0, w / 2, h / 2})) return next_rule;
    if (!page.has_ink({w / 2, h / 3, w / 2, h - 1 - h / 3})) return next_rule;
    if (!(page.column_crossings(w / 2) == 3)) return next_rule;
    if (!ring_sides_single(page, w, h)) return next_rule;

    if (c.hole_count != 2) penalise(weight, 85);

    // Gaps capped at w-1.
    const auto left = [&](int y) { return g.left_gap(y, w - 1); };
    const auto right = [&](int y) { return g.right_gap(y, w - 1); };
    if (!(left(h / 32 + 2) < left(0))) return next_rule;
    int lm = std::max(left(h / 2), left(h / 2 - 1));
    if (h > 8) lm = std::max(lm, left(h / 2 - 2));
    if (!(left(h / 4) >= lm)) return next_rule;
    int rm = std::max(right(h / 2), right(h / 2 - 1));
    if (h > 8) rm = std::max(rm, right(h / 2 - 2));
    if (!(right(3 * h / 4) >= rm)) return next_rule;

    for (int y = h - 1 - h / 3, largest = 0; y < h; ++y) {
        const int r = right(y);
        if (r < largest - w / 16) return next_rule;
        largest = std::max(largest, r);
    }

    // Bottom centre: the lower stroke, the hole above it and the mark's lower end beside the centre.
    const int d1 = g.bg_run(w / 2, h - 1, Direction::up, h - 1);
    if (!(d1 <= h / 4)) return next_rule;
    const int d2 = d1 + g.ink_run(w / 2, h - 1 - d1, Direction::up, h - 1);
    if (!(d2 <= h / 3)) return next_rule;
    if (d2 > h / 4) penalise(weight, 99);
    const int d3 = d2 + g.bg_run(w / 2, h - 1 - d2, Direction::up, h - 1);
    if (!(3 * d3 <= 2 * h)) return next_rule;
    const int a = g.bg_run(w / 2, h - d3, Direction::right, w / 2);
    if (!(a != 0)) return next_rule;
    if (!(g.bg_run(w / 2 + a - w / 16 - 1, h - d3, Direction::up, h - 1) != 0)) return next_rule;

    for (int y = h / 4; y < h - 1 - h / 4; ++y)
        if (!(left(y) <= w / 4 && right(y) <= w / 4)) return next_rule;

    if (!(g.left_gap(h / 16) + g.left_gap(h - 1 - h / 16) > w / 8 + 2 * g.left_gap(h / 2))) return next_rule;
    if (!(g.right_gap(h / 16) <= w / 8 || g.left_gap(h / 16) >= w / 16)) return next_rule;
    if (!(g.right_gap(h - 1 - h / 16) <= w / 8 || g.left_gap(h - 1 - h / 16) >= w / 16)) return next_rule;

    if (right_corners_cut(page, w, h)) return next_rule;

    if (lower_rows_score(g, 6 * h / 8, h - h / 16) > 0) penalise(weight, 98);
    if (!c.tall) penalise(weight, 90);
    add(g, '0', weight);
    return next_rule;
}

}  // namespace

// Shape: the digit outlines, one rule each, tried in the order 5 1 2 3 4 6 7 8 9 0 0.
// Proposes: 0 1 2 3 4 5 6 7 8 9.
uint16_t recognise_digit(GlyphContext* context) {
    const Glyph g = glyph_as_box(context);
    using DigitRule = uint16_t (*)(const Glyph&);
    constexpr DigitRule rules[] = {rule_5, rule_1, rule_2, rule_3,      rule_4,        rule_6,
                                   rule_7, rule_8, rule_9, rule_0_ring, rule_0_marked};
    for (DigitRule rule : rules) {
        if (const uint16_t code = rule(g)) return code;
    }
    return reject(g);
}
