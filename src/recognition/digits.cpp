// The digit recogniser: eleven independent rules, one per digit shape, tried
// in the order 5, 1, 2, 3, 4, 6, 7, 8, 9, 0 (plain ring), 0 (ring with an
// inner mark). Each rule is a conjunction of measurements: the first unmet
// condition ends the rule without a candidate and the next rule runs; a rule
// whose conditions all hold adds its digit with a weight that starts at 100
// and is reduced by the penalties it lists. The rules for 5 and 2 end the
// recogniser when they add their digit with 100, the rule for 3 whenever it
// adds 3.
//
// Coordinates are box-relative; W and H are the box's size at the call. The
// glyph view reads only the character's own pixels, the page view the page at
// the box position (with any other ink inside the box rectangle).
#include <algorithm>
#include <cstdlib>

#include "core/candidates.h"
#include "recognition/measure.h"
#include "recognition/recognisers.h"

namespace {

// A rule's result when one of its conditions is not met.
constexpr int no_digit = -1;

// w := w * percent / 100, truncating.
void penalise(int& w, int percent) { w = w * percent / 100; }

// What every digit rule reads.
struct DigitBox {
    const GlyphContext* context;
    const Box* box;
    ShapeView glyph;  // the character's own pixels
    ShapeView page;   // the page at the box position
    int W, H;         // the box's size at the call
};

// The hole test shared by the rules for 2 and 3: no hole, or the largest one
// lies in the upper left quarter.
bool no_hole_or_small_upper_left(const DigitBox& d) {
    const GlyphContext& c = *d.context;
    return c.hole_count == 0 || (c.holes[0].x1 < d.W / 2 && c.holes[0].y1 < d.H / 2);
}

// Shape: a top bar, a left stroke down to the middle, a bowl open to the left.
// Proposes: 5.
int rule_5(const DigitBox& d) {
    const GlyphContext& c = *d.context;
    const ShapeView& g = d.glyph;
    const int W = d.W, H = d.H;

    if (!(W >= 3 && H >= 5 && c.hole_count <= 1)) return no_digit;
    if (!(g.crossings(W / 2, 0, W / 2, H - 1) == 3 || g.crossings(5 * W / 8, 0, 3 * W / 8, H - 1) == 3))
        return no_digit;

    // Top bar at column x5, and the row ym in the middle of the gap below it.
    const int x5 = 5 * W / 8;
    const int t = g.bg_run(x5, 0, dir_down, H);
    if (!(t <= H / 8)) return no_digit;
    const int t2 = t + g.ink_run(x5, t, dir_down, H);
    if (!(t2 <= H / 4)) return no_digit;
    const int gap = g.bg_run(x5, t2, dir_down, H);
    if (!(t2 + gap <= 5 * H / 8)) return no_digit;
    const int ym = (gap + 2 * t2) / 2;

    // Left stroke in row ym, and the column xm in the middle of the gap right of it.
    const int a = g.left_gap(ym);
    if (!(a <= 4 * W / 8)) return no_digit;
    const int a2 = a + g.ink_run(a, ym, dir_right, W);
    if (!(a2 <= 5 * W / 8)) return no_digit;
    const int g2 = g.bg_run(a2, ym, dir_right, W);
    const int xm = (g2 + 2 * a2) / 2;

    // Right stroke in row y11, and the column xg in the middle of the lower gap.
    const int y11 = 11 * H / 16;
    const int r = g.right_gap(y11);
    if (!(r <= W / 4)) return no_digit;
    const int r2 = r + g.ink_run(W - 1 - r, y11, dir_left, W);
    if (!(r2 <= W / 2)) return no_digit;
    const int g3 = g.bg_run(W - 1 - r2, y11, dir_left, W);
    const int xg = W - 1 - (g3 + 2 * r2) / 2;

    // Ink right of xm between the top bar and the gap row: the stroke must then
    // look like a 5's left stroke and not a closed upper part.
    int e = g.bg_run(xm, 0, dir_down, H);
    e = e + g.ink_run(xm, e, dir_down, H);
    const int yz = (ym + 3 * e) / 4;
    if (g.crossings(xm, yz, W - 1, yz) >= 1) {
        if (!(g.bg_run(xm - 1, ym, dir_down, H) >= g.bg_run(xm, ym, dir_down, H))) return no_digit;
        if (!(g.bg_run(xm + 1, ym, dir_up, H) >= g.bg_run(xm, ym, dir_up, H))) return no_digit;
        if (!(g.right_gap(1) >= g.right_gap(0))) return no_digit;
        if (!(g.crossings(0, H - 1, W / 2, H - 1) <= 1 || g.crossings(W / 2, 0, W - 1, 0) <= 1)) return no_digit;
        if (!(g.left_gap(H - 1) != 0)) return no_digit;
    }

    bool upper_gap_open_right = false;
    for (int y = H / 4; y < 3 * H / 4 && !upper_gap_open_right; ++y)
        if (g.crossings(xm, H / 4, W - 1, y) == 0) upper_gap_open_right = true;
    if (!upper_gap_open_right) return no_digit;

    bool lower_gap_open_left = false;
    for (int y = H / 4; y <= y11 && !lower_gap_open_left; ++y)
        if (g.crossings(0, y, xg, y11) == 0) lower_gap_open_left = true;
    if (!lower_gap_open_left) return no_digit;

    if (!(c.hole_count == 0)) return no_digit;

    // Left contour: the upper left stroke does not bulge out like a 6 or an S.
    int yn = H / 4;
    int smallest = g.left_gap(yn);
    for (int y = H / 4; y < H / 2; ++y) {
        const int l = g.left_gap(y);
        if (l < smallest) smallest = l, yn = y;
    }
    const int m = (H / 16 + yn) / 2;
    if (!(g.left_gap(H / 16) + std::min(g.left_gap(yn), g.left_gap(yn - 1)) <=
          W / 16 + 1 + 2 * std::max(g.left_gap(m), g.left_gap(m + 1))))
        return no_digit;

    if (H >= 20 && W <= 15 && g.left_gap(H / 5) == g.left_gap(H / 4) && g.left_gap(H / 10) > g.left_gap(H / 4) &&
        g.left_gap(H / 4) + 1 < g.left_gap(1) && g.right_gap(1) < g.right_gap(0))
        return no_digit;

    if (H >= 30 && W >= 16 && g.ink(W / 4, 3 * H / 10) && g.ink(W - 2, 3 * H / 4) &&
        g.crossings(W / 4, 3 * H / 10, W - 2, 3 * H / 4) == 1)
        return no_digit;

    // A straight diagonal from the upper left to the lower right (as in an S) lowers the weight.
    int w = 100;
    if (H >= 18 && W >= 10 && (g.left_gap(H / 2) < W / 2 || g.left_gap(H / 2 - 1) < W / 2) &&
        g.ink(W / 4, 3 * H / 10) && g.ink(W - 2, 2 * H / 3) && g.crossings(W / 4, 3 * H / 10, W - 2, 2 * H / 3) == 1)
        w = 80;

    if (W >= 8 && g.top_gap(W - W / 8 - 1) > H / 8) penalise(w, 90);
    if (c.descends) penalise(w, 98);
    if (!c.tall) penalise(w, 98);
    return w;
}

// The footless 1: at most H/8 - 1 rows of the lower half may cross other than once.
bool footless_stem_is_single(const ShapeView& g, int H) {
    int budget = H / 8;
    for (int y = 7 * H / 16; y <= H - 2; ++y) {
        if (budget == 0) return false;
        if (g.row_crossings(y) != 1) --budget;
    }
    return budget != 0;
}

// Shape: a vertical stem with a flag at the top left, with or without a foot.
// Proposes: 1.
int rule_1(const DigitBox& d) {
    const GlyphContext& c = *d.context;
    const Box& box = *d.box;
    const ShapeView& g = d.glyph;
    const ShapeView& page = d.page;
    const int W = d.W, H = d.H;

    if (!(H >= 5 && W < H && box.line_base - box.line_mean < 2 * H && box.accent_count != 1 && c.hole_count <= 1))
        return no_digit;
    if (!(g.row_crossings(0) == 1 || g.row_crossings(1) == 1)) return no_digit;
    if (!(g.row_crossings(H / 2) == 1)) return no_digit;
    if (!(g.row_crossings(H - 1) == 1 || g.row_crossings(H - 2) == 1)) return no_digit;

    int w;
    const bool footed = g.row_crossings(3 * H / 4) == 2;
    if (footed) {
        if (!(g.ink_run(W / 2, g.top_gap(W / 2), dir_down, H) >= H - 1)) return no_digit;
        const int yf = H - 1 - H / 16;
        if (!(g.ink_run(W - 1 - g.right_gap(yf), yf, dir_left, W) >= W - 1)) return no_digit;
        if (!(g.ink_run(g.left_gap(H / 16), H / 16, dir_right, W) >= W / 2)) return no_digit;
        w = 100;
    } else {
        bool flag_row = false;
        for (int y = 1; y < H / 2 && !flag_row; ++y)
            if (g.row_crossings(y) == 2) flag_row = true;
        w = flag_row ? 100 : 98;
        if (!footless_stem_is_single(g, H)) return no_digit;
    }

    // Stem line from (xt, 0) to (xb, H-1), widened by a slant allowance d.
    const int yb = 7 * H / 8 - 1;
    const int a = g.left_gap(yb);
    const int b = a + g.ink_run(a, yb, dir_right, W) - 1;
    int xb = (a + b) / 2;
    int xt = W - 1 - g.right_gap(1) - (b - xb) / 2;
    const int slant = (xt - xb + 4) / 8;
    xt = xt + slant;
    xb = xb - slant;
    if (g.stroke_share(xt, 0, xb, H - 1, 100) < 95) {
        xt = W - 1 - g.right_gap(1);
        if (!(g.stroke_share(xt, 0, xb, H - 1, 100) >= 95)) return no_digit;
    }

    // Stem profile: the stroke keeps its width along the stem line.
    const int stem = g.ink_run((xb + xt) / 2, H / 2, dir_right, W);
    int widened_at = -1;
    for (int y = 0; y < 7 * H / 8; ++y) {
        if (g.ink_run(xt + (xb - xt) * y / H, y, dir_right, W) - stem > W / 8 + 1) {
            widened_at = y;
            break;
        }
    }
    if (widened_at >= 0) {
        penalise(w, 98);
        if (widened_at < 6 * H / 8) return no_digit;
    }

    // Foot symmetry.
    const int foot_left = std::max(g.ink_run(xb, H - 1, dir_left, W), g.ink_run(xb, H - 2, dir_left, W));
    const int foot_right = std::max(g.ink_run(xb, H - 1, dir_right, W), g.ink_run(xb, H - 2, dir_right, W));
    if (!(std::abs(foot_left - foot_right) <= W / 8 + 1)) return no_digit;

    // Flag: the upper left reaches out from the stem.
    int m = W;
    for (int y = 0; y < 7 * H / 16; ++y) m = std::min(m, g.left_gap(y));
    if (xt - m < 7 * W / 16) penalise(w, 98);
    if (!(xt - m >= 6 * W / 16)) return no_digit;

    // Stem width.
    const int a_mid = g.left_gap(H / 2);
    if (!(g.ink_run(a_mid, H / 2, dir_right, W) <= a_mid + (H + 16) / 32)) return no_digit;

    // Top-left contour.
    const int l0 = g.left_gap(0), l1 = g.left_gap(1);
    if (!(l1 <= l0)) return no_digit;
    if (l1 == l0) {
        const int l8 = g.left_gap(H / 8);
        if (!(l8 < l0 || (l8 == l0 && g.left_gap(H / 4) <= l0) || (l8 > l0 && footed))) return no_digit;
    }

    if (!c.tall) {
        if (!(g.right_gap(H / 4) >= g.right_gap(1) - H / 6)) return no_digit;
        if (page.has_ink(W, W + 1, 0, H / 8)) return no_digit;
    }

    if (!(g.right_gap(3 * H / 4) <= W / 2 || !page.has_ink(W - 1 - W / 4, W - 1, H - 2, H - 1))) return no_digit;

    // Top profile: the flag starts lower at the left than the stem's top.
    const int bz = g.top_gap(W / 8);
    int mt = H;
    for (int x = W / 2; x < 3 * W / 4; ++x) mt = std::min(mt, g.top_gap(x));
    if (!(mt >= H / 2 || mt + H / 16 < bz)) return no_digit;

    if (!(g.left_gap(H / 8) + g.right_gap(7 * H / 8) - W <= W / 4)) return no_digit;

    // A flag that starts below the top: reject the shapes of 7, 4 and the like.
    const int t0 = g.top_gap(0);
    if (H >= 12 && H / 8 < t0 && t0 < H / 2) {
        const int r3 = g.right_gap(3 * H / 16);
        const int yq = H - 1 - H / 32;
        if (g.right_gap(t0) < r3 - W / 8 || g.right_gap(t0 + 1) < r3 - W / 8) return no_digit;
        if (g.left_gap(3 * H / 4) < g.left_gap(yq) - W / 8 && g.right_gap(yq) < g.right_gap(3 * H / 4) - W / 8)
            return no_digit;
        if (g.left_gap(t0 - 1) > 1 && W <= 5) {
            penalise(w, 99);
            if (g.right_gap(t0 - 1) > 1) return no_digit;
        }
    }

    if (W >= 9) {
        if (g.left_gap(3 * H / 4) - g.left_gap(H / 2 - 1) > W / 4) penalise(w, 95);
        if (g.right_gap(H / 2 - 1) - g.right_gap(3 * H / 4) > W / 8) penalise(w, 95);
        if (g.right_gap(H / 16) - g.right_gap(H / 4) > W / 8) penalise(w, 95);
    }

    // The flag's end: a row whose left gap grows again.
    bool flag_end = false;
    for (int y = 0, previous = W; y < H / 2; ++y) {
        const int l = g.left_gap(y);
        if (l > previous) {
            flag_end = true;
            break;
        }
        previous = l;
    }
    if (!flag_end) penalise(w, 98);

    if (box.line_base != 0 && !c.tall) penalise(w, 98);
    if (c.descends) penalise(w, 98);
    return w;
}

// The walks of the rule for 2, on the page from the bottom: through the base
// bar, up through the gap above it to the diagonal, and out to the right.
bool two_walks_fit(const ShapeView& page, int W, int H, int& w) {
    int x = W - 1 - W / 3, y = H - 1;
    page.walk(x, y, move_up, move_stop);
    if (!(y >= H - 1 - H / 5)) return false;
    page.walk(x, y, move_stop, move_up);
    if (y < H - 1 - H / 4) penalise(w, 99);
    if (!(y >= H - 1 - H / 3)) return false;
    page.walk(x, y, move_up, move_stop);
    if (!(y >= H / 3)) return false;
    y = y + 1;
    page.walk(x, y, move_right, move_stop);
    if (x < W - 1) {
        x = x - 1;
        page.walk(x, y, move_up, move_stop);
        if (!(y >= H / 2)) return false;
        y = y + 1;
        page.walk(x, y, move_right, move_stop);
        if (!(x >= W - 1)) return false;
    }
    return true;
}

// Shape: an arch at the top, a diagonal down to the left, a base bar.
// Proposes: 2.
int rule_2(const DigitBox& d) {
    const GlyphContext& c = *d.context;
    const Box& box = *d.box;
    const ShapeView& g = d.glyph;
    const ShapeView& page = d.page;
    const int W = d.W, H = d.H;

    if (!(W >= 3 && H >= 5 && c.hole_count <= 1)) return no_digit;

    if (!page.has_ink(W / 2, W / 2, H - 1 - H / 5, H - 1)) return no_digit;
    if (!page.has_ink(W / 2, W / 2, 0, H / 5)) return no_digit;
    if (!page.has_ink(W / 8, W - 1 - W / 3, H - 1 - H / 3, H - 1 - H / 3)) return no_digit;
    if (!page.has_ink(W - 1 - W / 3, W - 1, H / 3, H / 3)) return no_digit;
    if (!page.has_ink(0, W / 8, H - 1 - H / 16, H - 1)) return no_digit;
    if (!(page.crossings(0, H / 2, W - 1 - W / 8, H / 2) == 1)) return no_digit;
    const bool top_left_ink = page.has_ink(0, W / 9, 0, 0);
    if (top_left_ink && page.has_ink(0, W / 2, 3 * H / 16, 3 * H / 16)) return no_digit;
    if (page.has_ink(W - 1 - W / 9, W - 1, 0, 0) != top_left_ink) return no_digit;
    bool three_crossings = false;
    for (int x = W / 4; x < W - 1 - W / 6 && !three_crossings; ++x)
        if (page.column_crossings(x) == 3) three_crossings = true;
    if (!three_crossings) return no_digit;

    bool arch_row = false;
    for (int y = 0; y < H / 2 && !arch_row; ++y)
        if (page.row_crossings(y) == 2) arch_row = true;
    int w = arch_row ? 100 : 99;

    // The left side is open somewhere between the arch and the base bar.
    bool open_left = false;
    for (int y = H / 5; y < 3 * H / 4 && !open_left; ++y)
        if (!page.has_ink(0, W / 3, y, y)) open_left = true;
    if (!open_left) return no_digit;

    if (!two_walks_fit(page, W, H, w)) return no_digit;

    // Right contour: the arch turns back somewhere in the upper third.
    bool turns_back = false;
    for (int y = H / 18, widest = 0; y <= H / 3; ++y) {
        const int r = page.bg_run(W - 1, y, dir_left, W);
        if (r < widest) {
            turns_back = true;
            break;
        }
        widest = std::max(widest, r);
    }
    if (!turns_back) return no_digit;

    if (!no_hole_or_small_upper_left(d)) return no_digit;
    if (!(g.top_gap(W - 1 - W / 16) > g.top_gap(W / 2) + H / 32)) return no_digit;

    if (g.right_gap(H - 3 * H / 16) < g.left_gap(H - 3 * H / 16)) penalise(w, 98);
    if (box.accent_count != 0) penalise(w, 98);
    if (g.right_gap(H - 1 - H / 16) > W / 4) penalise(w, 96);
    if (!c.tall && box.line_bottom != 0) penalise(w, 80);
    return w;
}

// Shape: two bowls open to the left, joined in the middle.
// Proposes: 3.
int rule_3(const DigitBox& d) {
    const GlyphContext& c = *d.context;
    const ShapeView& g = d.glyph;
    const ShapeView& page = d.page;
    const int W = d.W, H = d.H;

    if (!(W >= 5 && H >= 4 && c.hole_count <= 1)) return no_digit;

    if (!page.has_ink(W / 2, W / 2, 0, H / 4)) return no_digit;
    if (!page.has_ink(W / 2, W / 2, H - 1 - H / 8, H - 1)) return no_digit;
    if (!(page.column_crossings(W / 2) > 1)) return no_digit;
    if (!(page.crossings(W / 4, H - 1 - H / 2, W / 4, H - 1) >= 1)) return no_digit;

    if (!(g.top_gap(W / 2) <= H / 4)) return no_digit;
    if (!(g.bottom_gap(W / 2) <= H / 4)) return no_digit;

    if (!(g.right_gap(H / 3, H) <= H / 4 || g.right_gap(H / 8, H) <= H / 4 ||
          g.ink_run(W / 4, H / 8, dir_right, H) >= H / 2))
        return no_digit;
    if (!(g.right_gap(2 * H / 3, H) <= H / 4)) return no_digit;

    // The two indentations of the left side.
    int yt = H / 5, lt = 0;
    for (int y = H / 5; y < H / 2; ++y) {
        const int l = g.left_gap(y);
        if (l > lt) lt = l, yt = y;
    }
    if (!(lt - 1 >= W / 2)) return no_digit;
    int yl = H - 1 - H / 8, ll = 0;
    for (int y = H - 1 - H / 8; y >= H / 2 + 1; --y) {
        const int l = g.left_gap(y);
        if (l > ll) ll = l, yl = y;
    }
    if (!(ll - 1 >= W / 2)) return no_digit;

    // Right contour.
    int rm = 0, yr = H / 4;
    for (int y = H / 4; y < 3 * H / 4; ++y) {
        const int r = g.right_gap(y);
        if (r >= rm) rm = r, yr = y;
    }
    const int s = rm + g.ink_run(W - 1 - rm, yr, dir_left, W);
    if (!(H <= 3 * W || rm > 1 || s - rm >= W / 2)) return no_digit;

    // Ink at the deepest points of the indentations: the middle and the arms.
    if (!g.has_ink(lt - 1, lt - 1, yt, yl)) return no_digit;
    if (!g.has_ink(ll - 1, ll - 1, yt, yl)) return no_digit;
    if (!g.has_ink(lt - 1, lt - 1, 0, yt)) return no_digit;
    if (!g.has_ink(ll - 1, ll - 1, yt, H - 1)) return no_digit;

    if (!no_hole_or_small_upper_left(d)) return no_digit;
    return 100;
}

// Shape: a diagonal or vertical stroke from the top down to a crossbar, and a
// stem crossing the bar on the right.
// Proposes: 4.
int rule_4(const DigitBox& d) {
    const GlyphContext& c = *d.context;
    const ShapeView& g = d.glyph;
    const ShapeView& page = d.page;
    const int W = d.W, H = d.H;

    if (!(W >= 4 && H >= 6 && c.hole_count <= 2)) return no_digit;
    if (!(g.left_gap(3 * H / 16) >= g.left_gap(H / 2) - W / 8)) return no_digit;

    bool narrow_foot = false;
    for (int y = 0; y < H / 4 && !narrow_foot; ++y)
        if (g.right_gap(H - 1 - y) + g.left_gap(H - 1 - y) >= W / 2) narrow_foot = true;
    if (!narrow_foot) return no_digit;

    if (!(g.left_gap(H - 1 - H / 8) >= W / 4)) return no_digit;

    if (!(g.left_gap(0) > W / 4)) {
        const int a = g.left_gap(H / 4);
        if (!(a <= W / 4)) return no_digit;
        const int r = g.ink_run(a, H / 4, dir_right, W);
        if (!(r <= W / 2)) return no_digit;
        if (!(g.bg_run(r, H / 4, dir_down, H) + H / 4 <= 7 * H / 8)) return no_digit;
    }

    // The staircase down and to the left from the top of the stroke leaves through the left edge.
    int x = g.left_gap(0), y = 0;
    g.walk(x, y, move_down, move_left);
    if (!(x < 0)) return no_digit;

    const int t = g.top_gap(0);
    if (!(t + g.ink_run(0, t, dir_down, H) >= H / 2)) return no_digit;

    if (page.has_ink(0, 3 * W / 8, H - 1 - H / 6, H - 1 - H / 6)) return no_digit;
    if (!page.has_ink(W / 2, W - 1, H - 1 - H / 3, H - 1 - H / 3)) return no_digit;
    if (!page.has_ink(W / 2, W / 2, H / 3, H - 1 - H / 5)) return no_digit;

    // Right gaps in the glyph image's own size.
    const int Wg = d.context->glyph->width, Hg = d.context->glyph->height;
    const auto glyph_right_gap = [&](int row) { return g.bg_run(Wg - 1, row, dir_left, W); };
    const int r1 = glyph_right_gap(Hg / 4);
    if (!(r1 <= glyph_right_gap(2 * Hg / 4) + 1 || r1 <= glyph_right_gap(3 * Hg / 8) + 1)) return no_digit;

    if (g.left_gap(0) > W / 4) {
        int columns = 0;
        for (int col = 0; col < W; ++col)
            if (g.column_crossings(col) == 2) ++columns;
        if (!(columns >= W / 8 + 1)) return no_digit;
    }

    int two_rows = 0;
    for (int row = H / 4; row < H; ++row)
        if (g.row_crossings(row) == 2) ++two_rows;
    if (!(two_rows >= H / 6 + 1)) return no_digit;

    int stem_rows = 0;
    for (int row = H - 1 - H / 4; row < H; ++row)
        if (g.row_crossings(row) == 1 && g.crossings(W / 2, row, W - 1, row) == 1) ++stem_rows;
    if (!(stem_rows >= H / 10 + 1)) return no_digit;

    int w = 100;
    if (c.descends) {
        const int l = g.left_gap(H / 16);
        if (l < W / 2 && W < 10 && H < 10) w = 99;
        if (!c.tall) penalise(w, 99);
        if (l < W / 2 && c.hole_count > 0) return no_digit;
        if (g.bottom_gap(0) - g.bottom_gap(W / 8 + 1) > H / 16) penalise(w, 97);
    }

    // A closed outline.
    if (c.hole_count != 0 && W >= 16 && g.top_gap(W / 2) < H / 16 && g.top_gap(W / 4) < H / 8 &&
        g.top_gap(3 * W / 4) < H / 8 && g.bottom_gap(W / 4) < H / 8 && g.bottom_gap(W / 2) < H / 8 &&
        g.bottom_gap(3 * W / 4) < H / 4)
        return no_digit;

    // Bottom row: the stem's foot, not a base bar.
    const int rb = g.right_gap(H - 1);
    const int e = rb + g.ink_run(W - 1 - rb, H - 1, dir_left, W);
    if (!(e <= 3 * W / 4 || e - g.right_gap(H - 1 - H / 8) <= W / 4)) return no_digit;

    if (g.row_crossings(H / 16) == 2 && g.right_gap(H / 16 + H / 32 + 1) < g.right_gap(H / 16)) return no_digit;

    if (c.descends && !c.tall) penalise(w, 98);
    return w;
}

// Shape: a stroke curving down from the upper right into a closed lower bowl.
// Proposes: 6.
int rule_6(const DigitBox& d) {
    const GlyphContext& c = *d.context;
    const Box& box = *d.box;
    const ShapeView& g = d.glyph;
    const ShapeView& page = d.page;
    const int W = d.W, H = d.H;

    if (!(W >= 4 && H >= 5 && c.hole_count <= 2)) return no_digit;
    if (!(g.left_gap(H / 4) <= W / 2 || g.top_gap(W - 1) <= H / 4)) return no_digit;
    if (!(g.left_gap(H / 2) <= W / 4)) return no_digit;
    if (!(g.left_gap(3 * H / 4) <= W / 4)) return no_digit;
    if (!(g.right_gap(3 * H / 4) <= W / 2)) return no_digit;

    int w;
    if (page.column_crossings(W / 2) == 3 || page.column_crossings(5 * W / 8) == 3) {
        w = 100;
        if (page.bg_run(W / 2, 0, dir_down, W) > H / 8 && page.bg_run(W - 1 - W / 4, 0, dir_down, W) > H / 8)
            return no_digit;
    } else {
        if (!(page.crossings(W / 2, H / 4, W / 2, H - 1) == 2 || page.crossings(5 * W / 8, H / 4, 5 * W / 8, H - 1) == 2))
            return no_digit;
        if (!(page.bg_run((W - 1) / 2, 0, dir_down, H) >= H / 2)) return no_digit;
        w = 99;
    }

    if (!(page.row_crossings(H - 1 - H / 4) == 2)) return no_digit;

    // The upper right is open.
    bool open_upper_right = false;
    for (int y = H / 6; y < H / 2 && !open_upper_right; ++y) {
        const int r = page.bg_run(W - 1, y, dir_left, W);
        if (r > W / 2 || r + page.bg_run(W - r, y - 1, dir_left, W) > W / 2) open_upper_right = true;
    }
    if (!open_upper_right) return no_digit;

    if (!(page.left_gap(H - 1 - H / 3) <= W / 4 && page.right_gap(H - 1 - H / 3) <= W / 4)) return no_digit;
    if (!(c.hole_count == 1)) return no_digit;
    if (c.holes[0].y1 < H / 2) penalise(w, 95);
    if (!(c.holes[0].y0 >= H / 4)) return no_digit;

    const int l1 = g.left_gap(H / 8), l2 = g.left_gap(H - 1 - H / 8), lm = g.left_gap(H / 2);
    if (!(l1 + l2 - 2 * lm > 0 || l1 + l2 + lm < 1)) return no_digit;

    // The top quarter's left edge only moves left going down.
    for (int y = 0, smallest = W; y < H / 4; ++y) {
        const int l = g.left_gap(y);
        if (!(l < W - 1)) return no_digit;
        if (l > smallest) return no_digit;
        smallest = std::min(smallest, l);
    }

    int doubled = 0;
    for (int y = H / 2; y < H; ++y)
        if (g.crossings(W / 2, y, W - 1, y) > 1 && ++doubled >= H / 8 + 1) return no_digit;

    if (c.descends) penalise(w, 99);
    if (!c.tall) penalise(w, 98);
    if (box.accent_count != 0) penalise(w, 98);
    return w;
}

// Shape: a top bar and one diagonal stroke down to the lower left.
// Proposes: 7.
int rule_7(const DigitBox& d) {
    const GlyphContext& c = *d.context;
    const Box& box = *d.box;
    const ShapeView& g = d.glyph;
    const int W = d.W, H = d.H;

    if (!(box.line_base - box.line_mean < H && W >= 3 && H >= 5 && c.hole_count <= 1)) return no_digit;
    if (!(g.top_gap(W / 2) <= H / 8)) return no_digit;
    if (!(g.row_crossings(3 * H / 4) == 1)) return no_digit;

    // Top bar: the rows down to the first whose ink starts right of W/4 after a run was seen.
    int longest = 0, ys = H / 2;
    for (int y = 0; y < H / 2; ++y) {
        const int a = g.left_gap(y);
        if (longest > 0 && a > W / 4) {
            ys = y;
            break;
        }
        longest = std::max(longest, g.ink_run(a, y, dir_right, W));
    }
    if (!(longest >= W / 4)) return no_digit;
    if (!(ys < H / 2)) return no_digit;
    if (!(longest >= 2 * g.ink_run(g.left_gap(H / 2), H / 2, dir_right, W))) return no_digit;

    // Diagonal stroke: one crossing per row, moving away from the right side.
    int m = 0;
    for (int y = ys; y < H; ++y) {
        if (!(g.row_crossings(y) == 1)) return no_digit;
        const int r = g.right_gap(y);
        if (!(r >= m)) return no_digit;
        m = std::max(m, r - 1);
    }
    if (!(m >= W / 3)) return no_digit;

    int yr = g.bg_run(W - 1, 0, dir_down, H);
    yr = yr + H / 16 + g.ink_run(W - 1, yr, dir_down, H);
    const int gap = g.right_gap(yr);
    if (!(yr >= H / 2 || (gap <= yr && (g.left_gap(yr) <= W / 4 || g.left_gap(yr) > gap + W / 16)))) return no_digit;

    int w = 100;
    if (g.left_gap(H / 2) <= g.right_gap(H / 2) + 2) w = 98;

    if (g.row_crossings(H / 4) == 1 && g.left_gap(H / 4) < W / 2) penalise(w, 96);
    if (H > 3 * W) penalise(w, 99);
    if (c.descends) penalise(w, 98);
    if (!c.tall) penalise(w, 95);
    return w;
}

// Shape: two loops stacked, pinched at a waist on both sides.
// Proposes: 8.
int rule_8(const DigitBox& d) {
    const GlyphContext& c = *d.context;
    const Box& box = *d.box;
    const ShapeView& g = d.glyph;
    const ShapeView& page = d.page;
    const int W = d.W, H = d.H;

    if (!(W >= 3 && H >= 5 && c.hole_count == 2)) return no_digit;

    if (!(page.row_crossings(H / 4) == 2)) return no_digit;
    if (!(page.row_crossings(H - 1 - H / 4) == 2 || page.row_crossings(H - 1 - 3 * H / 8) == 2)) return no_digit;
    if (!page.has_ink(0, W / 4, H - 1 - H / 4, H - 1 - H / 4)) return no_digit;
    if (!page.has_ink(0, W / 2, H / 4, H / 4)) return no_digit;
    if (!page.has_ink(W / 2, W / 2, H / 4, H - 1 - H / 4)) return no_digit;

    // Left waist.
    int gl = 0, yl = H / 3;
    for (int y = H / 3; y <= H - 1 - H / 3; ++y) {
        const int l = page.left_gap(y);
        if (l > gl) gl = l, yl = y;
    }
    if (!(yl <= H / 2 + H / 20 && W / 8 <= gl && gl <= W / 2)) return no_digit;

    const int lower = page.right_gap(H - 1 - H / 4);
    if (!(page.right_gap(H - 1 - H / 5) >= lower || page.right_gap(H - 1 - 2 * H / 5) >= lower)) return no_digit;

    // One hole ends above the waist, one starts below it.
    bool hole_above = false, hole_below = false;
    for (int k = 0; k < c.hole_count && k < 3; ++k) {
        if (c.holes[k].y1 < yl + 1 || c.holes[k].y1 < yl + H / 8) hole_above = true;
        if (c.holes[k].y0 >= yl) hole_below = true;
    }
    if (!(hole_above && hole_below)) return no_digit;

    // Right waist.
    int gr = -1, yr1 = H / 3, yr2 = H / 3;
    for (int y = H / 3; y <= H - 1 - H / 3; ++y) {
        const int r = page.right_gap(y);
        if (r > gr) {
            gr = r;
            yr1 = yr2 = y;
        } else if (r == gr) {
            yr2 = y;
        }
    }
    gr = std::max(gr, 0);
    if (!(yr1 <= H / 2 + H / 10 && gr <= W / 2)) return no_digit;
    if (!(page.row_crossings(yr1) == 1 || page.row_crossings(yr1 + 1) == 1 ||
          page.row_crossings((yr1 + yr2) / 2) == 1))
        return no_digit;

    // The two waists lie at about the same height.
    const int dz = std::abs(yl - yr1);
    int w = dz > (H + 5) / 10 ? 99 : 100;
    if (dz > (H + 4) / 8) return no_digit;

    // Contour ends: the top and bottom rows do not step back to the right.
    for (int i = 0, smallest = W; i < H / 8 + 2; ++i) {
        const int l = g.left_gap(i);
        if (l > smallest + W / 16) return no_digit;
        smallest = std::min(smallest, l);
    }
    for (int i = 0, smallest = W; i < H / 8 + 2; ++i) {
        const int l = g.left_gap(H - 1 - i);
        if (l > smallest + W / 16) return no_digit;
        smallest = std::min(smallest, l);
    }

    if (H >= 17 && g.row_crossings(H - 1) > 1 && g.left_gap(H - 1) < W / 8 + 1) return no_digit;

    int crowded = 0;
    for (int y = H / 2; y < H; ++y)
        if (g.row_crossings(y) > 2 && ++crowded >= H / 8 + 1) return no_digit;

    if (g.right_gap(0) == 0) penalise(w, 99);
    if (g.row_crossings(H - 1) > 1) penalise(w, 98);
    if (g.crossings(W - 1, H / 2, W - 1, H - 1) > 1) penalise(w, 98);
    if (g.row_crossings(0) > 1) penalise(w, 98);
    if (g.row_crossings(1) > 1) penalise(w, 98);
    if (!c.tall) penalise(w, (box.line_mean - box.top) * 8 < H ? 99 : 98);
    if (c.descends && (box.bottom - box.line_base) * 8 >= H) penalise(w, 99);
    return w;
}

// Shape: a closed upper loop with a tail down the right side, open at the lower left.
// Proposes: 9.
int rule_9(const DigitBox& d) {
    const GlyphContext& c = *d.context;
    const ShapeView& g = d.glyph;
    const ShapeView& page = d.page;
    const int W = d.W, H = d.H;

    if (!(W >= 3 && H >= 5 && c.hole_count <= 2)) return no_digit;

    if (!(page.crossings(W / 2, 0, W / 2, H - 1 - H / 4) == 2 || page.column_crossings(W / 2) == 3 ||
          page.column_crossings(3 * W / 8) == 3 || page.crossings(W / 4, 0, W - 1 - W / 4, H - 1) == 3))
        return no_digit;
    if (!(page.crossings(W / 2, 0, W / 2, H / 4) >= 1)) return no_digit;
    if (!(page.crossings(W / 2, H / 2, W - 1, H / 2) >= 1)) return no_digit;
    if (!(page.row_crossings(H / 4) == 2 || page.row_crossings(3 * H / 8) == 2)) return no_digit;

    // The lower-left opening.
    int gl = 0, yo = H / 2;
    for (int y = H / 2; y <= H - 1 - H / 4; ++y) {
        const int l = page.left_gap(y);
        if (l > gl) gl = l, yo = y;
    }
    if (!(gl > 0 && gl >= W / 8)) return no_digit;
    if (gl < W / 2) {
        yo = yo + page.bg_run(gl - 1, yo, dir_down, H / 8 + 1) / 2;
        if (!(gl + page.bg_run(gl - 1, yo, dir_right, W / 2) >= W / 2)) return no_digit;
    }
    if (!(page.crossings(W / 2, yo, W - 1, H - 1) == 1)) return no_digit;

    // The loop lies above the opening.
    if (!(c.hole_count >= 1 && c.holes[0].y1 <= yo && c.holes[0].y0 <= yo - 1)) return no_digit;
    if (!(c.hole_count < 2 || c.holes[1].y0 <= yo - 1)) return no_digit;

    int w = 100;
    if (page.left_gap(H - 1, H) > W / 3 && page.left_gap(H - 2, H) > W / 3) w = 98;

    int widest_right = 0;
    for (int y = H / 3; y <= H - 1 - H / 3; ++y) widest_right = std::max(widest_right, page.right_gap(y));
    if (widest_right > W / 2) return no_digit;

    // The right side is straight or bowed out, never bowed in.
    if (g.right_gap(H / 8) > W / 2) return no_digit;
    if (g.right_gap(H - 1 - H / 8) + g.right_gap(H / 8) - 2 * g.right_gap(H / 2) < 0) return no_digit;
    if (g.right_gap(H / 4) > W / 2) return no_digit;
    for (int y = H / 4; y < H - 1 - H / 4; ++y)
        if (g.right_gap(H - 1 - H / 8) + g.right_gap(H / 4) - 2 * g.right_gap(y) < -1) return no_digit;

    const int tail = g.right_gap(6 * H / 8);
    if (tail > 0 && g.bottom_gap(W - tail) < H / 8) return no_digit;

    if (c.descends) penalise(w, 97);
    if (!c.tall) penalise(w, 90);
    return w;
}

// The four side tests of a ring, on the page: the top, bottom, left and right
// of the outline each meet one stroke.
bool ring_sides_single(const ShapeView& page, int W, int H) {
    const auto row_between = [&](int y) { return page.crossings(W / 3, y, W - 1 - W / 3, y); };
    const auto column_between = [&](int x) { return page.crossings(x, H / 3, x, H - 1 - H / 3); };
    return (row_between(0) == 1 || row_between(1) == 1) && (row_between(H - 1) == 1 || row_between(H - 2) == 1) &&
           (column_between(0) == 1 || column_between(1) == 1) &&
           (column_between(W - 1) == 1 || column_between(W - 2) == 1);
}

// Ink in a left corner square but none in the right ones: the outline of a D or the like.
bool right_corners_cut(const ShapeView& page, int W, int H) {
    const bool top_right = page.has_ink(W - 1 - W / 32, W - 1, 0, H / 32);
    const bool bottom_right = page.has_ink(W - 1 - W / 32, W - 1, H - 1 - H / 32, H - 1);
    const bool top_left = page.has_ink(0, W / 32, 0, H / 32);
    const bool bottom_left = page.has_ink(0, W / 32, H - 1 - H / 32, H - 1);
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
int rule_0_ring(const DigitBox& d) {
    const GlyphContext& c = *d.context;
    const ShapeView& g = d.glyph;
    const ShapeView& page = d.page;
    const int W = d.W, H = d.H;

    if (!(W >= 3 && H >= 4 && c.hole_count <= 1)) return no_digit;
    if (!page.has_ink(0, W / 3, H / 2, H / 2)) return no_digit;
    if (!page.has_ink(W - 1 - W / 3, W - 1, H / 2, H / 2)) return no_digit;

    int w = 99;

    if (!page.has_ink(W / 2, W / 2, H - 1 - H / 3, H - 1)) return no_digit;
    if (!page.has_ink(W / 2, W / 2, 0, H / 3)) return no_digit;
    if (page.has_ink(W / 2, W / 2, H / 3, H - 1 - H / 3)) return no_digit;
    if (!(page.column_crossings(W / 2) == 2)) return no_digit;
    if (!ring_sides_single(page, W, H)) return no_digit;
    if (!(c.hole_count == 1)) return no_digit;

    // Gaps capped at W-1.
    const auto left = [&](int y) { return g.left_gap(y, W - 1); };
    const auto right = [&](int y) { return g.right_gap(y, W - 1); };
    if (!(left(0) >= left(2))) return no_digit;
    if (left(0) == left(2)) {
        if (right(2) < right(0)) penalise(w, 98);
        penalise(w, 98);
    }
    for (int y = H - 1 - H / 3, previous = 0; y < H; ++y) {
        const int r = right(y);
        if (r < previous) return no_digit;
        previous = r;
    }

    // Sides: the left side bows out at least as far as a ring's, the right side does not lean.
    const int L = g.left_gap(H / 16) + g.left_gap(H - 1 - H / 16) - 2 * g.left_gap(H / 2);
    const int s = g.right_gap(H / 16) + g.right_gap(H - 1 - H / 16) <= 2 * g.right_gap(H / 2) ? 1 : 0;
    if (!(L >= -W / 8 && L + W / 8 >= s)) return no_digit;
    if (!(g.right_gap(H / 16) <= W / 8 || g.left_gap(H / 16) >= W / 16)) return no_digit;
    if (!(g.right_gap(H - 1 - H / 16) <= W / 8 || g.left_gap(H - 1 - H / 16) >= W / 16)) return no_digit;

    if (right_corners_cut(page, W, H)) {
        if (W >= 32) return no_digit;
        penalise(w, 98);
    }

    if (lower_rows_score(g, 6 * H / 8, H) > 0) return no_digit;

    if (!c.tall) penalise(w, 95);
    return w;
}

// Shape: a ring with a dot or a slash inside (a second hole or a closed one).
// Proposes: 0.
int rule_0_marked(const DigitBox& d) {
    const GlyphContext& c = *d.context;
    const ShapeView& g = d.glyph;
    const ShapeView& page = d.page;
    const int W = d.W, H = d.H;

    if (!(W >= 5 && H >= 6 && 1 <= c.hole_count && c.hole_count <= 3)) return no_digit;
    int w = c.hole_count == 2 ? 100 : 95;

    if (!page.has_ink(0, W / 2, H / 2, H / 2)) return no_digit;
    if (!page.has_ink(W - 1 - W / 2, W - 1, H / 2, H / 2)) return no_digit;
    if (!page.has_ink(W / 2, W / 2, H - 1 - H / 2, H - 1)) return no_digit;
    if (!page.has_ink(W / 2, W / 2, 0, H / 2)) return no_digit;
    if (!page.has_ink(W / 2, W / 2, H / 3, H - 1 - H / 3)) return no_digit;
    if (!(page.column_crossings(W / 2) == 3)) return no_digit;
    if (!ring_sides_single(page, W, H)) return no_digit;

    if (c.hole_count != 2) penalise(w, 85);

    // Gaps capped at W-1.
    const auto left = [&](int y) { return g.left_gap(y, W - 1); };
    const auto right = [&](int y) { return g.right_gap(y, W - 1); };
    if (!(left(H / 32 + 2) < left(0))) return no_digit;
    int lm = std::max(left(H / 2), left(H / 2 - 1));
    if (H > 8) lm = std::max(lm, left(H / 2 - 2));
    if (!(left(H / 4) >= lm)) return no_digit;
    int rm = std::max(right(H / 2), right(H / 2 - 1));
    if (H > 8) rm = std::max(rm, right(H / 2 - 2));
    if (!(right(3 * H / 4) >= rm)) return no_digit;

    for (int y = H - 1 - H / 3, largest = 0; y < H; ++y) {
        const int r = right(y);
        if (r < largest - W / 16) return no_digit;
        largest = std::max(largest, r);
    }

    // Bottom centre: the lower stroke, the hole above it and the mark's lower end beside the centre.
    const int d1 = g.bg_run(W / 2, H - 1, dir_up, H - 1);
    if (!(d1 <= H / 4)) return no_digit;
    const int d2 = d1 + g.ink_run(W / 2, H - 1 - d1, dir_up, H - 1);
    if (!(d2 <= H / 3)) return no_digit;
    if (d2 > H / 4) penalise(w, 99);
    const int d3 = d2 + g.bg_run(W / 2, H - 1 - d2, dir_up, H - 1);
    if (!(3 * d3 <= 2 * H)) return no_digit;
    const int a = g.bg_run(W / 2, H - d3, dir_right, W / 2);
    if (!(a != 0)) return no_digit;
    if (!(g.bg_run(W / 2 + a - W / 16 - 1, H - d3, dir_up, H - 1) != 0)) return no_digit;

    for (int y = H / 4; y < H - 1 - H / 4; ++y)
        if (!(left(y) <= W / 4 && right(y) <= W / 4)) return no_digit;

    if (!(g.left_gap(H / 16) + g.left_gap(H - 1 - H / 16) > W / 8 + 2 * g.left_gap(H / 2))) return no_digit;
    if (!(g.right_gap(H / 16) <= W / 8 || g.left_gap(H / 16) >= W / 16)) return no_digit;
    if (!(g.right_gap(H - 1 - H / 16) <= W / 8 || g.left_gap(H - 1 - H / 16) >= W / 16)) return no_digit;

    if (right_corners_cut(page, W, H)) return no_digit;

    if (lower_rows_score(g, 6 * H / 8, H - H / 16) > 0) penalise(w, 98);
    if (!c.tall) penalise(w, 90);
    return w;
}

}  // namespace

// Shape: the digit outlines, one rule each, tried in the order 5 1 2 3 4 6 7 8 9 0 0.
// Proposes: 0 1 2 3 4 5 6 7 8 9.
int recognise_digit(GlyphContext* context) {
    Box* box = context->box;
    const DigitBox d{context, box, glyph_view(context), page_view(context), box->right - box->left + 1,
                     box->bottom - box->top + 1};

    int w = rule_5(d);
    if (w != no_digit) {
        add_candidate(box, '5', w);
        if (w == 100) return '5';
    }
    if ((w = rule_1(d)) != no_digit) add_candidate(box, '1', w);
    if ((w = rule_2(d)) != no_digit) {
        add_candidate(box, '2', w);
        if (w == 100) return '2';
    }
    if ((w = rule_3(d)) != no_digit) {
        add_candidate(box, '3', w);
        return '3';
    }
    if ((w = rule_4(d)) != no_digit) add_candidate(box, '4', w);
    if ((w = rule_6(d)) != no_digit) add_candidate(box, '6', w);
    if ((w = rule_7(d)) != no_digit) add_candidate(box, '7', w);
    if ((w = rule_8(d)) != no_digit) add_candidate(box, '8', w);
    if ((w = rule_9(d)) != no_digit) add_candidate(box, '9', w);
    if ((w = rule_0_ring(d)) != no_digit) add_candidate(box, '0', w);
    if ((w = rule_0_marked(d)) != no_digit) add_candidate(box, '0', w);
    return box->code;
}
