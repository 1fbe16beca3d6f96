// Recognisers for letters built on a curved, ring-like outline: C and c (and
// one tall shape of G), O and o, Q and q. Each rule ends without a candidate
// at its first unmet condition.
//
// Coordinates are box-relative; w and h are the box's size at the call, W and
// H its last column and row. The glyph view reads only the character's own
// pixels, the page view the page at the box position (with any other ink
// inside the box rectangle). The primed gaps are capped at w - 1.
#include <algorithm>

#include "recognition/rule.h"
#include "recognition/recognisers.h"

namespace {

// The glyph has background at (x, y) and ink to its right, upper right and
// above: the inside of a corner turning up and to the right.
bool inner_corner(const ShapeView& g, int x, int y) {
    return !g.ink(x, y) && g.ink(x + 1, y) && g.ink(x + 1, y - 1) && g.ink(x, y - 1);
}

bool inner_corner_in(const ShapeView& g, Rect r) {
    for (int x = r.x0; x <= r.x1; ++x)
        for (int y = r.y0; y <= r.y1; ++y)
            if (inner_corner(g, x, y)) return true;
    return false;
}

// ---- C and c ----

// The mouth of a C on the page: its first row i below the upper lip, the
// lower lip B below it and the upper lip E above it, and the first row j
// where the right half is inked again. False when the mouth is too shallow.
struct Mouth {
    int i, E, j;
};

bool c_mouth(const Glyph& g, int sw, Mouth& m) {
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h, W = g.W;
    m.i = -1;
    for (int y = h / 4; y < 3 * h / 4 && m.i < 0; ++y)
        if (!page.has_ink({w / 2, y, W, y})) m.i = y;
    if (m.i < 0) return false;
    const int i = m.i;
    if (!(sw <= w / 2)) return false;

    int B = 0;
    for (int x = w / 2; x < 6 * w / 8; ++x) B = std::max(B, page.bg_run(x, i, Direction::down, h) + i - 1);
    if (!(B >= 5 * h / 8 - sw / 2)) return false;
    m.E = std::min(i - page.bg_run(5 * w / 8, i, Direction::up, h) + 1,
                   i - page.bg_run(4 * w / 8, i, Direction::up, h) + 1);
    if (!(m.E <= h / 4 + sw / 2)) return false;

    const int last = h - 1 - h / 8;
    m.j = last;
    for (int y = i; y < last; ++y)
        if (page.has_ink({w / 2, y, W, y})) {
            m.j = y;
            break;
        }
    return m.j - i >= h / 6;
}

// The lips reach the right side on the page, and the back of the C is
// round and single: no crossbar, no row stepping out left of the middle.
bool c_outline_fits(const Glyph& g, const Mouth& m) {
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h, W = g.W;
    if (!(page.crossings(w / 2, m.j - 1, W, 0) >= 1)) return false;
    if (!(page.left_gap(3 * h / 4) <= w / 16 || page.crossings(w / 2, m.E, W, h - 1) >= 1 ||
          page.crossings(w / 2, h - 1 - h / 4, W, h - 1) >= 1))
        return false;
    if (inner_corner_in(g, {w / 2, h / 2, w - 2, h - 4})) return false;
    const int g0 = g.left_gap(h / 2);
    for (int y = 0; y < h; ++y)
        if (g.left_gap(y) < g0 - w / 32 - 1) return false;
    return true;
}

// A small c: the top of the stroke right of the back is a single arc,
// either at the back's inner edge or at the next stroke's.
bool c_top_is_single(const Glyph& g, int sw) {
    const int w = g.w, h = g.h;
    const int J = g.left_gap(h / 2) + sw;
    const int yk = h / 2 - g.bg_run(J, h / 2, Direction::up, h) - 1;
    const int L = g.ink_run(J, yk, Direction::right, w);
    const int M = g.bg_run(J + L, yk, Direction::right, w);
    const int J2 = J + L + M;
    return (g.crossings(J, 1, J, h / 2) <= 1 && g.crossings(J + 1, 1, J + 1, h / 2) <= 1) ||
           (g.crossings(J2 - 1, 1, J2 - 1, h / 2) <= 1 && g.crossings(J2, 1, J2, h / 2) <= 1);
}

// Not a parenthesis, not a frame: the box is open somewhere on its border,
// and a tall narrow C is not bowed like "(".
bool c_not_bracket(const Glyph& g) {
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h, W = g.W, H = g.H;
    if (h >= 17 && 3 * w < h && g.tall &&
        !(2 * g.left_gap(h / 2) < g.left_gap(h - 1 - h / 16) || g.row_crossings(h / 4) > 1))
        return false;
    if (!(!page.full({0, 0, 0, H}) || !page.full({0, 0, W, 0}) || !page.full({0, H, W, H}) ||
          page.has_ink({W, 1, W, h - 2})))
        return false;
    const int r2 = g.right_gap(h / 2);
    if ((r2 < w / 2 || r2 < 3) && g.tall && h >= 8 && g.left_gap(h / 2) + w / 8 < g.left_gap(7 * h / 8) &&
        g.left_gap(h / 2) + w / 8 < g.left_gap(h / 8) && g.right_gap(h - 1 - h / 16) < g.right_gap(h - 1 - h / 8) &&
        g.right_gap(h / 16) < g.right_gap(h / 8))
        return false;
    return true;
}

// The weight of a C or c from its terminals and proportions; false when the
// top is a hook rather than a lip.
bool c_weight(const Glyph& g, int& weight) {
    const int w = g.w, h = g.h, W = g.W;
    weight = 100;
    if (g.tall) {
        weight = inner_corner_in(g, {w / 2, 1, w - 2, h / 4 - 1}) ? 100 : 98;
        if (2 * w < h) penalise(weight, 99);
    }
    if (g.right_gap(h / 2) < 6 * w / 8) penalise(weight, 98);
    const int t = g.top_gap(w / 2);
    if (g.right_gap(h / 16) >= w / 2 && h / 8 < t && t >= 3 && t < h / 2) return false;
    if (h >= 3 * w && h > 12) penalise(weight, 99);
    if (g.bottom_gap(W) == 0 && g.bottom_gap(w / 2) > h / 8) penalise(weight, 95);
    if (g.top_gap(W) == 0 && g.top_gap(w / 2) > h / 8) penalise(weight, 95);
    if (g.left_gap(h - 1 - h / 8) >= w / 2) penalise(weight, 95);
    if (g.left_gap(h / 8) >= w / 2) penalise(weight, 98);
    if (g.descends) penalise(weight, 96);
    return true;
}

}  // namespace

