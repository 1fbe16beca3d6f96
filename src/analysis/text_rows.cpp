// Rows of text and crowds of other boxes. Letters of a line stand side by
// side, level at the base line (or at the top, where one of them hangs
// below), of like height and no further apart than a word space; a row of
// three such letters is text. The specks of a photograph and the strokes of
// a drawing seldom line up so, and where many of them crowd together they
// make a picture.
//
//   row_letters     which boxes stand in rows of text, and how many letters each row holds
//   picture_zones   where the others crowd into pictures
#include "analysis/text_rows.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "analysis/box_grid.h"
#include "analysis/joined_sets.h"
#include "core/pixels.h"
#include "shape/primitives.h"

namespace {

constexpr int min_row_letters = 3;
// A row of text holds at most three other boxes (dots, accents, commas) for
// every four letters.
constexpr int max_strangers_per_4_letters = 3;
// Letters of one row: the taller at most this many times the lower, level
// within a fifth of the taller's height (or two pixels).
constexpr int max_height_ratio = 4;
// Letters of a row stand at most twice their height apart: a word space of
// a wide or fixed-pitch face is wider than its lower letters are high.
constexpr int word_space_heights = 2;
constexpr int level_parts = 5;
// A group of boxes outside rows of text is a picture by itself from this
// many boxes on.
constexpr int min_zone_boxes = 12;
constexpr int min_zone_height_parts = 5;  // ... and stands at least 5/2 mean character heights tall
// A picture takes in the boxes outside rows of text within this many mean
// character heights, in at most this many rounds.
constexpr int picture_grow_heights = 3;
constexpr int max_grow_passes = 8;

// A letter: at least half a mean character high, and inked over at least
// this share of its rectangle (a thin stroke of a drawing is not).
constexpr int min_letter_ink_percent = 12;
bool is_letter(const Box* b, int avg_height, const Pixmap* page, int threshold) {
    const int h = b->bottom - b->top + 1;
    if (2 * h < avg_height) return false;
    // Every other row tells the share well enough.
    const int x0 = std::max(b->left, 0), x1 = std::min(b->right, page->width - 1);
    const int y0 = std::max(b->top, 0), y1 = std::min(b->bottom, page->height - 1);
    if (x1 < x0 || y1 < y0) return false;
    const int64_t area = int64_t{(y1 - y0) / 2 + 1} * (x1 - x0 + 1);
    const int64_t ink = count_ink(page, Rect{x0, y0, x1, y1}, threshold, 2);
    return ink * 100 >= min_letter_ink_percent * area;
}

Rect rect_of(const Box* b) { return Rect{b->left, b->top, b->right, b->bottom}; }

// Whether b, right of a, continues a's row.
bool continues_row(const Box* a, const Box* b) {
    const int ha = a->bottom - a->top + 1, hb = b->bottom - b->top + 1;
    const int taller = std::max(ha, hb), lower = std::min(ha, hb);
    if (taller > max_height_ratio * lower) return false;
    const int shared = std::min(a->bottom, b->bottom) - std::max(a->top, b->top) + 1;
    if (2 * shared < lower) return false;
    const int level = std::max(2, taller / level_parts);
    return std::abs(a->bottom - b->bottom) <= level || std::abs(a->top - b->top) <= level;
}

}  // namespace

