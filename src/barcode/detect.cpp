// Finding bar rows. Every tall box whose ink on its middle row is narrower than
// an eighth of its height seeds a group; the group then grows, pass by pass,
// by boxes that stand at the height of the group or of its end bars and widen
// it to the left or right within a short reach. A group of six or more bars is
// merged into the seed's box, which becomes a picture box holding the decoded
// text, and every box inside its rectangle at its height is removed.
//
// The row is read along the middle row of the merged box: measuring turns
// pixels into bar and space widths, decoding turns the widths into text.
#include "barcode/detect.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "barcode/symbologies.h"
#include "core/list.h"
#include "shape/primitives.h"

namespace {

constexpr int min_bars = 6;             // fewer bars in a row are no bar code
constexpr size_t empty_text_size = 128;  // room for the empty marker pair

int height_of(const Box* b) { return b->bottom - b->top; }

// A box that may be a bar: unrecognised or a picture, inside the page, tall enough.
bool is_bar_candidate(const Box* b, int page_width, int page_height) {
    return (b->code == unknown_code || b->code == picture_code) && b->top >= 0 && b->bottom <= page_height &&
           b->left >= 0 && b->right <= page_width && height_of(b) >= 20;
}

// The width of the ink on the box's middle row, from its first to its last ink pixel.
int middle_ink_width(const Box* s, int threshold) {
    const int m = (s->top + s->bottom) / 2;
    const int span = s->right - s->left;
    return (s->right - s->left + 1) - run_length(s->pixmap, s->right, m, span, threshold, 0, dir_left) -
           run_length(s->pixmap, s->left, m, span, threshold, 0, dir_right);
}

// A row of bars while it grows: its columns and rows, the rows of its leftmost
// and rightmost bar, and the number of bars.
struct BarGroup {
    int gl, gr, gt, gb;
    int lt, lb;
    int rt, rb;
    int j;
    int bw;     // the seed's bar width: joining boxes are taller than 8 of it
    int reach;  // how far beyond the group's ends a bar may stand
};

bool aligned_with_group(const BarGroup& g, const Box* e) {
    const int i = height_of(e) + 1;
    const int j = i / 16 + 4;
    if (std::abs(e->top - g.gt) < j && std::abs(e->bottom - g.gb) < i / 4) return true;
    if (std::abs(e->top - g.lt) < j && std::abs(e->bottom - g.lb) < i / 4 && e->left <= g.gl) return true;
    return std::abs(e->top - g.rt) < j && std::abs(e->bottom - g.rb) < i / 4 && e->left >= g.gr;
}

bool near_group(const BarGroup& g, const Box* e) {
    const int i = height_of(e) + 1;
    return e->left > g.gl - g.reach && e->right < g.gr + g.reach && e->left > g.gl - i / 2 && e->right < g.gr + i / 2;
}

bool may_join(const BarGroup& g, const Box* e, int page_width, int page_height) {
    if (!is_bar_candidate(e, page_width, page_height) || height_of(e) <= 8 * g.bw) return false;
    if (!aligned_with_group(g, e) || !near_group(g, e)) return false;
    return e->left < g.gl || e->right > g.gr;  // a box inside the group's columns adds nothing
}

void join(BarGroup& g, const Box* e) {
    if (e->left < g.gl) {
        g.gl = e->left;
        g.lt = e->top;
        g.lb = e->bottom;
    }
    // Bars of about the group's height narrow its rows to the rows they share.
    if (4 * height_of(e) > 3 * (g.gb - g.gt)) {
        g.gt = std::max(g.gt, e->top);
        g.gb = std::min(g.gb, e->bottom);
    }
    if (e->right > g.gr) {
        g.gr = e->right;
        g.rt = e->top;
        g.rb = e->bottom;
    }
    g.j += 1;
}

// Grows the group of seed s until a whole pass over the boxes adds no bar.
void grow_group(Job* job, const Box* s, BarGroup& g) {
    bool added = true;
    while (added) {
        added = false;
        for_each_item<Box>(&job->boxes, [&](Box* e) {
            if (e == s || !may_join(g, e, job->page.width, job->page.height)) return;
            join(g, e);
            added = true;
        });
    }
}

// "[BARCODESTART" followed directly by "[BARCODEEND", or null when memory is short.
char* empty_marker_pair() {
    char* text = static_cast<char*>(std::malloc(empty_text_size));
    if (text != nullptr) std::snprintf(text, empty_text_size, "%s%s", barcode_start_marker, barcode_end_marker);
    return text;
}

// The seed becomes the bar-code box; the boxes inside it at its height go.
void merge_group(Job* job, Box* s, const BarGroup& g) {
    s->left = g.gl;
    s->right = g.gr;
    s->top = g.gt;
    s->bottom = g.gb;
    s->code = picture_code;
    std::free(s->text);
    s->text = read_bar_row(s);
    if (s->text == nullptr) s->text = empty_marker_pair();
    for_each_item<Box>(&job->boxes, [&](Box* e) {
        if (e == s || (e->code != unknown_code && e->code != picture_code)) return;
        const int i = height_of(e) + 1;
        if (std::abs(e->top - g.gt) < i / 16 + 4 && std::abs(e->bottom - g.gb) < i / 4 && e->right <= g.gr &&
            e->left >= g.gl) {
            list_remove(&job->boxes, e);
            free_box(e);
        }
    });
}

// Counts and size sums over the boxes that are not pictures.
void recount_boxes(Job* job) {
    job->box_count = job->sum_width = job->sum_height = 0;
    for_each_item<Box>(&job->boxes, [&](Box* b) {
        if (b->code == picture_code) return;
        job->box_count += 1;
        job->sum_width += b->right - b->left + 1;
        job->sum_height += b->bottom - b->top + 1;
    });
}

}  // namespace

