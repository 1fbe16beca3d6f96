#pragma once
// One way to write a recogniser's rule. A rule measures one box through a
// Glyph: the glyph image (the character's own pixels) read box-relative with
// the shape primitives as methods, the page at the box position, the box's
// size and its text-line rows. It answers with reject() or propose():
//
//   int recognise_n(GlyphContext* context) {
//       const Glyph g = glyph_as_image(context);
//       const int w = g.w, h = g.h, W = g.W, H = g.H;
//       if (g.row_crossings(h / 2) != 2) return reject(g);
//       ...
//       return propose(g, 'n', weight);
//   }
//
// Everywhere, w and h are the size a rule measures on and W = w - 1, H = h - 1
// the last column and row. Rules made of several sub-rules run them as a
// chain: each sub-rule adds what it found with add() and returns next_rule to
// let the chain go on, or the code the recogniser ends with.
#include <cstdint>
#include <vector>

#include "core/box.h"
#include "core/candidates.h"
#include "core/pixels.h"
#include "recognition/glyph.h"
#include "shape/primitives.h"

struct ShapeView;

// Answers about the whole rows and columns of one view, kept while one
// dispatch runs: its rules ask for the crossings, the gaps and the ink of
// the same rows of a glyph again and again. Each answer is worked out on its
// first question. They hold for the view they were made for (image, origin,
// size, threshold) under the pixel filter of that time, while the image
// keeps its greys, which nothing changes during a dispatch. Measured: without
// it the tool runs 4 % more instructions on prose (ARCHITECTURE.md).
struct ViewMemo {
    // Rows: crossings, left gap, right gap, ink; columns: crossings, top gap, bottom gap.
    enum Kind { row_cross, left, right, row_ink, column_cross, top, bottom };
    static constexpr int row_kinds = 4;
    static constexpr int column_kinds = 3;

    const Pixmap* image = nullptr;
    int ox = 0, oy = 0, w = 0, h = 0, threshold = 0, filter = 0;
    std::vector<int32_t> answers;  // by kind, row or column; -1 until asked

    bool made_for(const Pixmap* i, int x, int y, int width, int height, int t, int f) const {
        return i == image && x == ox && y == oy && width == w && height == h && t == threshold && f == filter;
    }
    // The answer's place for row or column i, or null when the view or the
    // filter is not the memo's own or i lies outside the view.
    int32_t* slot(const ShapeView& v, Kind kind, int i);
};

// The memo of the current dispatch for a view, claimed on first use; null
// outside a dispatch or when the dispatch keeps no more memos.
ViewMemo* memo_for(const ShapeView& v);

struct ViewMemoSet;

// The scope of one dispatch, within which make_glyph gives the views memos.
class DispatchMemos {
public:
    DispatchMemos();
    ~DispatchMemos();
    DispatchMemos(const DispatchMemos&) = delete;
    DispatchMemos& operator=(const DispatchMemos&) = delete;

private:
    ViewMemoSet* outer_;  // the memos of the scope around this one
};

// A box-relative reading of one image: the glyph image, or the page at the
// box position (where the ink of other components inside the box rectangle
// shows too). w and h cap the gaps and give the extent of whole rows and
// columns; a rule that measures on other sizes makes its view with them.
struct ShapeView {
    const Pixmap* image;
    int ox, oy;  // image coordinates of the box-relative point (0, 0)
    int w, h;    // the box's width and height when the view was made
    int threshold;
    ViewMemo* memo = nullptr;  // answers kept for whole rows and columns, or none

    // Ink at (x, y): inside the image and darker than the threshold (what
    // ink_run(x, y, dir, max) > 0 tells).
    bool ink(int x, int y) const;
    int bg_run(int x, int y, Direction dir, int max) const {
        return run_length(image, ox + x, oy + y, threshold, Shade::background, dir, max);
    }
    int ink_run(int x, int y, Direction dir, int max) const {
        return run_length(image, ox + x, oy + y, threshold, Shade::ink, dir, max);
    }

    // Background before the first ink of a row or column, from the named side;
    // a row or column without ink gives the maximum (w for rows, h for columns
    // unless another cap is given: the primed gaps capped at W-1 are
    // left_gap(y, w - 1) and right_gap(y, w - 1)).
    int left_gap(int y) const {
        return kept(ViewMemo::left, y, [&] { return bg_run(0, y, Direction::right, w); });
    }
    int left_gap(int y, int max) const { return bg_run(0, y, Direction::right, max); }
    int right_gap(int y) const {
        return kept(ViewMemo::right, y, [&] { return bg_run(w - 1, y, Direction::left, w); });
    }
    int right_gap(int y, int max) const { return bg_run(w - 1, y, Direction::left, max); }
    int top_gap(int x) const {
        return kept(ViewMemo::top, x, [&] { return bg_run(x, 0, Direction::down, h); });
    }
    int top_gap(int x, int max) const { return bg_run(x, 0, Direction::down, max); }
    int bottom_gap(int x) const {
        return kept(ViewMemo::bottom, x, [&] { return bg_run(x, h - 1, Direction::up, h); });
    }
    int bottom_gap(int x, int max) const { return bg_run(x, h - 1, Direction::up, max); }