std::vector<int> row_letters(const std::vector<const Box*>& boxes, int avg_height, const Pixmap* page, int threshold) {
    const int n = static_cast<int>(boxes.size());
    std::vector<Rect> rects;
    rects.reserve(boxes.size());
    std::vector<int> heights;
    for (const Box* b : boxes) {
        rects.push_back(rect_of(b));
        heights.push_back(b->bottom - b->top + 1);
    }
    std::vector<int> in_rows(boxes.size(), 0);
    if (n == 0) return in_rows;
    std::nth_element(heights.begin(), heights.begin() + n / 2, heights.end());
    const BoxGrid grid(rects, 2 * std::max(heights[static_cast<size_t>(n / 2)], 1));

    JoinedSets rows_of(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Box* a = boxes[static_cast<size_t>(i)];
        const int ha = a->bottom - a->top + 1;
        int nearest = -1, nearest_gap = 0;
        grid.near(Rect{a->right, a->top, a->right + word_space_heights * max_height_ratio * ha, a->bottom}, [&](int j) {
            const Box* b = boxes[static_cast<size_t>(j)];
            if (j == i || b->left <= a->left) return;
            const int gap = b->left - a->right - 1;
            const int reach = word_space_heights * std::max(ha, b->bottom - b->top + 1);
            const int kerning = -std::min(a->right - a->left + 1, b->right - b->left + 1) / 4;
            if (gap < kerning || gap > reach || !continues_row(a, b)) return;
            if (nearest < 0 || gap < nearest_gap) {
                nearest = j;
                nearest_gap = gap;
            }
        });
        if (nearest >= 0) rows_of.join(i, nearest);
    }
    // A row counts its letters (boxes at least half a mean character high),
    // and the other boxes whose centres lie inside its rectangle: a row of
    // text stands in white, with at most an accent, a dot or a comma among
    // its letters, while specks that line up by chance stand among others.
    std::vector<int> letters(static_cast<size_t>(n), 0), strangers(static_cast<size_t>(n), 0);
    std::vector<Rect> row_rects(static_cast<size_t>(n), Rect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN});
    for (int i = 0; i < n; ++i) {
        const Box* b = boxes[static_cast<size_t>(i)];
        const size_t r = static_cast<size_t>(rows_of.root(i));
        if (is_letter(b, avg_height, page, threshold)) ++letters[r];
        Rect& rr = row_rects[r];
        rr = united(rr, rect_of(b));
    }
    std::vector<int> rows;
    std::vector<Rect> rects_of_rows;
    for (int i = 0; i < n; ++i)
        if (rows_of.root(i) == i && letters[static_cast<size_t>(i)] >= min_row_letters) {
            rows.push_back(i);
            rects_of_rows.push_back(row_rects[static_cast<size_t>(i)]);
        }
    const BoxGrid row_grid(rects_of_rows, 4 * std::max(heights[static_cast<size_t>(n / 2)], 1));
    for (int i = 0; i < n; ++i) {
        const Box* b = boxes[static_cast<size_t>(i)];
        // A box inside another (the dot in a slashed zero, a counter's speck)
        // belongs to that letter.
        bool inner = false;
        grid.near(rects[static_cast<size_t>(i)], [&](int j) {
            const Box* o = boxes[static_cast<size_t>(j)];
            if (j != i && o->left <= b->left && o->right >= b->right && o->top <= b->top && o->bottom >= b->bottom &&
                (o->right - o->left) * (o->bottom - o->top) > (b->right - b->left) * (b->bottom - b->top))
                inner = true;
        });
        if (inner) continue;
        const int cx = (b->left + b->right) / 2, cy = (b->top + b->bottom) / 2;
        const int own = rows_of.root(i);
        int last = -1;
        row_grid.near(Rect{cx, cy, cx, cy}, [&](int k) {
            const int r = rows[static_cast<size_t>(k)];
            const Rect& rr = rects_of_rows[static_cast<size_t>(k)];
            if (r == own || k == last || cx < rr.x0 || cx > rr.x1 || cy < rr.y0 || cy > rr.y1) return;
            last = k;
            ++strangers[static_cast<size_t>(r)];
        });
    }
    for (int i = 0; i < n; ++i) {
        const size_t r = static_cast<size_t>(rows_of.root(i));
        const bool text = letters[r] >= min_row_letters && max_strangers_per_4_letters * letters[r] >= 4 * strangers[r];
        in_rows[static_cast<size_t>(i)] = text ? letters[r] : 0;
    }
    return in_rows;
}

