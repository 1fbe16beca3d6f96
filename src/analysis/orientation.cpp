// Which way up the text stands. Along a text line, letters stand closer to
// their neighbours than to the letters of the next line, so the nearest
// neighbour of most letters tells whether lines run across the page or down
// it. Which end is up follows from the letters' outline against their line:
// in Latin print far more letters rise above the body of the line (capitals,
// digits, b d f h k l t) than hang below it (g j p q y), so neighbours along
// a line differ far more often at the top than at the bottom,
// and a page turned half round shows the reverse.
//
//   find_orientation   from box rectangles alone
//   set_upright        the pipeline's step: turns the image when needed
#include "analysis/orientation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "analysis/box_grid.h"
#include "analysis/joined_sets.h"
#include "core/box.h"
#include "core/list.h"
#include "core/median.h"

namespace {

// Letters: boxes no larger than this many median sizes, at least half the
// median size long and two pixels thick, take part; pictures, specks and
// marks do not. Boxes shorter than min_letter_pixels are no letters at any
// resolution worth reading, and the thousands of specks of a dithered
// photograph would otherwise set the median size and each be linked.
constexpr int max_letter_sizes = 4;
constexpr int min_letter_pixels = 6;
// A neighbour counts within this many median sizes of a letter.
constexpr int neighbour_reach_sizes = 3;
// Lines run down the page when letters whose nearest neighbour lies above or
// below outnumber those whose nearest lies beside them by this factor, and
// at least this many letters vote.
constexpr int turned_vote_factor = 2;
constexpr int min_votes = 20;
// A line of at least this many letters tells which way is up; two
// neighbours differ at the top (or bottom) when their tops lie more than a
// quarter of the line's median height apart.
constexpr int min_line_letters = 5;
constexpr int body_parts = 4;
// A way up wins with at least this many neighbours differing at the top,
// and half as many again as differ at the bottom, and ten more. Upright
// prose shows two to four times as many, a poor scan of a light face still
// 1.7 times; a page of capitals, digits or signs tells nothing, and a page
// that tells nothing stays as it is, even when its lines run down the page.
constexpr int min_outline_letters = 40;
constexpr int min_outline_lead = 10;

struct Letter {
    int left, top, right, bottom;
    int across_gap = INT32_MAX, down_gap = INT32_MAX;  // to the nearest letter beside / below
    int across = -1, down = -1;                        // that letter
};

// Finds every letter's nearest neighbour to the right (overlapping it in
// rows by half the smaller height) and below (overlapping in columns), with
// a grid of cells so that each letter looks only at those near it.
void link_neighbours(std::vector<Letter>& letters, int size) {
    const int reach = neighbour_reach_sizes * size;
    std::vector<Rect> rects;
    rects.reserve(letters.size());
    for (const Letter& l : letters) rects.push_back(Rect{l.left, l.top, l.right, l.bottom});
    const BoxGrid grid(rects, reach);
    for (size_t i = 0; i < letters.size(); ++i) {
        Letter& l = letters[i];
        grid.near(Rect{l.left - reach, l.top - reach, l.right + reach, l.bottom + reach}, [&](int j) {
            if (static_cast<size_t>(j) == i) return;
            const Letter& o = letters[static_cast<size_t>(j)];
            const int rows_shared = std::min(l.bottom, o.bottom) - std::max(l.top, o.top) + 1;
            const int columns_shared = std::min(l.right, o.right) - std::max(l.left, o.left) + 1;
            const int lower_height = std::min(l.bottom - l.top, o.bottom - o.top) + 1;
            const int narrower = std::min(l.right - l.left, o.right - o.left) + 1;
            if (o.left > l.right && 2 * rows_shared >= lower_height && o.left - l.right < l.across_gap &&
                o.left - l.right <= reach) {
                l.across_gap = o.left - l.right;
                l.across = j;
            }
            if (o.top > l.bottom && 2 * columns_shared >= narrower && o.top - l.bottom < l.down_gap &&
                o.top - l.bottom <= reach) {
                l.down_gap = o.top - l.bottom;
                l.down = j;
            }
        });
    }
}

// Neighbours differing at the top (`rising`) and at the bottom (`hanging`),
// over the lines that the links make. A line runs across when `across`, else
// down the page, whose letters then rise to the left when it reads upwards.
struct Outline {
    int rising = 0, hanging = 0;
};
Outline line_outlines(const std::vector<Letter>& letters, bool across) {
    const int n = static_cast<int>(letters.size());
    JoinedSets lines_of(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Letter& l = letters[static_cast<size_t>(i)];
        const int next = across ? l.across : l.down;
        // A link joins a line only where it is the letter's nearest neighbour
        // that way, and nearer than its neighbour the other way.
        if (next < 0 || (across ? l.across_gap >= l.down_gap : l.down_gap >= l.across_gap)) continue;
        lines_of.join(i, next);
    }
    std::vector<std::vector<int>> lines(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) lines[static_cast<size_t>(lines_of.root(i))].push_back(i);

    // Neighbours along a line are compared: their tops differ where one
    // rises above the body and the other does not, their bottoms where one
    // hangs below it. Comparing neighbours needs no estimate of the body,
    // which a skewed line, or a poor scan breaking its letters, would blur.
    Outline outline;
    std::vector<int> heights;
    for (std::vector<int>& line : lines) {
        if (static_cast<int>(line.size()) < min_line_letters) continue;
        std::sort(line.begin(), line.end(), [&](int a, int b) {
            const Letter& p = letters[static_cast<size_t>(a)];
            const Letter& q = letters[static_cast<size_t>(b)];
            return across ? p.left < q.left : p.top < q.top;
        });
        // Across: tops and bottoms; down: left and right columns.
        const auto low = [&](int i) {
            const Letter& l = letters[static_cast<size_t>(i)];
            return across ? l.top : l.left;
        };
        const auto high = [&](int i) {
            const Letter& l = letters[static_cast<size_t>(i)];
            return across ? l.bottom : l.right;
        };
        heights.clear();
        for (const int i : line) heights.push_back(high(i) - low(i) + 1);
        const int body = upper_median(heights);
        const int margin = std::max(1, body / body_parts);
        // Marks much smaller than the body (dots, commas, accents, quotes)
        // tell nothing here: their places differ from face to face.
        const auto mark = [&](int i) { return 2 * (high(i) - low(i) + 1) < body; };
        for (size_t k = 0; k + 1 < line.size(); ++k) {
            const int a = line[k], b = line[k + 1];
            if (mark(a) || mark(b)) continue;
            if (std::abs(low(a) - low(b)) > margin) ++outline.rising;
            if (std::abs(high(a) - high(b)) > margin) ++outline.hanging;
        }
    }
    return outline;
}

}  // namespace

