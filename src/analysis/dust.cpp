// Dust removal in stages: stage k removes the boxes with at most (k - 1) step
// ink pixels and counts those with more, up to k step. On a real page the
// counts fall from the specks up to the smallest characters and rise again
// with them, so the stages stop at the first count that does not fall.
#include "analysis/dust.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/box.h"
#include "core/pixels.h"
#include "shape/primitives.h"

namespace {

int box_width(const Box* b) { return b->right - b->left + 1; }
int box_height(const Box* b) { return b->bottom - b->top + 1; }

// Erases the whole rectangle to white without marks, also any other ink in it.
void erase_rectangle(Pixmap* page, const Box* b) {
    for (int y = b->top; y <= b->bottom; ++y)
        for (int x = b->left; x <= b->right; ++x) set_pixel_bits(page, x, y, 0, 248);
}

// Fills every background pixel strictly inside the box whose four direct
// neighbours are ink, column by column; stored bytes are compared, marks
// included, and a filled pixel counts as ink for the pixels visited after it.
void fill_one_pixel_holes(Pixmap* page, const Box* b, int threshold) {
    const uint8_t* data = page->data;
    const int w = page->width;
    // The box lies on the page; the clipping only keeps every neighbour in it.
    const int x0 = std::max(b->left + 1, 1), x1 = std::min(b->right - 1, page->width - 2);
    const int y0 = std::max(b->top + 1, 1), y1 = std::min(b->bottom - 1, page->height - 2);
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            const int64_t i = int64_t{y} * w + x;
            if (data[i] >= threshold && data[i - 1] < threshold && data[i + 1] < threshold && data[i - w] < threshold &&
                data[i + w] < threshold)
                set_pixel_bits(page, x, y, 0, 0);
        }
    }
}

// A speck is no larger than this share of the average character height (and
// at least 3 pixels), the size of a period in small print.
constexpr int speck_height_parts = 6;

// Beyond this many specks (a page of noise) the chaining of specks to kept
// ones runs one round only.
constexpr size_t max_specks_chained = 2000;

bool is_speck_sized(const Box* b, int limit) { return box_width(b) <= limit && box_height(b) <= limit; }

// a / b rounded down, for b > 0.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Gap between the spans a0..a1 and b0..b1: 0 when they overlap.
int span_gap(int a0, int a1, int b0, int b1) { return std::max({0, b0 - a1 - 1, a0 - b1 - 1}); }

// The boxes larger than specks, by left edge, for a window search around each speck.
class LargeBoxes {
public:
    void add(const Box* b) {
        boxes_.push_back(b);
        widest_ = std::max(widest_, box_width(b));
    }
    void sort() {
        std::sort(boxes_.begin(), boxes_.end(), [](const Box* a, const Box* b) { return a->left < b->left; });
    }
    // Some box lies within near_x columns and near_y rows of the speck s.
    bool near(const Box* s, int near_x, int near_y) const {
        const int from = s->left - near_x - widest_;
        auto it = std::lower_bound(boxes_.begin(), boxes_.end(), from, [](const Box* b, int x) { return b->left < x; });
        for (; it != boxes_.end() && (*it)->left <= s->right + near_x + 1; ++it) {
            const Box* o = *it;
            if (span_gap(s->left, s->right, o->left, o->right) <= near_x &&
                span_gap(s->top, s->bottom, o->top, o->bottom) <= near_y)
                return true;
        }
        return false;
    }

private:
    std::vector<const Box*> boxes_;
    int widest_ = 0;
};

// The specks kept so far. A speck on the same rows as a kept one, within
// reach_x columns (the points of an ellipsis in a fixed pitch), is kept
// too. The kept specks are looked up in a grid of cells by their top left
// corner, so a speck is compared only with the kept ones that can lie
// within reach, and a page of noise costs linear time.
class KeptSpecks {
public:
    // No speck is larger than limit either way.
    KeptSpecks(int reach_x, int limit)
        : reach_x_(reach_x), limit_(limit), cell_w_(reach_x + limit + 1), cell_h_(limit) {}

    void keep(const Box* b) { cells_[cell_key(floor_div(b->left, cell_w_), floor_div(b->top, cell_h_))].push_back(b); }