    // The width of row y: its first ink run, from the left gap on.
    int stroke_width(int y) const { return ink_run(left_gap(y), y, Direction::right, w); }
    // Its last ink run, read leftward from the right gap.
    int right_stroke(int y) const { return ink_run(w - 1 - right_gap(y), y, Direction::left, w); }

    // Ink runs met on the straight line from (x0, y0) to (x1, y1).
    int crossings(int x0, int y0, int x1, int y1) const {
        return count_crossings(image, ox + x0, oy + y0, ox + x1, oy + y1, threshold);
    }
    int row_crossings(int y) const {
        return kept(ViewMemo::row_cross, y, [&] { return crossings(0, y, w - 1, y); });
    }
    int column_crossings(int x) const {
        return kept(ViewMemo::column_cross, x, [&] { return crossings(x, 0, x, h - 1); });
    }
    // "Row y between a and b crosses k": the row limited to columns a..b.
    int row_crossings(int y, int a, int b) const { return crossings(a, y, b, y); }
    // Column x limited to rows a..b.
    int column_crossings(int x, int a, int b) const { return crossings(x, a, x, b); }

    // Some ink in the rectangle (box-relative, inclusive corners).
    bool has_ink(Rect r) const {
        const auto test = [&] { return ::has_ink(image, shifted(r, ox, oy), threshold); };
        if (memo != nullptr && r.x0 == 0 && r.x1 == w - 1 && r.y0 == r.y1)
            return kept(ViewMemo::row_ink, r.y0, test) != 0;
        return test();
    }
    // Some ink in row y across the box, or in column x from its top to its bottom.
    bool row_has_ink(int y) const { return has_ink({0, y, w - 1, y}); }
    bool column_has_ink(int x) const { return has_ink({x, 0, x, h - 1}); }
    // No background pixel in the rectangle.
    bool full(Rect r) const { return !has_background(image, shifted(r, ox, oy), threshold); }
    // No background pixel in the whole box rectangle.
    bool full() const { return full({0, 0, w - 1, h - 1}); }

    // Percentage of the line lying on a stroke (ink) or in background,
    // grazing pixels counted as described at stroke_share.
    int ink_share(int x0, int y0, int x1, int y1) const {
        return stroke_share(image, ox + x0, oy + y0, ox + x1, oy + y1, threshold, Shade::ink, percent_scale);
    }
    int bg_share(int x0, int y0, int x1, int y1) const {
        return stroke_share(image, ox + x0, oy + y0, ox + x1, oy + y1, threshold, Shade::background, percent_scale);
    }
    // Percentage of the line's own pixels that are ink (line_share).
    int line_ink_share(int x0, int y0, int x1, int y1) const {
        return line_share(image, ox + x0, oy + y0, ox + x1, oy + y1, threshold, Shade::ink, percent_scale);
    }

    // walk within the box rectangle (box-relative point, moved in place).
    void walk(int& x, int& y, Move on_background, Move on_ink) const;
    // The boundary walk from (x0, y0) reaches (x1, y1) (trace_reaches).
    bool reaches(int x0, int y0, int x1, int y1) const {
        return trace_reaches(image, ox + x0, oy + y0, ox + x1, oy + y1, threshold);
    }
    // Holes in the rectangle (find_holes; -1 when the copy fails); out may be null.
    int holes_in(Rect r, Holes* out = nullptr) const { return find_holes(image, shifted(r, ox, oy), threshold, out); }
    // Separate ink components in the rectangle; -1 above 20000 pixels.
    int ink_parts(Rect r) const { return count_ink_parts(image, shifted(r, ox, oy), threshold); }

    // The box-relative row or column of a page row or column, for rules that
    // name page rows such as the line rows.
    int box_row(int page_row) const { return page_row - oy; }
    int box_column(int page_column) const { return page_column - ox; }

    // The answer of measure() for row or column i of the given kind, kept in
    // the memo when the view has one.
    template <class Measure>
    int kept(ViewMemo::Kind kind, int i, Measure measure) const {
        int32_t* answer = memo != nullptr ? memo->slot(*this, kind, i) : nullptr;
        if (answer == nullptr) return measure();
        if (*answer < 0) *answer = measure();
        return *answer;
    }
};

inline int32_t* ViewMemo::slot(const ShapeView& v, Kind kind, int i) {
    const bool row = kind < row_kinds;
    if (i < 0 || i >= (row ? h : w) || !made_for(v.image, v.ox, v.oy, v.w, v.h, v.threshold, pixel_reading.filter))
        return nullptr;
    const size_t at = row ? static_cast<size_t>(kind) * h + i
                          : static_cast<size_t>(row_kinds) * h + static_cast<size_t>(kind - row_kinds) * w + i;
    return &answers[at];
}

