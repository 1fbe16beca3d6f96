// Finding bar rows. Every tall box whose ink on its middle row is narrower than
// an eighth of its height seeds a group; the group then grows, pass by pass,
// by boxes that stand at the height of the group or of its end bars and widen
// it to the left or right within a short reach. A group of six or more bars is
// merged into the seed's box, which becomes a picture box showing the decoded
// code, and every box inside its rectangle at its height is removed.
//
// A bar row is read on the grey page along many rows across the merged box:
// measuring turns grey into bar and space widths, decoding turns the widths
// into text. Then the whole page is scanned the same way, rows and columns,
// for codes whose bars did not come out as separate boxes (photographs: bars
// run together, stand on a shaded ground, are turned or blurred); each code
// found there becomes a picture box of its own in place of the boxes its bars
// made.
#include "barcode/detect.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "barcode/scan.h"
#include "barcode/symbologies.h"
#include "core/list.h"
#include "shape/primitives.h"

namespace {

constexpr int min_bars = 6;             // fewer bars in a row are no bar code
constexpr int rows_per_box = 12;         // scan lines across a bar row's box
// The page is scanned along at least this many rows and as many columns, so
// that a code a sixth of the page high (or wide) meets several; a small page
// along more, up to this many pixels scanned each way (a photograph of 480 x
// 360 pixels gets a line every 2 pixels), while a large page costs no more
// than a few hundred lines.
constexpr int page_lines = 64;
constexpr int64_t page_samples = 160000;
constexpr int min_page_step = 2;     // pixels between scan lines on a small page
constexpr int thin_line_step = 16;   // pixels between scan lines from which one line is not summed with its neighbours

int height_of(const Box* b) { return b->bottom - b->top; }

// A box holding a decoded code keeps a pixel off the page's border: the
// frame rule of the picture step deletes pictures on the border, and a code
// cut by the border is still a code read.
void keep_off_border(Box* b, const Pixmap& page) {
    if (page.width < 3 || page.height < 3) return;
    b->left = std::clamp(b->left, 1, page.width - 2);
    b->right = std::clamp(b->right, b->left, page.width - 2);
    b->top = std::clamp(b->top, 1, page.height - 2);
    b->bottom = std::clamp(b->bottom, b->top, page.height - 2);
}

// A box that may be a bar: unrecognised or a picture, inside the page, tall enough.
bool is_bar_candidate(const Box* b, int page_width, int page_height) {
    return (b->code == unknown_code || b->code == picture_code) && b->top >= 0 && b->bottom <= page_height &&
           b->left >= 0 && b->right <= page_width && height_of(b) >= 20;
}

// The width of the ink on the box's middle row, from its first to its last ink pixel.
int middle_ink_width(const Box* s, int threshold) {
    const int m = (s->top + s->bottom) / 2;
    const int span = s->right - s->left;
    return (s->right - s->left + 1) -
           run_length(s->pixmap, s->right, m, threshold, Shade::background, Direction::left, span) -
           run_length(s->pixmap, s->left, m, threshold, Shade::background, Direction::right, span);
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

// The boxes that may be bars, in list order. A group grows over these
// only: on a page with a dithered photograph they are a few hundred of tens
// of thousands of boxes, and walking them all for every seed took a fifth of
// the page's time. Merging a group changes and removes boxes, so the list is
// made again after each merge.
std::vector<const Box*> bar_candidates(const Page& on) {
    std::vector<const Box*> candidates;
    for (Node* n = on.boxes.first; n != nullptr; n = n->next) {
        const Box* b = static_cast<const Box*>(n->data);
        if (is_bar_candidate(b, on.pixmap()->width, on.pixmap()->height)) candidates.push_back(b);
    }
    return candidates;
}

// Grows the group of seed s until a whole pass over the candidates adds no bar.
void grow_group(const Page& on, const std::vector<const Box*>& candidates, const Box* s, BarGroup& g) {
    bool added = true;
    while (added) {
        added = false;
        for (const Box* e : candidates) {
            if (e == s || !may_join(g, e, on.pixmap()->width, on.pixmap()->height)) continue;
            join(g, e);
            added = true;
        }
    }
}

// The code a box shows, or null (no text, a label, a bar row no decoder read).
const BarcodeRead* code_of(const Page& on, const Box* b) {
    const BoxText* text = on.text_of(b);
    return text != nullptr && text->barcode ? &*text->barcode : nullptr;
}

// The seed becomes the bar-code box; the boxes inside it at its height go.
// A row that no decoder reads shows nothing (no code, not even an empty one),
// and its bars are not read as characters. A group whose code a bar-code box
// near it already holds (another part of the same bars, cut apart by a turn
// or a flaw) joins that box instead.
void merge_group(Page& on, Box* s, const BarGroup& g) {
    s->left = g.gl;
    s->right = g.gr;
    s->top = g.gt;
    s->bottom = g.gb;
    s->code = picture_code;
    std::optional<BarcodeRead> read = read_bar_row(s);
    Box* same = nullptr;
    if (read) {
        const int near = std::max(g.gr - g.gl, g.gb - g.gt);
        for_each_item<Box>(&on.boxes, [&](Box* e) {
            const BarcodeRead* other = code_of(on, e);
            if (same == nullptr && e != s && other != nullptr && other->data == read->data &&
                e->left <= g.gr + near && e->right >= g.gl - near && e->top <= g.gb + near && e->bottom >= g.gt - near)
                same = e;
        });
        keep_off_border(s, *on.pixmap());
    }
    s->text_id = on.keep_text(BoxText{std::move(read), {}});
    for_each_item<Box>(&on.boxes, [&](Box* e) {
        if (e == s || (e->code != unknown_code && e->code != picture_code)) return;
        const int i = height_of(e) + 1;
        if (std::abs(e->top - g.gt) < i / 16 + 4 && std::abs(e->bottom - g.gb) < i / 4 && e->right <= g.gr &&
            e->left >= g.gl && e != same) {
            list_remove(&on.boxes, e);
            free_box(e);
        }
    });
    if (same != nullptr) {
        same->left = std::min(same->left, s->left);
        same->right = std::max(same->right, s->right);
        same->top = std::min(same->top, s->top);
        same->bottom = std::max(same->bottom, s->bottom);
        list_remove(&on.boxes, s);
        free_box(s);
    }
}

// Counts and size sums over the boxes that are not pictures.
void recount_boxes(Page& on) {
    on.stats.box_count = on.stats.sum_width = on.stats.sum_height = 0;
    for_each_item<Box>(&on.boxes, [&](Box* b) {
        if (b->code == picture_code) return;
        on.stats.box_count += 1;
        on.stats.sum_width += b->right - b->left + 1;
        on.stats.sum_height += b->bottom - b->top + 1;
    });
}

bool intersects(const Box* b, const ScanArea& a) {
    return b->left <= a.right && b->right >= a.left && b->top <= a.bottom && b->bottom >= a.top;
}

// A code found by scanning the page takes the place of the boxes its bars
// made: a bar-code box already there keeps its code (or takes this one, when
// it holds none); else a new picture box covers the code, and the boxes whose
// middle lies in it and that reach no further out than half its height go.
void place_code(Page& on, const FoundCode& code) {
    const BarcodeRead& read = code.read;
    const ScanArea a{read.left, read.right, read.top, read.bottom};
    // A box of the same code this near is the same code, read twice.
    const int near = std::max(a.right - a.left, a.bottom - a.top) / 2;
    const ScanArea around{a.left - near, a.right + near, a.top - near, a.bottom + near};
    Box* existing = nullptr;
    for_each_item<Box>(&on.boxes, [&](Box* b) {
        if (existing != nullptr || b->text_id == 0) return;
        const BarcodeRead* held = code_of(on, b);
        if (intersects(b, a) || (held != nullptr && held->data == read.data && intersects(b, around))) existing = b;
    });
    if (existing != nullptr) {
        // A bar row that read as nothing takes the code and its place.
        if (code_of(on, existing) == nullptr) {
            existing->text_id = on.keep_text(BoxText{read, {}});
            existing->left = a.left;
            existing->right = a.right;
            existing->top = a.top;
            existing->bottom = a.bottom;
            keep_off_border(existing, *on.pixmap());
        }
        return;
    }
    const int reach = (a.bottom - a.top + 1) / 2;
    for_each_item<Box>(&on.boxes, [&](Box* b) {
        if (b->text_id != 0 || (b->code != unknown_code && b->code != picture_code)) return;
        const int cx = (b->left + b->right) / 2, cy = (b->top + b->bottom) / 2;
        if (cx < a.left || cx > a.right || cy < a.top || cy > a.bottom) return;
        if (b->left < a.left - reach || b->right > a.right + reach || b->top < a.top - reach ||
            b->bottom > a.bottom + reach)
            return;
        list_remove(&on.boxes, b);
        free_box(b);
    });
    auto* box = static_cast<Box*>(std::calloc(1, sizeof(Box)));
    if (box == nullptr) return;
    box->left = a.left;
    box->right = a.right;
    box->top = a.top;
    box->bottom = a.bottom;
    keep_off_border(box, *on.pixmap());
    box->seed_x = box->left;
    box->seed_y = box->top;
    box->code = picture_code;
    box->fallback_code = unknown_code;
    box->pixmap = on.pixmap();
    box->text_id = on.keep_text(BoxText{read, {}});
    if (list_append(&on.boxes, box) != 0) free_box(box);
}

// Scans the whole page for codes and places each.
void scan_page(Page& on) {
    const Pixmap& page = *on.pixmap();
    if (page.width <= 0 || page.height <= 0) return;
    ScanPlan plan;
    plan.area = {0, page.width - 1, 0, page.height - 1};
    const auto step_for = [](int across, int along) {
        const int64_t lines = std::max<int64_t>(page_lines, page_samples / along);
        return std::max<int>(min_page_step, static_cast<int>(across / lines));
    };
    plan.step = step_for(page.height, page.width);
    plan.column_step = step_for(page.width, page.height);
    // Lines far apart scan a large page, whose bars are many pixels wide:
    // one line each is enough there.
    if (std::min(plan.step, plan.column_step) >= thin_line_step) plan.thickness = 1;
    for (const FoundCode& code : scan_for_codes(grey_view_of(on.pixmap()), plan)) place_code(on, code);
}

}  // namespace

Status find_bar_codes(Page& on, const Options&) {
    const int page_width = on.pixmap()->width, page_height = on.pixmap()->height;
    std::vector<const Box*> candidates;
    try {
        candidates = bar_candidates(on);
    } catch (const std::bad_alloc&) {
        return Status::failure("out of memory for the bar candidates");
    }
    for_each_item<Box>(&on.boxes, [&](Box* s) {
        if (s->pixmap == nullptr || !is_bar_candidate(s, page_width, page_height)) return;
        const int bw = middle_ink_width(s, on.threshold);
        if (8 * bw >= height_of(s)) return;  // not a thin bar
        BarGroup g{s->left, s->right, s->top, s->bottom, s->top, s->bottom, s->top, s->bottom, 1,
                   bw, 12 * (s->right - s->left + 2)};
        grow_group(on, candidates, s, g);
        if (g.j >= min_bars) {
            merge_group(on, s, g);
            try {
                candidates = bar_candidates(on);
            } catch (const std::bad_alloc&) {
                candidates.clear();  // short of memory no further group grows; the page scan still reads codes
            }
        }
    });
    try {
        scan_page(on);
    } catch (const std::bad_alloc&) {
        // Short of memory the codes of the bar rows stand alone.
    }
    recount_boxes(on);
    return {};
}

std::optional<RowRead> decode_bar_row(std::span<const int> widths, int box_width) {
    const int64_t n = static_cast<int64_t>(widths.size() / 2);
    const int64_t w = box_width;
    if ((n - 1) % 3 == 0 && n >= 10 && w >= (11 * n - 11) / 3 + 2) {
        std::string text = decode_code128(widths);
        if (!text.empty()) return RowRead{std::move(text), Symbology::code128};
    }
    if (n % 2 == 0 && n > 7 && w >= (7 * n - 42) / 2 + 11 && ((n - 6) / 2) % 2 == 0) {
        std::string digits = decode_ean(widths);
        if (!digits.empty()) {
            const Symbology s = digits.size() == 13 ? Symbology::ean13 : digits.size() == 12 ? Symbology::upca
                                                                                             : Symbology::ean8;
            return RowRead{std::move(digits), s};
        }
    }
    if (n % 5 == 0 && n > 14) {
        std::string text = decode_code39(widths);
        if (!text.empty()) return RowRead{std::move(text), Symbology::code39};
    }
    return std::nullopt;
}

std::optional<BarcodeRead> read_bar_row(const Box* box) {
    try {
        const GreyView view = grey_view_of(box->pixmap);
        const int h = box->bottom - box->top + 1;
        ScanPlan plan;
        plan.area = {box->left, box->right, box->top, box->bottom};
        plan.step = std::max(1, h / rows_per_box);
        plan.thickness = std::min(3, plan.step);
        plan.columns = false;
        const std::vector<FoundCode> found = scan_for_codes(view, plan);
        // The code read on most lines.
        const FoundCode* best = nullptr;
        for (const FoundCode& f : found)
            if (f.read.right >= box->left && f.read.left <= box->right && (best == nullptr || f.votes > best->votes))
                best = &f;
        if (best == nullptr) return std::nullopt;
        return best->read;
    } catch (const std::bad_alloc&) {
        return std::nullopt;  // the box then shows nothing, as a row no decoder reads
    }
}