    // Whether a kept speck stands on the same or the next rows within reach:
    // its left edge lies at most reach + limit before the speck's, its top at
    // most limit above.
    bool near(const Box* s) const {
        for (int cy = floor_div(s->top - limit_, cell_h_); cy <= floor_div(s->bottom + 1, cell_h_); ++cy) {
            for (int cx = floor_div(s->left - reach_x_ - limit_, cell_w_);
                 cx <= floor_div(s->right + reach_x_ + 1, cell_w_); ++cx) {
                const auto found = cells_.find(cell_key(cx, cy));
                if (found == cells_.end()) continue;
                for (const Box* o : found->second) {
                    if (span_gap(s->left, s->right, o->left, o->right) <= reach_x_ &&
                        span_gap(s->top, s->bottom, o->top, o->bottom) == 0)
                        return true;
                }
            }
        }
        return false;
    }

private:
    static uint64_t cell_key(int cx, int cy) {
        return uint64_t{static_cast<uint32_t>(cy)} << 32 | static_cast<uint32_t>(cx);
    }
    int reach_x_, limit_, cell_w_, cell_h_;
    std::unordered_map<uint64_t, std::vector<const Box*>> cells_;
};

}  // namespace

int dust_size_of(const Page& page, const Options& options) {
    const PageStats& stats = page.stats;
    if (options.dust_size >= 0 || stats.box_count <= 0) return options.dust_size;
    return (stats.sum_height / stats.box_count) * (stats.sum_width / stats.box_count) / 100 + 1;
}

Status remove_dust(Page& on, const Options& options) {
    PageStats& stats = on.stats;
    Pixmap* page = on.pixmap();
    const int threshold = on.threshold;
    const int dust_size = dust_size_of(on, options);

    // 64-bit, so that a huge dust size given with -d cannot overflow the limits.
    const int64_t step = dust_size / 16 + 1;
    int64_t limit = step, removed_up_to = 0, previous = 99999;
    bool first_stage = true;
    while (dust_size >= limit && previous > 0) {
        if (first_stage) {
            // The ink of a box's rectangle, other components' ink included.
            // Only counts up to the dust size matter: a count above it is
            // never removed nor counted, and the large boxes of a page with
            // photographs would cost more than the rest of the step.
            for_each_item<Box>(&on.boxes, [&](Box* b) {
                b->accent_count =
                    static_cast<int>(count_ink(page, Rect{b->left, b->top, b->right, b->bottom}, threshold, 1, dust_size));
            });
            first_stage = false;
        }
        int64_t counted = 0;
        for_each_item<Box>(&on.boxes, [&](Box* b) {
            const int n = b->accent_count;
            if (n > removed_up_to) {
                if (n <= limit) ++counted;
                return;
            }
            stats.box_count -= 1;
            stats.sum_width -= box_width(b);
            stats.sum_height -= box_height(b);
            erase_rectangle(page, b);
            list_remove(&on.boxes, b);
            free_box(b);
        });
        limit += step;
        removed_up_to += step;
        if (previous <= counted) break;
        previous = counted;
    }

    for_each_item<Box>(&on.boxes, [&](Box* b) {
        b->accent_count = 0;
        // Only boxes of character size and more: a small glyph's one-pixel counter is real.
        if (b->right - b->left > 16 && b->bottom - b->top > 30) fill_one_pixel_holes(page, b, threshold);
    });
    return {};
}

Status remove_isolated_specks(Page& page, const Options&) {
    const PageStats& stats = page.stats;
    if (stats.avg_height <= 0 || stats.avg_width <= 0) return {};
    const int limit = std::max(3, stats.avg_height / speck_height_parts);
    const int near_x = stats.avg_width, near_y = stats.avg_height / 4;
    std::vector<Box*> specks;
    LargeBoxes large;
    for (Node* node = page.boxes.first; node != nullptr; node = node->next) {
        Box* b = static_cast<Box*>(node->data);
        if (b->code == picture_code || b->text_id != 0) continue;
        if (is_speck_sized(b, limit)) {
            specks.push_back(b);
        } else {
            large.add(b);
        }
    }
    if (specks.empty()) return {};
    large.sort();

    // The specks near a large box are kept, then, in rounds, those near a kept speck.
    KeptSpecks kept_specks(2 * near_x, limit);
    std::vector<bool> kept(specks.size());
    for (size_t i = 0; i < specks.size(); ++i) {
        kept[i] = large.near(specks[i], near_x, near_y);
        if (kept[i]) kept_specks.keep(specks[i]);
    }
    // Rounds in list order, a speck kept in a round counting for those after
    // it in the same round, until a round keeps no more.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < specks.size(); ++i) {
            if (kept[i] || !kept_specks.near(specks[i])) continue;
            kept[i] = grew = true;
            kept_specks.keep(specks[i]);
        }
        if (specks.size() > max_specks_chained) break;  // a page of noise: one round is enough
    }
    for (size_t i = 0; i < specks.size(); ++i) {
        if (kept[i]) continue;
        erase_rectangle(page.pixmap(), specks[i]);
        list_remove(&page.boxes, specks[i]);
        free_box(specks[i]);
    }
    return {};
}