// What every rule reads: the glyph image as the view itself, the page at the
// box position with the same size, and what the dispatcher measured.
struct Glyph : ShapeView {
    GlyphContext* context;
    Box* box;
    ShapeView page;      // the page at the box position, sized as the glyph view
    ShapeView sheet;     // the page in page coordinates, sized as the glyph view
    int W, H;            // the last column and row: w - 1, h - 1
    int x0, x1, y0, y1;  // the box on the page
    int T, M, B, D;      // the box's top, mean, base and bottom line rows (0 off any line)
    bool tall;           // the box reaches up into the ascender zone
    bool descends;       // the box reaches down into the descender zone
    int hole_count;
    const Hole* holes;   // the three largest holes, largest first, box-relative

    // Some ink in the box's columns of page row r (an absolute page row).
    bool page_row_has_ink(int r) const { return page.has_ink({0, r - y0, W, r - y0}); }
};

// The glyph with both views sized w by h. Inline, so that each rule sets up
// only what it reads; every member is set, with no zeroing first.
inline Glyph make_glyph(GlyphContext* context, int w, int h) {
    Box* box = context->box;
    Glyph g;
    static_cast<ShapeView&>(g) = ShapeView{context->glyph, 0, 0, w, h, context->threshold};
    g.memo = memo_for(g);
    g.context = context;
    g.box = box;
    g.page = ShapeView{box->pixmap, box->left, box->top, w, h, context->threshold};
    g.page.memo = memo_for(g.page);
    g.sheet = ShapeView{box->pixmap, 0, 0, w, h, context->threshold};
    g.W = w - 1;
    g.H = h - 1;
    g.x0 = box->left;
    g.x1 = box->right;
    g.y0 = box->top;
    g.y1 = box->bottom;
    g.T = box->rows.top;
    g.M = box->rows.mean;
    g.B = box->rows.base;
    g.D = box->rows.bottom;
    g.tall = context->tall != 0;
    g.descends = context->descends != 0;
    g.hole_count = context->hole_count;
    g.holes = context->holes;
    return g;
}

// The glyph measured on the glyph image's own size (the box's size before the
// dispatcher trimmed a descender).
inline Glyph glyph_as_image(GlyphContext* context) {
    return make_glyph(context, context->glyph->width, context->glyph->height);
}
// The glyph measured on the box's size at the call.
inline Glyph glyph_as_box(GlyphContext* context) {
    const Box* box = context->box;
    return make_glyph(context, box->right - box->left + 1, box->bottom - box->top + 1);
}

// A recogniser found nothing: it answers the box's code and adds nothing.
inline uint16_t reject(const Glyph& g) { return g.box->code; }
// Adds a candidate without deciding anything.
inline void add(const Glyph& g, uint16_t code, int weight) {
    add_candidate(g.box, code, weight, g.context->state->char_filter);
}
// A recogniser's answer: adds the candidate and answers its code when the
// weight is certain (100 or more), else the box's code.
inline uint16_t propose(const Glyph& g, uint16_t code, int weight) {
    add(g, code, weight);
    return weight >= 100 ? code : g.box->code;
}
// What a sub-rule of a chain returns to let the next one run.
constexpr uint16_t next_rule = 0;
// A sub-rule's answer: adds the candidate and ends the chain with its code
// when the weight is certain, else lets the next sub-rule run.
inline uint16_t propose_in_chain(const Glyph& g, uint16_t code, int weight) {
    add(g, code, weight);
    return weight >= 100 ? code : next_rule;
}

// Some (all) of the rows or columns a..b, inclusive, pass the test.
template <typename Test>
bool some_of(int a, int b, Test test) {
    for (int i = a; i <= b; ++i)
        if (test(i)) return true;
    return false;
}
template <typename Test>
bool all_of(int a, int b, Test test) {
    for (int i = a; i <= b; ++i)
        if (!test(i)) return false;
    return true;
}

// A weight penalty "x p/100": weight := weight * p div 100, truncating.
inline void penalise(int& weight, int percent) { weight = weight * percent / 100; }

// The penalties most rules give when the box's place on its text line (a
// descender, an ascender, an accent) speaks a little against their
// character: slight doubt, or faint doubt where it only orders two readings
// that are otherwise alike. Other tiers belong to the design of one rule.
constexpr int slight_doubt = 98;  // percent
constexpr int faint_doubt = 99;   // percent

// A t as small serif print sets it: the stem's tip alone over a bar that
// reaches left of the stem and out to the right, and a foot that turns right
// only. The r and c rules leave such a shape to the t rule.
bool is_small_t(const Glyph& g);