// Shape: a round back on the left and a mouth open to the right between two lips.
// Proposes: C, c, G (a tall C whose lower lip turns up high).
uint16_t recognise_c(GlyphContext* context) {
    const Glyph g = glyph_as_box(context);
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h;

    if (!(w >= 3 && h >= 3 && g.hole_count <= 1)) return reject(g);
    if (!page.has_ink({0, h / 2, w / 3, h / 2})) return reject(g);
    if (!page.has_ink({w / 2, h - 1 - h / 3, w / 2, h - 1})) return reject(g);
    if (!page.has_ink({w / 2, 0, w / 2, h / 3})) return reject(g);
    if (!(page.crossings(0, (h - 1) / 2, (w - 1) / 2, (h - 1) / 2) <= 1)) return reject(g);

    const int sw = g.stroke_width(h / 2);
    Mouth m;
    if (!c_mouth(g, sw, m)) return reject(g);
    if (!c_outline_fits(g, m)) return reject(g);
    if (!g.tall && !c_top_is_single(g, sw)) return reject(g);
    if (!c_not_bracket(g)) return reject(g);
    if (is_small_t(g)) return reject(g);

    if (g.tall && h >= 16 && w >= 8 && m.j - 1 < 9 * h / 16 && m.i <= h / 4 &&
        g.bg_run(5 * w / 8, m.j - 1, Direction::down, h) > 2 * h / 8) {
        add(g, 'G', 90);
        return reject(g);
    }
    int weight;
    if (!c_weight(g, weight)) return reject(g);
    add(g, g.tall ? 'C' : 'c', weight);
    return reject(g);
}

// ---- O and o ----