int find_orientation(const std::vector<BoxRect>& boxes) {
    std::vector<int> heights, widths;
    for (const BoxRect& b : boxes) {
        if (std::max(b.bottom - b.top, b.right - b.left) + 1 < min_letter_pixels) continue;
        heights.push_back(b.bottom - b.top + 1);
        widths.push_back(b.right - b.left + 1);
    }
    const int size = std::max({upper_median(heights), upper_median(widths), 1});
    std::vector<Letter> letters;
    for (const BoxRect& b : boxes) {
        const int w = b.right - b.left + 1, h = b.bottom - b.top + 1;
        const int longer = std::max(w, h);
        if (longer > max_letter_sizes * size || longer < std::max(min_letter_pixels, size / 2) || std::min(w, h) < 2 ||
            b.left < 0 || b.top < 0)
            continue;
        letters.push_back(Letter{b.left, b.top, b.right, b.bottom});
    }
    link_neighbours(letters, size);

    int beside = 0, above_below = 0;
    for (const Letter& l : letters) {
        if (l.across_gap < l.down_gap) ++beside;
        if (l.down_gap < l.across_gap) ++above_below;
    }
    const bool down = above_below >= min_votes && above_below > turned_vote_factor * beside;
    const Outline o = line_outlines(letters, !down);
    // One way must clearly win: the more letters rise (or hang), the surer.
    const auto clearly = [](int more, int fewer) {
        return more >= min_outline_letters && 2 * more >= 3 * fewer + 2 * min_outline_lead;
    };
    if (down) return clearly(o.rising, o.hanging) ? 90 : clearly(o.hanging, o.rising) ? 270 : 0;
    return clearly(o.hanging, o.rising) ? 180 : 0;
}

Status set_upright(Page& page, const Options&) {
    std::vector<BoxRect> rects;
    rects.reserve(static_cast<size_t>(page.boxes.size));
    for (Node* n = page.boxes.first; n != nullptr; n = n->next) {
        const Box* b = static_cast<const Box*>(n->data);
        if (b->code != picture_code) rects.push_back(BoxRect{b->left, b->top, b->right, b->bottom});
    }
    const int orientation = find_orientation(rects);
    if (orientation == 0) return {};

    // The upright image, its claim marks cleared.
    const Pixmap* p = page.pixmap();
    const bool sideways = orientation == 90 || orientation == 270;
    const int w = sideways ? p->height : p->width, h = sideways ? p->width : p->height;
    std::vector<uint8_t> upright;
    try {
        upright.resize(static_cast<size_t>(w) * h);
    } catch (const std::bad_alloc&) {
        return Status::failure("out of memory for the upright page");
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const PagePoint at = upright_to_image({x, y}, orientation, w, h);
            upright[static_cast<size_t>(y) * w + x] = p->data[static_cast<size_t>(at.y) * p->width + at.x] & 0xF8;
        }
    page.image.pixels = std::move(upright);
    page.image.pixmap = Pixmap{page.image.pixels.data(), w, h, 1};
    page.orientation = orientation;
    list_free(&page.boxes, free_box);
    list_init(&page.boxes);
    page.stats = PageStats{};
    return {};
}
