// Pictures and frames. A box far larger than the mean box is a picture unless
// at least four more boxes of like height stand level with it (a headline).
// A picture that touches the page border or covers most of the page and has
// many boxes at its corners is a frame around the text and is deleted; every
// other picture swallows the odd-sized boxes overlapping it.
#include "analysis/pictures.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "analysis/box_grid.h"
#include "analysis/joined_sets.h"
#include "analysis/text_rows.h"
#include "core/pixels.h"

namespace {

int box_width(const Box* b) { return b->right - b->left + 1; }
int box_height(const Box* b) { return b->bottom - b->top + 1; }
bool is_picture(const Box* b) { return b->code == picture_code; }
bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Boxes level with p and of like height (p itself included); by_top holds
// the page's boxes in the order of their top rows.
int count_row_mates(const std::vector<const Box*>& by_top, const Box* p) {
    const int h = p->bottom - p->top;
    const int l = (h + 1) / 2;
    int count = 0;
    const auto first = std::lower_bound(by_top.begin(), by_top.end(), int64_t{p->top} - l,
                                        [](const Box* b, int64_t top) { return b->top < top; });
    for (auto it = first; it != by_top.end() && (*it)->top <= int64_t{p->top} + l; ++it) {
        const Box* f = *it;
        if (is_picture(f)) continue;
        const int fh = f->bottom - f->top;
        if (within(f->top, p->top - l, p->top + l) && within(f->bottom, p->bottom - l, p->bottom + l) && fh <= 2 * h &&
            2 * fh >= h)
            ++count;
    }
    return count;
}

bool is_frame(List* boxes, const Box* s, const Pixmap* page) {
    if (!is_picture(s)) return false;
    const bool on_border = s->left == 0 || s->top == 0 || s->right == page->width - 1 || s->bottom == page->height - 1;
    const bool covers_page = box_width(s) > page->width / 2 && box_height(s) > page->height / 2;
    if (!on_border && !covers_page) return false;
    int touching = 0;
    for (Node* n = boxes->first; n != nullptr; n = n->next) {
        const auto* p = static_cast<const Box*>(n->data);
        if (p != s && corner_touches(p, s)) ++touching;
    }
    return touching > 8;
}

// The first box that picture p swallows: one of odd size, or lying inside p,
// with a corner on p or p with a corner on it.
Box* find_absorbed(List* boxes, const Box* p, int avg_width, int avg_height) {
    for (Node* n = boxes->first; n != nullptr; n = n->next) {
        auto* q = static_cast<Box*>(n->data);
        if (q == p || q->text_id != 0 || (q->code != unknown_code && q->code != picture_code)) continue;
        if (!corner_touches(q, p) && !corner_touches(p, q)) continue;
        const int w = box_width(q), h = box_height(q);
        if (w > 2 * avg_width || w < avg_width / 2 || h > 2 * avg_height || h < avg_height / 2 || lies_within(q, p))
            return q;
    }
    return nullptr;
}

// A rule: no thicker than a stroke, and a few character heights long when
// it is a picture, many more when it is not (where boxes beside it made it
// look like a row of text): a dash or a run of underscores stays.
constexpr int rule_thickness_parts = 3;  // at most a third of a mean character's height (or width)
constexpr int min_rule_heights = 3, min_unmarked_rule_heights = 12;
bool is_rule(const Box* b, int avg_width, int avg_height) {
    const int w = box_width(b), h = box_height(b);
    const int length = is_picture(b) ? min_rule_heights : min_unmarked_rule_heights;
    return (h <= std::max(4, avg_height / rule_thickness_parts) && w >= length * avg_width) ||
           (w <= std::max(4, avg_width / rule_thickness_parts) && h >= length * avg_height);
}

// Ink of a frame lies along its sides only: inside a margin from its
// sides, the box holds no ink of its own, only the boxes it encloses. The
// inside is looked at on a lattice of at most frame_samples points a side.
constexpr int max_frame_ink_per_mille = 10;
constexpr int frame_samples = 128;
bool is_frame_around(const Page& page, const Box* s, const std::vector<const Box*>& inside, int avg_height) {
    if (inside.empty()) return false;
    const int margin = std::max(4, avg_height / 2);
    const int x0 = s->left + margin, x1 = s->right - margin, y0 = s->top + margin, y1 = s->bottom - margin;
    if (x1 < x0 || y1 < y0) return false;
    const int step = std::max(1, std::max(x1 - x0 + 1, y1 - y0 + 1) / frame_samples);
    const int columns = (x1 - x0) / step + 1, rows = (y1 - y0) / step + 1;
    std::vector<uint8_t> covered(static_cast<size_t>(columns) * rows, 0);
    // The lattice points inside the enclosed boxes.
    const auto first_at_or_after = [&](int v, int origin) { return v <= origin ? 0 : (v - origin + step - 1) / step; };
    for (const Box* q : inside) {
        const int c0 = first_at_or_after(q->left, x0), c1 = std::min(columns - 1, (q->right - x0) / step);
        const int r0 = first_at_or_after(q->top, y0), r1 = std::min(rows - 1, (q->bottom - y0) / step);
        if (q->right < x0 || q->bottom < y0) continue;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) covered[static_cast<size_t>(r) * columns + c] = 1;
    }
    const Pixmap* p = page.pixmap();
    int64_t own_ink = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (covered[static_cast<size_t>(r) * columns + c] == 0 &&
                get_pixel(p, x0 + c * step, y0 + r * step) < page.threshold)
                ++own_ink;
    return own_ink * 1000 < int64_t{max_frame_ink_per_mille} * static_cast<int64_t>(covered.size());
}

