// Recognisers for the characters made of one vertical stroke: l, which the
// dispatcher asks first with the box, its glyph and the threshold, and i, j,
// I and J, which it asks in its chain. The dot of an i or j may lie outside
// the box, so their rules read the box's text-line rows and scan the page
// above and inside the box for it.
//
// Coordinates are box-relative; W and H are the box's size at the call. The
// glyph view reads only the character's own pixels, the page view the page at
// the box position; "page rows" are absolute rows of the page.
#include <algorithm>
#include <cstdlib>

#include "core/candidates.h"
#include "recognition/measure.h"
#include "recognition/recognisers.h"

namespace {

// Set by recognise_l when it returns l for a straight stroke; never cleared.
// Later l boxes of this thread are then checked against a slanted stroke.
thread_local bool straight_l_flag = false;

// w := w * percent / 100, truncating.
void penalise(int& w, int percent) { w = w * percent / 100; }

// What every stroke rule reads.
struct StrokeBox {
    const GlyphContext* context;
    const Box* box;
    ShapeView glyph;  // the character's own pixels
    ShapeView page;   // the page at the box position
    int W, H;         // the box's size at the call

    // Width of the first ink run of row y.
    int stroke_width(int y) const { return glyph.ink_run(glyph.left_gap(y), y, dir_right, W); }
    // Some ink in the box's columns of page row r (an absolute row).
    bool page_row_has_ink(int r) const { return page.has_ink(0, W - 1, r - box->top, r - box->top); }
};

StrokeBox stroke_box(const GlyphContext* context) {
    const Box* box = context->box;
    return StrokeBox{context, box, glyph_view(context), page_view(context), box->right - box->left + 1,
                     box->bottom - box->top + 1};
}

// Stem: over the middle half the stroke's width varies by less than a factor of two.
bool l_stem_is_even(const StrokeBox& s, int& smin, int& smax) {
    smin = s.W;
    smax = 0;
    for (int y = s.H / 4; y < s.H - s.H / 4; ++y) {
        const int sw = s.stroke_width(y);
        smin = std::min(smin, sw);
        smax = std::max(smax, sw);
    }
    return !(2 * smin < smax);
}

// The right edge at the top moves only left going down; a hook at the top
// needs a matching one at the bottom.
bool l_top_edge_fits(const StrokeBox& s) {
    const ShapeView& g = s.glyph;
    const int W = s.W, H = s.H;
    bool hook = false;
    for (int y = 1, previous = W; y < H / 4; ++y) {
        const int r = g.right_gap(y);
        if (r > previous + 1) return false;
        if (g.row_crossings(y) == 2 && g.row_crossings(y + H / 32 + 1) == 2) hook = true;
        previous = r;
    }
    if (!hook) return true;
    for (int y = 3 * H / 4; y < H; ++y)
        if (g.row_crossings(y) == 2 && g.row_crossings(y - H / 32 - 1) == 2) return true;
    return false;
}

// The contours of the lower part stay straight: neither side steps out again
// after it stepped in.
bool l_contours_straight(const StrokeBox& s) {
    const ShapeView& g = s.glyph;
    const int W = s.W, H = s.H;
    const int Wg = s.context->glyph->width, Hg = s.context->glyph->height;
    for (int y = Hg - 5 * H / 16 - 1, m = W; y >= H / 5; --y) {
        const int r = g.bg_run(Wg - 1, y, dir_left, W - 1);
        if (r >= m + W / 16 + 2) return false;
        m = std::min(m, r);
    }
    for (int y = Hg - H / 5 - 1, M = 0; y >= H / 5; --y) {
        const int l = g.bg_run(0, y, dir_right, W - 1);
        if (l + W / 16 + 2 < M) return false;
        M = std::max(M, l);
    }
    return true;
}

// A left serif at the top that is the arm of a 1 or a t rather than an l's serif.
bool l_has_arm_serif(const StrokeBox& s) {
    const ShapeView& g = s.glyph;
    const int W = s.W, H = s.H;
    int xs = W / 2;
    for (int x = 0; x < W / 2; ++x)
        if (g.has_ink(x, x, 0, H / 4)) {
            xs = x;
            break;
        }
    if (!(!g.has_ink(xs, xs + W / 16, 0, H / 16) && !g.has_ink(xs, xs + W / 16, H / 4, H / 2) &&
          g.has_ink(xs, xs + W / 16, H / 16, H / 4)))
        return false;
    if (g.left_gap(H / 4 + 1) <= g.left_gap(H / 4 - 1) && g.top_gap(0) > 1 &&
        g.top_gap(0) - g.top_gap(W / 16 + 1) < W / 16 + 1)
        return true;
    return g.crossings(0, H / 4 - 1, W / 2, H / 4 - 1) == 2;
}

// A flag below the top of the stroke (the stem of a 1, 4 or t, or a T).
bool l_has_flag(const StrokeBox& s) {
    const ShapeView& g = s.glyph;
    const int W = s.W, H = s.H;
    const int t0 = g.top_gap(0);
    if (!(H >= 12 && H / 8 < t0 && t0 < H / 2)) return false;
    if ((g.right_gap(t0) < g.right_gap(3 * H / 16) - W / 8 || g.right_gap(t0 + 1) < g.right_gap(3 * H / 16) - W / 8) &&
        !(g.right_gap(t0) >= g.right_gap(H / 2) - W / 8 && g.right_gap(t0 + 1) >= g.right_gap(H / 2) - W / 8) &&
        !(g.left_gap(t0) >= g.left_gap(3 * H / 16) - W / 8 && g.left_gap(t0 + 1) >= g.left_gap(3 * H / 16) - W / 8)) {
        if (g.left_gap(t0) < g.left_gap(H / 2) - W / 8 || g.left_gap(t0 + 1) < g.left_gap(H / 2) - W / 8) return true;
    }
    if (g.left_gap(t0 - 1) > 1 && W < 6) return true;
    return g.left_gap(H / 2) > W / 8 && g.ink_run(0, t0, dir_right, W) >= W - 1 && g.right_gap(H / 2) > W / 8 &&
           g.right_gap(t0 - 1) > W / 8;
}

// The stroke bows to one side in the middle (a parenthesis).
bool bowed(const ShapeView& g, int W, int H) {
    const int l2 = g.left_gap(H / 2), r2 = g.right_gap(H / 2);
    const bool bowed_left = l2 + W / 8 < g.left_gap(7 * H / 8) && l2 + W / 8 < g.left_gap(H / 8) &&
                            g.right_gap(7 * H / 8) < r2 - W / 8 && g.right_gap(H / 8) < r2 - W / 8;
    const bool bowed_right = g.left_gap(7 * H / 8) < l2 - W / 8 && g.left_gap(H / 8) < l2 - W / 8 &&
                             g.right_gap(7 * H / 8) > r2 + W / 8 && g.right_gap(H / 8) > r2 + W / 8;
    return bowed_left || bowed_right;
}

// The weight of an l for the box, or -1 when a condition ends the rule.
int l_weight(const StrokeBox& s, bool is_short) {
    const Box& box = *s.box;
    const ShapeView& g = s.glyph;
    const ShapeView& page = s.page;
    const int W = s.W, H = s.H;
    constexpr int end = -1;
    int w = 100;

    if (!(H > W && H >= 7 && box.accent_count <= 0)) return end;
    if (!(g.row_crossings(H / 2) == 1 && g.row_crossings(H / 4) == 1)) return end;
    int smin, smax;
    if (!l_stem_is_even(s, smin, smax)) return end;

    if (box.line_base != 0 && box.line_base - box.line_mean >= H) w = 94;
    if (box.line_mean - box.line_top > 1 && box.top >= box.line_mean) penalise(w, 94);

    // Top quarter: a serif or bar much wider than the stem must not stand on a slanted foot.
    int tmax = 0, g_after = 0;
    for (int y = 0; y < H / 4; ++y) {
        const int sw = s.stroke_width(y);
        if (sw > tmax) {
            tmax = sw;
            g_after = 0;
        } else {
            g_after = std::max(g_after, g.left_gap(y));
        }
    }
    if ((4 * smin < tmax || 2 * W < 3 * g_after) && (g.right_gap(H - 1) > 3 * W / 8 || g.left_gap(H - 1) > 3 * W / 8))
        return end;

    // Ends of the stroke: not both wider than the stem (an I with serifs).
    const int wt = std::max(s.stroke_width(0), s.stroke_width(1));
    const int wb = std::max(s.stroke_width(H - 1), s.stroke_width(H - 2));
    if (smax + W / 8 + 1 < wt && smax + W / 8 + 1 < wb) return end;

    if (!l_top_edge_fits(s)) return end;

    const int xr = W - 1 - W / 8;
    if (W >= 4 && !g.has_ink(xr, W - 1, 0, H / 6) && g.has_ink(xr, W - 1, 0, H / 2)) return end;
    // A top bar (T).
    if (!g.has_ink(xr, W - 1, H / 4, H / 3) && !g.has_ink(0, W / 8, H / 4, H / 3) && g.has_ink(xr, W - 1, 0, H / 8) &&
        g.has_ink(0, W / 8, 0, H / 8))
        return end;
    if (!g.has_ink(xr, W - 1, H / 2, H - 1) && g.has_ink(0, W / 8, H / 2, H - 1) && g.has_ink(xr, W - 1, 0, H / 3) &&
        g.has_ink(0, W / 8, 0, H / 3))
        return end;

    for (int y = 1; y < 12 * H / 16; ++y)
        if (g.row_crossings(y) != 1 && g.row_crossings(y - 1) != 1) return end;

    if (W >= 4)
        for (int y = H / 2; y < H - 1; ++y)
            if (!g.has_ink(W / 4, W - 1 - W / 4, y, y)) return end;

    if (!l_contours_straight(s)) return end;

    // Ink right below the box: the stroke goes on.
    if (page.has_ink(0, W - 1, H, H - 1 + H / 3)) return end;

    if (g.right_gap(H / 16) > 3 && g.right_gap(H / 2) > 3 &&
        g.has_ink(W - 1 - g.right_gap(H / 16) / 2, W - 1 - g.right_gap(H / 16) / 2, 0, H / 2))
        return end;

    // A bowl at the lower right, open to the top (a lowercase t or a 4).
    for (int y2 = 5 * H / 8; y2 < H; ++y2) {
        if (g.row_crossings(y2) != 2) continue;
        const int a = g.left_gap(y2);
        const int b = g.ink_run(a, y2, dir_right, W);
        const int c = g.bg_run(a + b, y2, dir_right, W);
        const int q = a + b + c / 2;
        if (g.crossings(0, 5 * H / 8, q, 5 * H / 8) == 0 && g.crossings(q, 5 * H / 8, q, y2) == 0) return end;
        break;
    }

    if (W >= 9 && g.left_gap(3 * H / 4) >= W / 4 && g.left_gap(7 * H / 8) <= W / 8 &&
        g.right_gap(3 * H / 4) <= W / 8 && g.right_gap(7 * H / 8) <= W / 8)
        return end;

    if (5 * smax < 2 * wt && g.left_gap(H / 4) > W / 2 && g.has_ink(0, W / 8, 0, H / 4)) return end;

    if (g.right_gap(H / 2) > W / 2 && g.has_ink(3 * W / 4, W - 1, 3 * H / 4, H - 1)) {
        if (g.left_gap(H - 1) < W / 8) penalise(w, 99);
        if (2 * H < 5 * W) penalise(w, 99);
        if (3 * H < 5 * W) penalise(w, 99);
    }

    if (is_short && g.has_ink(W / 4, W / 4, 0, H / 4) && !g.has_ink(W / 4, W / 4, H / 2, H - 1)) return end;

    if (W >= 4 && 3 * W < H && g.bg_run(W / 4, H - 1, dir_up, H) < H / 4) {
        const int yb = H - 1 - H / 8;
        if (g.left_gap(yb) >= W / 2 && g.right_gap(yb) <= W / 4) {
            penalise(w, 98);
            if (g.right_gap(H / 2) == 0) return end;
        }
    }

    if (l_has_arm_serif(s)) return end;

    if (W < 8 && H < 12 && g.ink_run(W / 2, 1, dir_down, H) >= H - 2 && g.left_gap(H / 2) > 1 && 1 < g.top_gap(0) &&
        g.top_gap(0) < H / 2)
        return end;

    // A bracket [ or ] drawn as a full box side with bars.
    const bool right_side_full = page.full(W - 1, W - 1, 0, H - 1) && page.full(0, W - 1, 0, 0) &&
                                 page.full(0, W - 1, H - 1, H - 1);
    if (right_side_full && !page.has_ink(0, W / 4, H / 16 + 1, H - 2 - H / 16)) return end;

    if (g.left_gap(H / 2) >= W / 2 && g.right_gap(H / 2) < W / 2) penalise(w, 98);

    const bool left_side_full = page.full(0, 0, 0, H - 1) && page.full(0, W - 1, 0, 0) &&
                                page.full(0, W - 1, H - 1, H - 1);
    if (left_side_full && !page.has_ink(W - 1 - W / 4, W - 1, H / 16 + 1, H - 2 - H / 16)) return end;

    if (bowed(g, W, H)) return end;

    if (l_has_flag(s)) return end;

    // After a straight l on this thread, a stroke slanted from upper right to lower left is no l.
    if (straight_l_flag && W >= 6 && g.left_gap(1) >= W / 2 &&
        (g.left_gap(H - 2) <= W / 8 || g.left_gap(H - 1) <= W / 8) &&
        (g.right_gap(0) <= W / 8 || g.right_gap(1) <= W / 8) && g.right_gap(H - 2) >= W / 2)
        return end;

    if (page.full(0, W - 1, 0, H - 1)) penalise(w, 99);

    if (is_short) {
        for (int y = H / 16; y <= H / 16 + 2; ++y)
            if (s.stroke_width(y) > 3 * W / 4) return end;
        penalise(w, 80);
    }

    if (box.line_bottom + box.line_base <= 2 * box.bottom) penalise(w, 80);

    if (w == 100) w = 99;
    return w;
}

// Steps shared by i and j: a dot above a gap above a stem, the stem crossing
// once at its middle (i) or at most twice (j), and the rows of two crossings
// around the stem's middle limited to a foot below and a serif above. Gives
// the dot's top page row D; false when a condition is not met.
bool find_dot_and_stem(const StrokeBox& s, bool two_at_middle, int& D) {
    const Box& box = *s.box;
    const ShapeView& g = s.glyph;
    const int W = s.W, H = s.H;
    const int top = box.top, bottom = box.bottom;

    // Page rows: the dot, the gap under it, the top E of the stem.
    const int Ys = (box.line_mean != 0 && 2 * top >= box.line_top + box.line_mean) ? box.line_top : top;
    D = Ys;
    while (2 * D < bottom + Ys && !s.page_row_has_ink(D)) ++D;
    if (!(2 * D < bottom + Ys)) return false;
    if (box.line_mean != 0 && !(D <= box.line_mean + 2)) return false;

    int gap = D;
    while (2 * gap < bottom + D && s.page_row_has_ink(gap)) ++gap;
    if (!(2 * gap < bottom + D)) return false;
    int E = gap;
    while (2 * E < bottom + D && !s.page_row_has_ink(E)) ++E;
    if (!(2 * E < bottom + D)) return false;

    if (g.right_gap(E - top + (bottom - D + 1) / 32) > W / 2) return false;
    for (int r = (bottom + D) / 2; r <= bottom; ++r)
        if (!s.page_row_has_ink(r)) return false;

    // Box-relative rows: the stem's middle F, the two-crossing stretch below it (G..K)
    // and the one above it (I..F2).
    const int F = (bottom - E + 1) / 2 + E - top;
    if (two_at_middle ? g.row_crossings(F) > 2 : g.row_crossings(F) != 1) return false;

    int G = F;
    while (G < H && g.row_crossings(G) == 1) ++G;
    int K = G;
    while (K < H && g.row_crossings(K) == 2) ++K;
    if (!(K >= (3 * (bottom - E) + 3) / 4 + E - top)) return false;

    int F2 = std::max(F - 1, 0);
    while (F2 > 0 && g.row_crossings(F2) == 1) --F2;
    int I = F2;
    while (I > 0 && g.row_crossings(I) == 2) --I;
    if (!(I <= (bottom - E + 1) / 4 + E - top)) return false;

    // A foot: the two-crossing stretch below the stem must be a serif's gap, not a bowl.
    if (G + 2 < K) {
        const int J = G - 1;
        const int U = g.left_gap(J), V = g.right_gap(J);
        if (U - g.left_gap(G) < V - g.right_gap(G)) {
            int X = g.bg_run(W - V, J, dir_down, H);
            if (X > 0) {
                const int Y = g.bg_run(W - 1 - V, G + X - 2, dir_down, H);
                if (Y > 0) X = X + Y - 1;
            }
            if (J + X < K - 1) return false;
        } else if (g.bg_run(11 * U / 16, J, dir_down, H) + J < K - 2) {
            return false;
        }
    }

    // A serif above the stem's middle.
    if (I < F2 - 2) {
        const int a = g.left_gap(F2 + 1);
        const int U = g.bg_run(a - 1, F2 + 1, dir_up, H);
        const int V = g.bg_run(a, F2 - U + 2, dir_up, H);
        if (I + 1 < F2 - (V < 1 ? U : U + V - 1) + 1) return false;
    }

    return true;
}

// Shape: a short stem on the base line with its dot merged into the box.
// Proposes: i (returns it at once).
bool i_short_form(const StrokeBox& s) {
    const Box& box = *s.box;
    const ShapeView& g = s.glyph;
    const int W = s.W, H = s.H;

    if (!(3 * W < H && box.line_mean != 0)) return false;
    const int b = g.bottom_gap(W / 2);
    const int Yl = box.bottom - b;
    const int e = g.ink_run(W / 2, H - 1 - b, dir_up, H);
    const int Yt = Yl - e;
    if (!(Yl >= box.line_base - 2 && 3 * std::abs(Yt - box.line_mean) <= box.line_mean - box.line_top)) return false;
    if (!s.page.has_ink(0, W - 1, 0, (box.line_top + box.line_mean) / 2 - box.top)) return false;
    return !s.page_row_has_ink(Yt) || !s.page_row_has_ink(Yt - 1) || !s.page_row_has_ink(Yt - 2);
}

// Shape: a dot, a gap, a stem on the base line.
// Proposes: i. Returns the weight, or -1.
int i_dot_and_stem(const StrokeBox& s, int v) {
    const GlyphContext& c = *s.context;
    const Box& box = *s.box;
    const ShapeView& g = s.glyph;
    const int W = s.W, H = s.H;

    int D;
    if (!find_dot_and_stem(s, false, D)) return -1;
    if (box.line_top + box.line_mean >= 2 * box.top && g.left_gap(0) + 1 < g.left_gap(W / 2)) penalise(v, 97);
    if (c.descends && !(g.left_gap(H / 2) - g.right_gap(H / 2) <= W / 8)) return -1;
    if (box.line_top + 2 * box.line_mean < 3 * D) penalise(v, 80);
    if (!(g.right_gap(3 * H / 4) <= W / 2 || g.right_gap(H - 1) >= W / 4)) return -1;
    if (W >= 6 && s.page.crossings(W / 2, D - box.top, W / 2, H - 1) > 2) penalise(v, 95);
    return v;
}

// Shape: a dot, a gap, a stem that descends and hooks to the left.
// Proposes: j. Returns the weight, or -1.
int j_dot_and_stem(const StrokeBox& s) {
    const GlyphContext& c = *s.context;
    const Box& box = *s.box;
    const ShapeView& g = s.glyph;
    const int W = s.W, H = s.H;

    int D;
    if (!find_dot_and_stem(s, true, D)) return -1;
    int w = 100;
    if (box.line_top + box.line_mean >= 2 * box.top && g.left_gap(0) + 1 < g.left_gap(W / 2)) w = 97;
    if (g.left_gap(H - 1) - g.left_gap(H - 3) > W / 16 + 1) penalise(w, 96);
    if (c.descends && !(g.left_gap(H / 2) - g.right_gap(H / 2) > W / 8)) return -1;
    if (box.line_top + 2 * box.line_mean < 3 * D) penalise(w, 80);
    if (!c.descends) penalise(w, 96);
    if (box.accent_count != 1) penalise(w, 98);
    return w;
}

// Shape: a straight stem of even width, with equal serifs at both ends or none.
// Proposes: I. Returns the weight, or -1.
int I_stem(const StrokeBox& s) {
    const GlyphContext& c = *s.context;
    const Box& box = *s.box;
    const ShapeView& g = s.glyph;
    const ShapeView& page = s.page;
    const int W = s.W, H = s.H;
    constexpr int end = -1;
    const int sm = s.stroke_width(H / 2);

    if (!(H >= 5 && W < H && 4 * (box.line_base - box.line_mean) < 5 * H && box.accent_count != 1 &&
          c.hole_count <= 1))
        return end;
    if (!(g.left_gap(7 * H / 8) <= g.left_gap(H / 2) + W / 8)) return end;
    for (int y = H / 16; y < H - 1 - H / 16; ++y)
        if (!(g.row_crossings(y) == 1 || g.row_crossings(y + H / 16) == 1)) return end;
    for (int y = H / 4; y < 3 * H / 4; ++y)
        if (!(std::abs(s.stroke_width(y) - sm) <= W / 8 + 1)) return end;

    // The ends: equal serifs, or none narrower than the stem.
    int st = 0, sb = 0;
    for (int y = 0; y < H / 4; ++y) st = std::max(st, s.stroke_width(y));
    for (int y = 3 * H / 4; y < H; ++y) sb = std::max(sb, s.stroke_width(y));
    if (!(std::abs(sb - st) <= W / 8 + 1 && (c.tall || st + 1 >= sm))) return end;

    // Stem line through the middles of the stroke near the top and the bottom.
    const auto stroke_middle = [&](int y) {
        const int a = g.left_gap(y);
        return (g.ink_run(a, y, dir_right, W) + 2 * a - 1) / 2;
    };
    int xt = stroke_middle(H / 8);
    int xb = std::max(stroke_middle(H - 1 - H / 8), stroke_middle(H - 2 - H / 8));
    if (!(g.stroke_share(xt, H / 8, xb, H - 1 - H / 8, 100) >= 95)) return end;
    const int slant = (xt - xb + 4) / 8;
    xt = xt + slant;
    xb = xb - slant;

    // Serifs of equal length on both sides at both ends.
    const int K = std::max(g.ink_run(xt, H / 8, dir_left, W), g.ink_run(xt, H / 8 + 1, dir_left, W));
    const int L = std::max(g.ink_run(xt, H / 8, dir_right, W), g.ink_run(xt, H / 8 + 1, dir_right, W));
    const int M = std::max(g.ink_run(xb, H - 1 - H / 8, dir_left, W), g.ink_run(xb, H - 2 - H / 8, dir_left, W));
    const int N = std::max(g.ink_run(xb, H - 1 - H / 8, dir_right, W), g.ink_run(xb, H - 2 - H / 8, dir_right, W));
    if (!(std::abs(K - L) <= W / 8 + 1 && std::abs(K - M) <= W / 8 + 1 && std::abs(K - N) <= W / 8 + 1)) return end;

    if (H >= 16 && !(g.right_gap(H / 4) + W / 32 + 1 >= g.right_gap(H / 16))) return end;

    int off_rows = 0;
    for (int y = H / 16; y < 15 * H / 16; ++y)
        if (g.row_crossings(y) != 1) ++off_rows;
    if (!(off_rows <= 1)) return end;

    if (!c.tall) {
        const bool column_ok = !g.has_ink(W / 4, W / 4, 0, H / 4) || g.has_ink(W / 4, W / 4, H / 2, H - 1);
        const bool top_ok =
            g.left_gap(H / 4) <= W / 4 || g.right_gap(H / 4) > W / 4 || g.bg_run(1, 0, dir_down, H) > H / 4;
        if (!(column_ok && top_ok)) return end;
    }

    // Not a solid block: some side has background, or the left column has ink inside.
    const bool solid = page.full(W - 1, W - 1, 0, H - 1) && page.full(0, W - 1, 0, 0) &&
                       page.full(0, W - 1, H - 1, H - 1);
    if (!(!solid || page.has_ink(0, 0, 1, H - 2))) return end;

    if (bowed(g, W, H)) return end;
    if (!(g.right_gap(7 * H / 8) + g.left_gap(H / 8) - W <= W / 4)) return end;

    // A slanted stroke.
    int w = 100;
    if (g.left_gap(0) > W / 2 && g.left_gap(H / 8) > W / 2 && g.right_gap(H - 1) > W / 2 &&
        g.right_gap(H - 1 - H / 8) > W / 2)
        w = 98;

    // A dot above a short stem: an i.
    if (box.line_mean != 0 && box.line_top + 2 * box.line_mean < 3 * box.top &&
        page.has_ink(W / 8, W - 1 - W / 8, box.line_top - box.top, (box.line_mean + box.line_top) / 2 - box.top))
        return end;

    const int rq = g.right_gap(H / 4), lq = g.left_gap(H - 1 - H / 4);
    if (rq < 2 || lq < 2 || !page.has_ink(W - 1 - rq / 4, W - 1 - rq / 4, 0, H / 4) ||
        !page.has_ink(lq / 4, lq / 4, H - 1 - H / 4, H - 1))
        penalise(w, 99);

    if (!c.tall) w = 70;

    if (box.line_bottom != 0 && box.bottom < box.line_bottom) {
        const int x0 = W > 2 ? 1 : 0, x1 = W > 2 ? W - 2 : W - 1;
        if (page.has_ink(x0, x1, H, box.line_bottom - box.top)) penalise(w, 96);
    }

    if (page.full(0, W - 1, 0, H - 1)) penalise(w, 99);
    if (c.descends) penalise(w, 96);
    if (box.line_base != 0 && box.line_base + box.line_mean >= 2 * box.bottom) penalise(w, 96);
    return w;
}

// What the J rule settles on.
enum class JResult { none, j, J, stop };

// Shape: a stem with a hook to the lower left (a J, or a j whose dot merged into the box).
// Proposes: J, j.
JResult J_hook(const StrokeBox& s, int& w) {
    const GlyphContext& c = *s.context;
    const Box& box = *s.box;
    const ShapeView& g = s.glyph;
    const ShapeView& page = s.page;
    const int W = s.W, H = s.H;

    if (!(H >= 5 && H >= W && W >= 3 && c.hole_count <= 1)) return JResult::none;

    if (!page.has_ink(W / 4, W / 4, H - 1 - H / 4, H - 1)) return JResult::none;
    if (!(page.ink(W / 2, H / 4) || page.ink(W / 2, H - 1 - H / 4) || !page.has_ink(W / 2, W / 2, H / 4, H - 1 - H / 4)))
        return JResult::none;
    if (!(g.has_ink(W / 2, W / 2, 0, H / 8) || !g.has_ink(W / 2, W / 2, H / 8, H / 2) ||
          find_holes(box.left, box.right, box.top + H / 8, box.bottom, box.pixmap, c.threshold, nullptr) == 0))
        return JResult::none;

    if (box.line_base > 0) {
        const int T = box.line_top, M = box.line_mean, B = box.line_base, D = box.line_bottom;
        if (!((B + M >= 2 * box.top || B >= box.bottom) && (box.top >= M || 3 * box.bottom >= M + 2 * B) &&
              (3 * box.top < M + 2 * T || 3 * box.bottom < B + 2 * D)))
            return JResult::none;
    }

    if (!(g.bg_run(W / 2, 0, dir_down, H / 4) < H / 4 || g.left_gap(H / 4) >= W / 2 - 1 ||
          g.right_gap(H / 4) >= W / 2 - 1))
        return JResult::none;
    if (!(g.bg_run(5 * W / 8, 0, dir_down, H / 4) < H / 4 || g.left_gap(H / 4) >= 5 * W / 8 - 1 ||
          g.right_gap(H / 4) >= 3 * W / 8 - 1))
        return JResult::none;
    if (!((g.bg_run(0, H - 1, dir_up, H / 4) < H / 4 && g.right_gap(H - 1) >= W / 4) ||
          (g.right_gap(3 * H / 8) + W / 6 < g.left_gap(3 * H / 8) && g.right_gap(H / 6) + W / 6 < g.left_gap(H / 6))))
        return JResult::none;
    if (!(g.right_gap(5 * H / 8) < W / 5 + g.bg_run(W / 5, 5 * H / 8, dir_right, W) ||
          g.right_gap(4 * H / 8) < W / 5 + g.left_gap(4 * H / 8)))
        return JResult::none;

    // The right side only moves right going down, give or take a pixel.
    for (int y = H / 32, largest = 0; y < H; ++y) {
        const int r = g.right_gap(y);
        if (!(r + 1 >= largest)) return JResult::stop;
        largest = std::max(largest, r);
    }

    if (page.has_ink(0, W / 4, H / 8, 5 * H / 8)) return JResult::none;
    if (g.ink(W - 1, H - 1)) return JResult::none;
    if (!page.has_ink(0, W / 2, H - 1 - H / 5, H - 1)) return JResult::none;

    if (box.accent_count == 1) {
        w = 99;
        return JResult::j;
    }
    if (box.accent_count != 0) return JResult::none;

    if (!(3 * W >= H || (!g.full(0, W - 1, H - 1, H - 1) && !g.full(0, W - 1, H - 2, H - 2) &&
                         (!g.has_ink(0, 0, 0, 1) || g.right_gap(H - 1) >= 2))))
        return JResult::none;
    if (!((3 * W / 4 >= g.right_gap(H - 1) || g.right_gap(H / 4) >= g.right_gap(0)) && g.row_crossings(H / 2) == 1 &&
          g.row_crossings(H / 4) == 1))
        return JResult::none;

    w = 100;
    if (!c.descends) {
        if (!g.has_ink(0, 0, H / 2, H - 1)) w = 98;
        if (g.right_gap(H / 2) + 2 >= g.left_gap(H / 2)) penalise(w, 99);
        if (g.right_gap(H - 1) < g.right_gap(H - 2)) penalise(w, 97);
        if (g.right_gap(H - 2) > W / 2) penalise(w, 97);
    }
    if (!c.tall) penalise(w, 90);
    return JResult::J;
}

}  // namespace

