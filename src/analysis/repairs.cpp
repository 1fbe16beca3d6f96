// Box repairs once every box knows its line: boxes that reach into the next
// line or that are glued to a neighbour by a shared stroke are cut, and
// strays are deleted.
//
// A glued stroke is found along the box's top (then bottom) row: a long ink
// run whose thickness is small against the box height, with two stems under
// it separated by a gap. The stroke is erased over a few rows at the middle
// of that gap, and the box is cut there when a free path leads from the cut
// down (or up) through the box.
#include "analysis/repairs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "analysis/box_grid.h"
#include "core/box.h"
#include "core/pixels.h"
#include "shape/primitives.h"

namespace {

// Splits p: a copy of p ending at column left_end goes in front of it, and p
// starts at column right_start. False when memory is short.
bool split_box(Page& page, Box* p, int left_end, int right_start) {
    Box* part = new_box_copy(p);
    if (part == nullptr || list_insert_before(&page.boxes, p, part) != 0) {
        std::free(part);
        return false;
    }
    part->right = left_end;
    part->group_id = page.stats.box_count;
    p->left = right_start;
    page.stats.box_count += 1;
    return true;
}

Status no_memory_to_split() { return Status::failure("out of memory for a split box"); }

// The row of a box along which one pass of split_glued_strokes looks for a
// glued stroke (its top row, or its bottom row for the bottom pass), with
// the measures of each step of the search.
struct StrokeEdge {
    Pixmap* page;
    int t;
    const Box* p;
    bool bottom_pass;
    int d;             // the box's height less one
    int edge;          // the row carrying the stroke
    int inner;         // the row inside it
    int step;          // from the edge into the box
    Direction inward;  // the same, as a direction

    StrokeEdge(Pixmap* pixmap, int threshold, const Box* box, bool bottom)
        : page(pixmap),
          t(threshold),
          p(box),
          bottom_pass(bottom),
          d(box->bottom - box->top),
          edge(bottom ? box->bottom : box->top),
          inner(bottom ? box->bottom - 1 : box->top + 1),
          step(bottom ? -1 : 1),
          inward(bottom ? Direction::up : Direction::down) {}

    // The row just past the stroke that runs along the edge over columns
    // g..x-1, from its mean thickness over the columns where it is thin;
    // false when it is thin nowhere.
    bool row_past_stroke(int g, int x, int& y) const {
        int count = 0, sum = 0;
        for (int j = g; j < x; ++j) {
            int o = run_length(page, j, edge, t, Shade::background, inward, d);
            if (8 * o > d) break;
            o += run_length(page, j, edge + step * o, t, Shade::ink, inward, d);
            if (8 * o > d) break;
            if (8 * o < d) {
                ++count;
                sum += o;
            }
        }
        if (count == 0) return false;
        y = edge + step * ((sum + count - 1) / count + (d + 1) / 32);
        return true;
    }

    // The cut column u in the middle of the gap between two stems that row
    // y crosses under the stroke over columns g..x-1; false when there are
    // no such stems.
    bool gap_between_stems(int g, int x, int y, int span, int& u) const {
        const int lead = run_length(page, g, y, t, Shade::background, Direction::right, span);
        if (lead <= 0 || count_crossings(page, g, y, x, y, t) <= 1) return false;
        u = g + lead;
        u += run_length(page, u, y, t, Shade::ink, Direction::right, span);
        const int v = run_length(page, u, y, t, Shade::background, Direction::right, span);
        if (v <= 1) return false;
        u += v / 2;
        int w = u + std::max(run_length(page, u, y, t, Shade::background, Direction::right, p->right - u),
                             run_length(page, u, y + step, t, Shade::background, Direction::right, p->right - u));
        w += run_length(page, w, y, t, Shade::ink, Direction::right, p->right - w);
        return run_length(page, w, y, t, Shade::background, Direction::right, p->right - w) > 1 && w < x;
    }

    // Where a path through the box from the cut ends: the box's top for the
    // bottom pass; else its bottom, or the base line when the box descends.
    int path_end() const {
        if (bottom_pass) return p->top;
        const bool descends = p->top < p->rows.base && 2 * p->bottom > p->rows.base + p->rows.bottom;
        return descends ? p->rows.base : p->bottom;
    }