// Joins the rectangles that overlap, until none do.
void join_overlapping(std::vector<Rect>& rects, int cell) {
    for (bool joined = true; joined && rects.size() > 1;) {
        joined = false;
        const BoxGrid grid(rects, cell);
        JoinedSets sets(rects.size());
        for (size_t i = 0; i < rects.size(); ++i)
            grid.near(rects[i], [&](int j) {
                if (static_cast<size_t>(j) <= i || !overlaps(rects[i], rects[static_cast<size_t>(j)])) return;
                if (sets.root(static_cast<int>(i)) == sets.root(j)) return;
                sets.join(static_cast<int>(i), j);
                joined = true;
            });
        if (!joined) break;
        std::vector<Rect> united_rects;
        std::vector<int> slot(rects.size(), -1);
        for (size_t i = 0; i < rects.size(); ++i) {
            const size_t r = static_cast<size_t>(sets.root(static_cast<int>(i)));
            if (slot[r] < 0) {
                slot[r] = static_cast<int>(united_rects.size());
                united_rects.push_back(rects[i]);
            }
            Rect& u = united_rects[static_cast<size_t>(slot[r])];
            u = united(u, rects[i]);
        }
        rects = std::move(united_rects);
    }
}

// A side box holds at least this many letters in long rows of text.
constexpr int min_side_box_letters = 30;

// Inside a picture, rows of text are taken for specks that lined up by
// chance when the boxes outside rows are at least this many times as many.
constexpr int chance_rows_factor = 2;

}  // namespace

int corner_touches(const Box* p, const Box* s) {
    const bool column = within(p->left, s->left - 1, s->right + 1) || within(p->right, s->left - 1, s->right + 1);
    const bool row = within(p->top, s->top - 1, s->bottom + 1) || within(p->bottom, s->top - 1, s->bottom + 1);
    return column && row ? 1 : 0;
}

int lies_within(const Box* p, const Box* s) {
    return p->left >= s->left - 1 && p->right <= s->right + 1 && p->top >= s->top - 1 && p->bottom <= s->bottom + 1
               ? 1
               : 0;
}