std::vector<Rect> picture_zones(const std::vector<const Box*>& boxes, const std::vector<int>& row_letters,
                                const std::vector<Rect>& pictures, int avg_height) {
    const auto strong = [&](size_t i) { return row_letters[i] >= long_row_letters; };
    // Boxes near a long row, and boxes of one crowd, lie within a character height.
    const int reach = std::max(1, avg_height);
    // The places: the pictures first, then the boxes outside long rows of
    // text, but for those within a character height of one (its dots,
    // commas and odd letters).
    std::vector<Rect> rects;
    rects.reserve(boxes.size());
    for (const Box* b : boxes) rects.push_back(rect_of(b));
    const BoxGrid by_box(rects, std::max(4 * avg_height, 8));
    std::vector<Rect> places = pictures;
    std::vector<bool> place_in_row(pictures.size(), false);
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (strong(i)) continue;
        const Rect wide = widened(rects[i], reach);
        bool by_row = false;
        by_box.near(wide, [&](int j) {
            if (strong(static_cast<size_t>(j)) && overlaps(rects[static_cast<size_t>(j)], wide)) by_row = true;
        });
        if (!by_row) {
            places.push_back(rects[i]);
            place_in_row.push_back(row_letters[i] > 0);
        }
    }
    const int n = static_cast<int>(places.size());
    const BoxGrid grid(places, std::max(4 * avg_height, 8));
    JoinedSets crowds(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Rect wide = widened(places[static_cast<size_t>(i)], reach);
        grid.near(wide, [&](int j) {
            if (j > i && overlaps(places[static_cast<size_t>(j)], wide)) crowds.join(i, j);
        });
    }
    std::vector<Rect> bounds(static_cast<size_t>(n), Rect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN});
    std::vector<int> count(static_cast<size_t>(n), 0), in_row_count(static_cast<size_t>(n), 0);
    std::vector<bool> holds_picture(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        const size_t r = static_cast<size_t>(crowds.root(i));
        bounds[r] = united(bounds[r], places[static_cast<size_t>(i)]);
        ++count[r];
        if (place_in_row[static_cast<size_t>(i)]) ++in_row_count[r];
        if (static_cast<size_t>(i) < pictures.size()) holds_picture[r] = true;
    }
    std::vector<Rect> zones;
    std::vector<bool> in_zone(static_cast<size_t>(n), false);
    std::vector<bool> zone_root(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        const size_t r = static_cast<size_t>(i);
        if (crowds.root(i) != i) continue;
        // Short rows of text that crowd together are text, not a picture,
        // and a picture stands taller than a line.
        const bool picture_sized = bounds[r].y1 - bounds[r].y0 + 1 >= min_zone_height_parts * avg_height / 2;
        if (holds_picture[r] || (count[r] >= min_zone_boxes && 2 * in_row_count[r] < count[r] && picture_sized)) {
            zones.push_back(bounds[r]);
            zone_root[r] = true;
        }
    }
    for (int i = 0; i < n; ++i) in_zone[static_cast<size_t>(i)] = zone_root[static_cast<size_t>(crowds.root(i))];

    // A picture's scattered strokes and dots, further apart than a crowd's,
    // still belong to it within a few character heights; those outside rows
    // of text join the picture they lie near, which grows with them.
    const int grow_reach = picture_grow_heights * std::max(avg_height, 1);
    for (int pass = 0; pass < max_grow_passes && !zones.empty(); ++pass) {
        bool grew = false;
        const BoxGrid by_zone(zones, std::max(4 * avg_height, 8));
        for (int i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(i);
            if (in_zone[k] || place_in_row[k]) continue;
            const Rect wide = widened(places[k], grow_reach);
            by_zone.near(wide, [&](int z) {
                Rect& b = zones[static_cast<size_t>(z)];
                if (in_zone[k] || !overlaps(b, wide)) return;
                b = united(b, places[k]);
                in_zone[k] = true;
                grew = true;
            });
        }
        if (!grew) break;
    }
    return zones;
}