    // The offset of a column at most a few columns aside from the cut u
    // where background runs through more than half the box, reached along
    // the middle row; 0 when none.
    int path_offset(int u, int span) const {
        const int mid = (p->top + p->bottom) / 2;
        const int half = (d + 1) / 2;
        const int path_row = path_end();
        const int path_max = bottom_pass ? d : path_row - p->top;
        const Direction path_dir = bottom_pass ? Direction::down : Direction::up;
        for (int k = 0; k < (span + 4) / 8; ++k) {
            if (run_length(page, u - k, path_row, t, Shade::background, path_dir, path_max) > half &&
                run_length(page, u, mid, t, Shade::background, Direction::left, k + 1) >= k)
                return -k;
            if (run_length(page, u + k, path_row, t, Shade::background, path_dir, path_max) > half &&
                run_length(page, u, mid, t, Shade::background, Direction::right, k + 1) >= k)
                return k;
        }
        return 0;
    }

    // No ink from the edge to the middle row in the cut column, nor from the
    // middle row on in column u + c.
    bool free_path(int u, int c) const {
        const int mid = (p->top + p->bottom) / 2;
        if (bottom_pass)
            return !has_ink(page, {u, mid, u, p->bottom}, t) && !has_ink(page, {u + c, p->top, u + c, mid}, t);
        return !has_ink(page, {u, p->top, u, mid}, t) && !has_ink(page, {u + c, mid, u + c, path_end()}, t);
    }
};

// One pass of split_glued_strokes along the top row (bottom_pass false) or
// the bottom row of p. False when a split failed for lack of memory.
bool cut_glued_stroke(Page& on, Box* p, bool bottom_pass) {
    const StrokeEdge e(on.pixmap(), on.threshold, p, bottom_pass);
    Pixmap* page = e.page;
    const int t = e.t;
    const int rows = (e.d + 5) / 8;

    int start = p->left;
    int x = start;
    while (bottom_pass ? x < p->right : x + 4 < p->right) {
        // The next ink run along the edge (or the row inside it, if longer).
        const int span = p->right - start;
        const int g = x + run_length(page, x, e.edge, t, Shade::background, Direction::right, span);
        int r = run_length(page, g, e.edge, t, Shade::ink, Direction::right, span);
        if (g + r > p->right + 1) break;
        r = std::max(r, run_length(page, g, e.inner, t, Shade::ink, Direction::right, span));
        x = g + r;
        if (x > p->right + 1) break;
        if (r == 0) continue;

        int y = 0, u = 0;
        if (!e.row_past_stroke(g, x, y)) continue;
        if (!e.gap_between_stems(g, x, y, span, u)) continue;
        if (r <= 5) continue;

        // The stroke is erased over a few rows at the cut, and the box is cut
        // there when a path through it is free.
        for (int k = 0; k < rows; ++k) on.repair_pixel(u, e.edge + e.step * k, 255, 192);
        const int c = e.path_offset(u, span);
        if (e.free_path(u, c)) {
            if (!split_box(on, p, u - 1, bottom_pass ? u : u + 1)) return false;
            // Go on with the right part from its first column.
            start = x = p->left;
        }
    }
    return true;
}

bool inside(const Box* q, const Box* p) {
    return q->left >= p->left && q->right <= p->right && q->top >= p->top && q->bottom <= p->bottom;
}

}  // namespace