Status classify_pictures(Page& page, const Options&) {
    PageStats& stats = page.stats;
    if (stats.box_count == 0) return {};
    const int aw = stats.sum_width / stats.box_count;
    const int ah = stats.sum_height / stats.box_count;
    stats.avg_width = aw;
    stats.avg_height = ah;

    List* boxes = &page.boxes;
    // The row mates of a large box are looked for among the boxes whose top
    // lies near its own, not over the whole page.
    std::vector<const Box*> by_top;
    by_top.reserve(static_cast<size_t>(boxes->size));
    for (Node* n = boxes->first; n != nullptr; n = n->next) by_top.push_back(static_cast<const Box*>(n->data));
    std::stable_sort(by_top.begin(), by_top.end(), [](const Box* a, const Box* b) { return a->top < b->top; });
    for (Node* n = boxes->first; n != nullptr; n = n->next) {
        auto* p = static_cast<Box*>(n->data);
        if (is_picture(p)) continue;
        if (int64_t{box_width(p)} > 4 * int64_t{aw} || int64_t{box_height(p)} > 4 * int64_t{ah}) {
            if (count_row_mates(by_top, p) <= 4) p->code = picture_code;
        }
    }

    // The averages from here on describe character-like boxes only.
    stats.box_count = 0;
    stats.sum_width = 0;
    stats.sum_height = 0;
    for (Node* n = boxes->first; n != nullptr; n = n->next) {
        const auto* b = static_cast<const Box*>(n->data);
        if (is_picture(b)) continue;
        const int64_t w = box_width(b), h = box_height(b);
        const bool character_sized =
            int64_t{aw} * ah <= 0 || ((w <= 4 * int64_t{aw} || h <= 4 * int64_t{ah}) && 4 * h >= ah && h >= 3);
        if (!character_sized || (w < 4 && h < 6)) continue;
        stats.box_count += 1;
        stats.sum_width += static_cast<int>(w);
        stats.sum_height += static_cast<int>(h);
    }
    if (stats.box_count > 0) {
        stats.avg_height = stats.sum_height / stats.box_count;
        stats.avg_width = stats.sum_width / stats.box_count;
    }
    return {};
}

Status absorb_pictures(Page& page, const Options&) {
    List* boxes = &page.boxes;

    // Frames: after each deletion the scan starts again from the first box.
    bool deleted = true;
    while (deleted) {
        deleted = false;
        for (Node* n = boxes->first; n != nullptr; n = n->next) {
            auto* s = static_cast<Box*>(n->data);
            if (!is_frame(boxes, s, page.pixmap())) continue;
            list_remove(boxes, s);
            free_box(s);  // its pixels stay on the page
            deleted = true;
            break;
        }
    }

    for_each_item<Box>(boxes, [&](Box* p) {
        if (!is_picture(p) || p->text_id != 0) return;
        while (Box* q = find_absorbed(boxes, p, page.stats.avg_width, page.stats.avg_height)) {
            p->left = std::min(p->left, q->left);
            p->right = std::max(p->right, q->right);
            p->top = std::min(p->top, q->top);
            p->bottom = std::max(p->bottom, q->bottom);
            list_remove(boxes, q);
            free_box(q);
        }
    });
    return {};
}