// Shape: one vertical stroke of even width, without a flag, a bar or a hook.
// Proposes: l.
int recognise_l(Box* box, Pixmap* glyph, int threshold) {
    const GlyphContext context{box, glyph, threshold, 0, 0, 0, {}};
    const StrokeBox s = stroke_box(&context);
    const bool is_short = box->line_top + box->line_mean < 2 * box->top;

    const int w = l_weight(s, is_short);
    if (w < 0) return unknown_code;
    add_candidate(box, 'l', w);

    // Only a stroke a hundred pixels long or more ends the chain with l.
    const int v = is_short ? s.stroke_width(s.H / 16 + 2) : s.glyph.top_gap(0);
    if (v < 100) return unknown_code;
    if (s.glyph.left_gap(1) <= s.W / 8 && s.glyph.left_gap(s.H / 2) <= s.W / 8 && s.glyph.left_gap(s.H - 2) <= s.W / 8)
        straight_l_flag = true;
    return 'l';
}

// Shape: a vertical stroke with a dot above it, serifs, or a hook at the bottom.
// Proposes: i, j, I, J.
int recognise_ij(GlyphContext* context) {
    Box* box = context->box;
    const StrokeBox s = stroke_box(context);
    const int v = box->accent_count == 1 ? 100 : 98;

    if (s.H >= 5 && context->hole_count <= 1) {
        if (i_short_form(s)) {
            add_candidate(box, 'i', v);
            return 'i';
        }
        int w = i_dot_and_stem(s, v);
        if (w >= 0) add_candidate(box, 'i', w);
        w = j_dot_and_stem(s);
        if (w >= 0) add_candidate(box, 'j', w);
    }

    int w = I_stem(s);
    if (w >= 0) add_candidate(box, 'I', w);

    switch (J_hook(s, w)) {
        case JResult::j:
            add_candidate(box, 'j', w);
            break;
        case JResult::J:
            add_candidate(box, 'J', w);
            if (w == 100) return 'J';
            break;
        case JResult::none:
        case JResult::stop:
            break;
    }
    return box->code;
}