Status split_across_lines(Page& page, const Options&) {
    const int avg_w = page.stats.avg_width;
    const int avg_h = page.stats.avg_height;
    bool short_of_memory = false;
    for_each_item<Box>(&page.boxes, [&](Box* p) {
        if (short_of_memory) return;
        const int height = p->bottom - p->top + 1;
        if (!(2 * avg_h < height && height < 6 * avg_h)) return;
        if (p->rows.top == 0 || p->top < p->rows.top - 2 || p->top > p->rows.mean + 2) return;
        if (p->bottom < p->rows.bottom + avg_h - 2) return;

        // Neighbours on its own line and on the next one within a wide window.
        const int s = 4 * (avg_w + p->right - p->left) + 4;
        bool same = false, next = false;
        const Box* stop = nullptr;
        for (Node* node = page.boxes.first; node != nullptr; node = node->next) {
            const Box* q = static_cast<const Box*>(node->data);
            if (q->right < p->left - s || q->left > p->right + s) continue;
            if (q->line == p->line) same = true;
            if (q->line == p->line + 1) next = true;
            if (same && next) {
                stop = q;
                break;
            }
        }
        if (stop == nullptr) return;

        Box* upper = new_box_copy(p);
        if (upper == nullptr || list_insert_before(&page.boxes, p, upper) != 0) {
            std::free(upper);
            short_of_memory = true;
            return;
        }
        upper->bottom = p->rows.bottom;
        upper->group_id = page.stats.box_count;
        p->top = p->rows.bottom + 1;
        p->line += 1;
        if (p->line == stop->line) {
            p->rows.top = stop->rows.top;
            p->rows.mean = stop->rows.mean;
            p->rows.base = stop->rows.base;
            p->rows.bottom = stop->rows.bottom;
        }
        page.stats.box_count += 1;
    });
    return short_of_memory ? no_memory_to_split() : Status{};
}

Status split_glued_strokes(Page& page, const Options&) {
    bool short_of_memory = false;
    for_each_item<Box>(&page.boxes, [&](Box* p) {
        if (short_of_memory) return;
        if (p->left + 4 < p->right && !cut_glued_stroke(page, p, false)) {
            short_of_memory = true;
            return;
        }
        if (p->left < p->right && !cut_glued_stroke(page, p, true)) short_of_memory = true;
    });
    return short_of_memory ? no_memory_to_split() : Status{};
}

Status remove_strays(Page& page, const Options&) {
    PageStats& stats = page.stats;
    const int page_height = page.pixmap()->height;

    // Unknown specks lower than 1.5 average heights near the top or bottom edge, on no line.
    for_each_item<Box>(&page.boxes, [&](Box* s) {
        if (s->code != unknown_code) return;
        const int64_t height = s->bottom - s->top + 1;
        if (!(int64_t{stats.box_count} * height * 2 < int64_t{stats.sum_height} * 3)) return;
        if (!(s->bottom < page_height / 4 || s->top > 3 * page_height / 4)) return;
        if (stats.box_count <= 1 || s->rows.bottom != 0) return;
        stats.box_count -= 1;
        list_remove(&page.boxes, s);
        free_box(s);
    });

    // Boxes lying wholly inside a box that is not a picture and not huge, in
    // list order. The boxes inside p are found among those whose top left
    // corner lies in p (a grid of the corners) and removed in list order, as
    // a walk over the whole list for every p would remove them.
    std::vector<Box*> order;
    for (Node* node = page.boxes.first; node != nullptr; node = node->next) order.push_back(static_cast<Box*>(node->data));
    std::vector<Rect> corners;
    corners.reserve(order.size());
    for (const Box* b : order) corners.push_back({b->left, b->top, b->left, b->top});
    const BoxGrid grid(corners, 2 * std::max(stats.avg_height, 8));
    std::vector<bool> removed(order.size(), false);
    std::vector<size_t> inner;
    for (size_t i = 0; i < order.size(); ++i) {
        if (removed[i]) continue;
        const Box* p = order[i];
        if (p->code == picture_code) continue;
        const int64_t width = p->right - p->left + 1;
        const int64_t height = p->bottom - p->top + 1;
        if (!(stats.box_count * width < 4 * int64_t{stats.sum_width} ||
              stats.box_count * height < 4 * int64_t{stats.sum_height}))
            continue;
        inner.clear();
        grid.near({p->left, p->top, p->right, p->bottom}, [&](int k) {
            const size_t j = static_cast<size_t>(k);
            if (j != i && !removed[j] && inside(order[j], p)) inner.push_back(j);
        });
        std::sort(inner.begin(), inner.end());
        for (size_t j : inner) {
            if (stats.box_count <= 1) break;
            list_remove(&page.boxes, order[j]);
            free_box(order[j]);
            removed[j] = true;
            stats.box_count -= 1;
        }
    }
    return {};
}