Status set_pictures_apart(Page& page, const Options&) {
    List* boxes = &page.boxes;
    const int aw = page.stats.avg_width, ah = page.stats.avg_height;
    const auto is_plain_picture = [](const Box* b) { return is_picture(b) && b->text_id == 0; };

    // Rules go: their pixels stay on the page, their boxes leave.
    std::vector<Box*> set_aside;
    for_each_item<Box>(boxes, [&](Box* b) {
        if (b->text_id == 0 && is_rule(b, aw, ah)) set_aside.push_back(b);
    });
    for (Box* s : set_aside) {
        list_remove(boxes, s);
        free_box(s);
    }
    set_aside.clear();

    // Which boxes stand in rows of text.
    std::vector<const Box*> all, others;
    std::vector<Rect> rects;
    std::vector<int> other_of;  // each box's place among the others, -1 for pictures and bar codes
    for_each_item<Box>(boxes, [&](Box* b) {
        const bool other = !is_picture(b) && b->text_id == 0;
        other_of.push_back(other ? static_cast<int>(others.size()) : -1);
        if (other) others.push_back(b);
        all.push_back(b);
        rects.push_back(Rect{b->left, b->top, b->right, b->bottom});
    });
    const std::vector<int> in_rows = row_letters(others, ah, page.pixmap(), page.threshold);

    // A frame goes too when it holds text (a side box: a few lines, not the
    // odd row of a drawing's hatching); a frame round nothing but a drawing
    // is the drawing's, a picture.
    const BoxGrid grid(rects, 4 * std::max(ah, 2));
    std::vector<const Box*> inside;
    std::vector<size_t> seen(all.size(), 0);  // the picture (counted from 1) that last met each box
    size_t picture = 0;
    for (const Box* s : all) {
        if (!is_plain_picture(s)) continue;
        ++picture;
        inside.clear();
        int text_letters = 0;
        grid.near(Rect{s->left, s->top, s->right, s->bottom}, [&](int k) {
            const Box* q = all[static_cast<size_t>(k)];
            if (seen[static_cast<size_t>(k)] == picture || q == s || !lies_within(q, s)) return;
            seen[static_cast<size_t>(k)] = picture;
            inside.push_back(q);
            const int o = other_of[static_cast<size_t>(k)];
            if (o >= 0 && in_rows[static_cast<size_t>(o)] >= long_row_letters) ++text_letters;
        });
        const bool holds_text = text_letters >= min_side_box_letters;
        if (holds_text && is_frame_around(page, s, inside, ah)) set_aside.push_back(const_cast<Box*>(s));
    }
    for (Box* s : set_aside) {
        list_remove(boxes, s);
        free_box(s);
    }

    // The pictures, and the places where boxes outside rows of text crowd
    // together, become the page's pictures; overlapping ones are joined.
    std::vector<Rect> pictures;
    for_each_item<Box>(boxes, [&](Box* b) {
        if (is_plain_picture(b)) pictures.push_back(Rect{b->left, b->top, b->right, b->bottom});
    });
    std::vector<Rect> zones = picture_zones(others, in_rows, pictures, ah);
    join_overlapping(zones, 4 * std::max(ah, 2));

    // The picture boxes leave, the pictures become blocks.
    std::vector<Box*> taken;
    for_each_item<Box>(boxes, [&](Box* b) {
        if (is_plain_picture(b)) taken.push_back(b);
    });
    // A picture takes in the boxes inside it but for long rows of text; where
    // the others outnumber those in long rows, even these are the
    // picture's: specks that lined up by chance.
    const auto lies_in = [](const Box* b, const Rect& z) {
        return b->left >= z.x0 - 1 && b->right <= z.x1 + 1 && b->top >= z.y0 - 1 && b->bottom <= z.y1 + 1;
    };
    std::vector<int> in_rows_inside(zones.size(), 0), others_inside(zones.size(), 0);
    std::vector<int> zone_of(others.size(), -1);
    const BoxGrid zone_grid(zones, 4 * std::max(ah, 2));
    for (size_t i = 0; i < others.size(); ++i) {
        const Box* b = others[i];
        zone_grid.near(Rect{b->left, b->top, b->left, b->top}, [&](int z) {
            if (zone_of[i] >= 0 || !lies_in(b, zones[static_cast<size_t>(z)])) return;
            zone_of[i] = z;
            ++(in_rows[i] >= long_row_letters ? in_rows_inside : others_inside)[static_cast<size_t>(z)];
        });
    }
    for (size_t i = 0; i < others.size(); ++i) {
        const int z = zone_of[i];
        if (z < 0) continue;
        const bool rows_by_chance =
            others_inside[static_cast<size_t>(z)] >= chance_rows_factor * in_rows_inside[static_cast<size_t>(z)];
        if (in_rows[i] < long_row_letters || rows_by_chance) taken.push_back(const_cast<Box*>(others[i]));
    }
    for (Box* b : taken) {
        list_remove(boxes, b);
        free_box(b);
    }
    for (const Rect& z : zones) {
        PageBlock block;
        block.kind = BlockKind::picture;
        block.left = z.x0;
        block.top = z.y0;
        block.right = z.x1;
        block.bottom = z.y1;
        page.blocks.push_back(block);
    }
    return {};
}