void find_bar_codes(Job* job) {
    const int page_width = job->page.width, page_height = job->page.height;
    for_each_item<Box>(&job->boxes, [&](Box* s) {
        if (s->pixmap == nullptr || !is_bar_candidate(s, page_width, page_height)) return;
        const int bw = middle_ink_width(s, job->threshold);
        if (8 * bw >= height_of(s)) return;  // not a thin bar
        BarGroup g{s->left, s->right, s->top, s->bottom, s->top, s->bottom, s->top, s->bottom, 1,
                   bw, 12 * (s->right - s->left + 2)};
        grow_group(job, s, g);
        if (g.j >= min_bars) merge_group(job, s, g);
    });
    recount_boxes(job);
}

std::vector<int> measure_bar_row(const Box* box, int threshold) {
    const Pixmap* pix = box->pixmap;
    if (pix == nullptr) return {};
    const int m = (box->top + box->bottom) / 2;
    const int w = box->right - box->left + 1;
    const int n = count_crossings(box->left, box->right, m, m, pix, threshold);
    if (n <= 0) return {};
    std::vector<int> widths(2 * static_cast<size_t>(n));
    // The first bar: back over ink that reaches left of the box (at most 8
    // columns), then forward over background to the first ink. Ink that runs
    // up to the page's left edge starts there: outside the page nothing
    // could be measured.
    const int e = run_length(pix, box->left, m, 8, threshold, 1, dir_left);
    const int before = std::max(box->left - e, 0);
    int x = before + run_length(pix, before, m, w, threshold, 0, dir_right);
    int budget = w;
    for (size_t i = 0; i < widths.size(); ++i) {
        widths[i] = run_length(pix, x, m, budget, threshold, i % 2 == 0 ? 1 : 0, dir_right);
        x += widths[i];
        budget -= widths[i];
    }
    widths.back() = 0;
    return widths;
}

std::string decode_bar_row(std::span<const int> widths, int box_width) {
    const int64_t n = static_cast<int64_t>(widths.size() / 2);
    const int64_t w = box_width;
    std::string text;
    if ((n - 1) % 3 == 0 && n >= 10 && w >= (11 * n - 11) / 3 + 2) text = decode_code128(widths);
    if (text.empty() && n % 2 == 0 && n > 7 && w >= (7 * n - 42) / 2 + 11 && ((n - 6) / 2) % 2 == 0)
        text = decode_ean(widths);
    if (text.empty() && n % 5 == 0 && n > 14) text = decode_code39(widths);
    return text;
}

char* read_bar_row(const Box* box) {
    try {
        const std::vector<int> widths = measure_bar_row(box, current_job->threshold);
        const std::string text = decode_bar_row(widths, box->right - box->left + 1);
        if (text.empty()) return nullptr;
        char* copy = static_cast<char*>(std::malloc(text.size() + 1));
        if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;  // the box then carries the empty marker pair
    }
}
