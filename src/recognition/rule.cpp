// The views the rules measure through (the glyph as the rules see it is set up in rule.h).
#include "recognition/rule.h"

#include <array>
#include <memory>
#include <new>

#include "core/pixels.h"

bool ShapeView::ink(int x, int y) const {
    const int ax = ox + x, ay = oy + y;
    note_read(image, ax, ay);
    if (ax < 0 || ay < 0 || ax >= image->width || ay >= image->height) return false;
    return get_pixel(image, ax, ay) < threshold;
}

void ShapeView::walk(int& x, int& y, Move on_background, Move on_ink) const {
    int ax = ox + x, ay = oy + y;
    ::walk(image, &ax, &ay, Rect{ox, oy, ox + w - 1, oy + h - 1}, threshold, on_background, on_ink);
    x = ax - ox;
    y = ay - oy;
}

// The memos of one dispatch: a glyph is measured through a few views (the
// glyph and the page at the box, at the image's and at the box's size).
constexpr size_t memos_per_dispatch = 6;
// Views larger than this are measured without a memo.
constexpr int64_t largest_memo = 1 << 16;

struct ViewMemoSet {
    std::array<ViewMemo, memos_per_dispatch> memos;
    size_t used = 0;
};

namespace {

// This thread's memo sets, one for each dispatch scope open, and the set of
// the innermost scope (null outside a dispatch or when memory was short).
thread_local std::vector<std::unique_ptr<ViewMemoSet>> memo_sets;
thread_local size_t open_scopes = 0;
constinit thread_local ViewMemoSet* open_set = nullptr;

}  // namespace

DispatchMemos::DispatchMemos() : outer_(open_set) {
    open_set = nullptr;
    try {
        if (memo_sets.size() <= open_scopes) memo_sets.resize(open_scopes + 1);
        if (memo_sets[open_scopes] == nullptr) memo_sets[open_scopes] = std::make_unique<ViewMemoSet>();
        open_set = memo_sets[open_scopes].get();
        open_set->used = 0;
    } catch (const std::bad_alloc&) {
        // Without memos every answer is worked out when asked.
    }
    ++open_scopes;
}

DispatchMemos::~DispatchMemos() {
    --open_scopes;
    open_set = outer_;
}

ViewMemo* memo_for(const ShapeView& v) {
    if (open_set == nullptr) return nullptr;
    ViewMemoSet& set = *open_set;
    const int filter = pixel_reading.filter;
    for (size_t i = 0; i < set.used; ++i)
        if (set.memos[i].made_for(v.image, v.ox, v.oy, v.w, v.h, v.threshold, filter)) return &set.memos[i];
    if (set.used == set.memos.size() || v.image == nullptr || v.w <= 0 || v.h <= 0) return nullptr;
    const int64_t size = int64_t{ViewMemo::row_kinds} * v.h + int64_t{ViewMemo::column_kinds} * v.w;
    if (size > largest_memo) return nullptr;
    ViewMemo& m = set.memos[set.used];
    try {
        m.answers.assign(static_cast<size_t>(size), -1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    m.image = v.image;
    m.ox = v.ox;
    m.oy = v.oy;
    m.w = v.w;
    m.h = v.h;
    m.threshold = v.threshold;
    m.filter = filter;
    ++set.used;
    return &m;
}

bool is_small_t(const Glyph& g) {
    const int w = g.w, h = g.h;
    if (w < 4 || h < 8) return false;
    int k = 0;
    while (k <= h / 4 && g.row_crossings(k) == 1 && g.stroke_width(k) <= std::max(2, w / 4) &&
           w - 1 - g.right_gap(k) <= w / 2)
        ++k;
    if (k == 0 || k > h / 4 || g.row_crossings(k) != 1) return false;
    const int stem_left = g.left_gap(h / 2), stem_right = stem_left + g.stroke_width(h / 2) - 1;
    if (!(g.left_gap(k) < stem_left && 4 * g.right_gap(k) <= w)) return false;
    const int H = h - 1;
    return g.left_gap(H) >= stem_left && w - 1 - g.right_gap(H) >= stem_right + 2;
}