namespace {

// The ring on the page: inked on all four sides of the middle, empty in the
// middle of the centre column, one stroke across each side.
bool o_ring_fits(const Glyph& g) {
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h, W = g.W, H = g.H;
    if (!page.has_ink({0, h / 2, w / 2, h / 2}) || !page.has_ink({W - w / 2, h / 2, W, h / 2})) return false;
    if (!page.has_ink({w / 2, H - h / 2, w / 2, H}) || !page.has_ink({w / 2, 0, w / 2, h / 2})) return false;
    if (page.has_ink({w / 2, h / 3, w / 2, H - h / 3})) return false;
    if (page.crossings(w / 2, 0, w / 2, H) != 2) return false;
    auto row_once = [&](int y) { return page.crossings(w / 3, y, W - w / 3, y) == 1; };
    auto column_once = [&](int x) { return page.crossings(x, h / 3, x, H - h / 3) == 1; };
    if (!(row_once(0) || row_once(1)) || !(row_once(H) || row_once(h - 2))) return false;
    if (!(column_once(0) || column_once(1)) || !(column_once(W) || column_once(w - 2))) return false;
    return g.hole_count == 1;
}

// The outline in the glyph: round at the top left and the bottom right,
// bulging on the left, balanced at the top and the bottom.
bool o_outline_fits(const Glyph& g) {
    const int w = g.w, h = g.h, W = g.W, H = g.H;
    if (!(g.left_gap(2, W) < g.left_gap(0, W))) return false;
    for (int y = H - h / 3 + 1, previous = g.right_gap(H - h / 3, W); y <= H; ++y) {
        const int r = g.right_gap(y, W);
        if (r < previous) return false;
        previous = r;
    }
    if (!(g.left_gap(H - h / 16) + g.left_gap(h / 16) > w / 8 + 2 * g.left_gap(h / 2))) return false;
    if (!(g.right_gap(h / 16 + 1) < g.left_gap(h / 16 + 1) + w / 4)) return false;
    if (!(g.right_gap(h / 16) <= w / 8 || g.left_gap(h / 16) >= w / 16)) return false;
    return g.right_gap(H - h / 16) <= w / 8 || g.left_gap(H - h / 16) >= w / 16;
}

// Square corners on the left only (a D turned round) are no O; nor is a
// ring whose lower quarter mostly crosses three strokes.
bool o_corners_and_bottom_fit(const Glyph& g) {
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h, W = g.W, H = g.H;
    if (!page.has_ink({W - w / 32, 0, W, h / 32}) && !page.has_ink({W - w / 32, H - h / 32, W, H}) &&
        (g.has_ink({0, 0, w / 32, h / 32}) || page.has_ink({0, H - h / 32, w / 32, H})))
        return false;
    int score = 0;
    for (int y = 6 * h / 8; y < h; ++y) score += g.row_crossings(y) >= 3 ? 1 : -1;
    return score <= 0;
}

}  // namespace

// Shape: a closed ring with one hole.
// Proposes: O, o.
uint16_t recognise_o(GlyphContext* context) {
    const Glyph g = glyph_as_box(context);
    const int w = g.w, h = g.h;
    if (!(w >= 3 && h >= 4 && g.hole_count <= 2)) return reject(g);
    if (!o_ring_fits(g)) return reject(g);
    if (!o_outline_fits(g)) return reject(g);
    if (!o_corners_and_bottom_fit(g)) return reject(g);

    int weight = g.descends ? 99 : 100;
    // One row of slack: on a line of digits the mean row is invented a row
    // or two below the top row, and a ring starting a row below the top is
    // as high as the digits, no small o.
    const bool capital = g.tall && g.T + g.M + 2 > 2 * g.y0;
    if (capital) weight = std::min(weight, 99);
    add(g, capital ? 'O' : 'o', weight);
    return reject(g);
}

// ---- Q and q ----

namespace {

// The ring of a Q on the page: inked on both sides, empty up the centre
// column's upper middle, open at the top right corner, one stroke across
// the top and the left side, and a tail or a single stroke on the right.
bool Q_ring_fits(const Glyph& g) {
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h, W = g.W, H = g.H;
    if (!page.has_ink({0, h / 3, w / 3, h / 3}) || !page.has_ink({W - w / 3, h / 3, W, h / 3})) return false;
    if (!page.has_ink({w / 2, H - h / 3, w / 2, H}) || !page.has_ink({w / 2, 0, w / 2, h / 4})) return false;
    if (page.has_ink({w / 2, h / 3, w / 2, H - h / 2})) return false;
    if (page.ink(W, 0)) return false;
    if (!(page.crossings(w / 2, 0, w / 2, H) > 1)) return false;
    if (!(page.crossings(w / 5, 0, W - w / 5, 0) == 1 || page.crossings(w / 5, 1, W - w / 5, 1) == 1)) return false;
    if (!(page.crossings(0, h / 3, 0, H - h / 3) == 1 || page.crossings(1, h / 3, 1, H - h / 3) == 1)) return false;
    if (!(page.has_ink({W, H - h / 8, W, H}) || page.crossings(W, h / 3, W, H - h / 3) == 1 ||
          page.crossings(w - 2, h / 3, w - 2, H - h / 3) == 1))
        return false;
    if (!(g.hole_count >= 1)) return false;
    return g.hole_count == 1 || (g.hole_count == 2 && page.holes_in({0, h / 2, W, H}) == 1);
}

// The tail: walking left along the bottom row from the corner meets ink in
// the right half; a tail that then runs on left of the middle is weaker.
bool Q_tail(const Glyph& g, int& weight) {
    const ShapeView& page = g.page;
    const int w = g.w, W = g.W, H = g.H;
    int x = W, y = H;
    page.walk(x, y, Move::left, Move::stop);
    if (!(x >= W - w / 2)) return false;
    page.walk(x, y, Move::stop, Move::left);
    weight = x < W - w / 2 ? (g.descends ? 98 : 90) : 100;
    return true;
}

// The glyph's outline: round at the top left, narrow at the top, close to
// the right side above the middle, not an open-bottomed shape.
bool Q_outline_fits(const Glyph& g) {
    const int w = g.w, h = g.h;
    if (!(g.left_gap(2) <= g.left_gap(0))) return false;
    const int y = h / 8 + 2;
    if (!(g.right_gap(y) + g.left_gap(y) <= 5 * w / 8)) return false;
    const int r = g.bg_run(w - 1, 3 * h / 8, Direction::left, h);
    if (!(r <= w / 4)) return false;
    if (!(g.bg_run(w - r - 2, 0, Direction::down, h) < g.bg_run(w - r - 1, 0, Direction::down, h))) return false;
    if (g.right_gap(h - 2) <= g.right_gap(h / 2) &&
        g.bg_run(1, h - 1, Direction::up, h) <= g.bg_run(w / 2, h - 1, Direction::up, h) && g.left_gap(h - 2) > w / 2 &&
        g.left_gap(0) > w / 2)
        return false;
    return g.right_gap(h / 3) <= w / 4;
}

// The bottom: no second mark hanging under the ring's middle, and the right
// contour of the lower half steps out somewhere (the tail's start).
bool Q_bottom_fits(const Glyph& g, int& weight) {
    const int w = g.w, h = g.h;
    const int t = g.bottom_gap(w / 2);
    if (t > 1 && t > h / 8 && g.has_ink({0, h - 1 - t / 2, w / 2, h - 1 - t / 2})) {
        if (t > 4) return false;
        penalise(weight, 95);
    }
    int rm = 0, dm = 0;
    for (int y = h / 2; y < h && dm <= w / 16; ++y) {
        const int r = g.right_gap(y);
        rm = std::max(rm, r);
        dm = std::max(dm, rm - r);
    }
    if (dm == 0) return false;
    if (dm <= w / 16) penalise(weight, 98);
    return true;
}

// Shape: a ring with a tail leaving its bottom right.
// Proposes: Q.
uint16_t Q_rule(const Glyph& g) {
    if (!(g.w >= 3 && g.h >= 5 && g.hole_count <= 2)) return next_rule;
    if (!Q_ring_fits(g)) return next_rule;
    int weight;
    if (!Q_tail(g, weight)) return next_rule;
    if (!Q_outline_fits(g)) return next_rule;
    if (!Q_bottom_fits(g, weight)) return next_rule;
    if (g.y1 <= g.B) penalise(weight, 98);
    if (!g.tall) penalise(weight, 96);
    return propose_in_chain(g, 'Q', weight);
}

// Shape: a bowl with a stem on its right running down into the descender.
// Proposes: q.
uint16_t q_rule(const Glyph& g) {
    const ShapeView& page = g.page;
    const int w = g.w, h = g.h, W = g.W;
    if (!(w >= 3 && h >= 4 && g.hole_count <= 2)) return next_rule;

    int gl = 0, yl = h / 3;
    for (int y = h / 3; y <= h - 1 - h / 8; ++y) {
        const int l = page.left_gap(y);
        if (l > gl) gl = l, yl = y;
    }
    if (!(w / 2 <= gl && gl < w)) return next_rule;
    int weight = 100;
    if (!(page.bg_run(0, yl, Direction::up, h) > 1)) {
        weight = 97;
        if (!(g.descends && !g.tall)) return next_rule;
    }
    if (!page.has_ink({W - w / 3, h / 3, W, h / 3}) || !page.has_ink({0, h / 3, w / 3, h / 3})) return next_rule;
    if (page.has_ink({0, h - 1 - h / 5, w / 4, h - 1 - h / 9})) return next_rule;
    if (page.crossings(w / 2, 0, w / 2, yl) != 2) return next_rule;
    if (g.hole_count != 1) {
        if (w >= 16) return next_rule;
        penalise(weight, 98);
    }
    if (page.holes_in({0, 0, W, yl}) != 1) {
        if (w >= 16) return next_rule;
        penalise(weight, 98);
    }
    const int y4 = h - h / 4 - 1;
    if (!(g.left_gap(y4) <= 5 * w / 8 || !g.has_ink({w / 4, y4, w / 4, h - 1}))) return next_rule;
    if (!g.descends) penalise(weight, 90);
    if (g.tall) penalise(weight, 90);
    add(g, 'q', weight);
    return next_rule;
}

}  // namespace

// Shape: a ring with a tail (Q), or a bowl on a descending stem (q).
// Proposes: Q, q.
uint16_t recognise_q(GlyphContext* context) {
    const Glyph g = glyph_as_box(context);
    if (const uint16_t code = Q_rule(g)) return code;
    q_rule(g);
    return reject(g);
}
