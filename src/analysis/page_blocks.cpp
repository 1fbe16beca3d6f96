// Cutting a page into blocks read one after the other. The text boxes are
// deskewed, then a region is cut recursively: first along the widest
// vertical gap (a gutter) that runs through the whole region between two
// sides wide enough to be columns, else along the tallest horizontal gap that
// is clearly taller than the gaps between its rows; a region with neither is
// a block. Columns are read left to right, stacked parts top to bottom, and
// stacked parts that were not cut further are joined again, so that a column
// under a headline keeps its lines together. Only boxes tall or wide enough
// to be letters take part in the gap search; the others (dots, commas,
// specks) go with the side their centre lies on.
//
//   find_page_blocks   the pipeline's use: blocks, their lines, page.blocks
//   cut_into_blocks    the cut alone, for tests
#include "analysis/page_blocks.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "analysis/lines.h"
#include "core/box.h"
#include "core/median.h"

namespace {

// A gutter is at least this many mean character heights wide, wider than
// the widest word space of justified text. In a region of few rows, where
// word spaces can line up by chance, it must be wider still.
constexpr double gutter_heights = 1.2;
constexpr double few_rows_gutter_heights = 2.0;
constexpr int few_rows = 3;  // rows of 1.5 mean heights
constexpr int min_column_rows = 2;
// Each column spans at least this many mean heights: narrower runs of text
// are table columns or margin notes, read across with their rows.
constexpr int min_column_heights = 8;
// A column is at least this many times as wide as the widest gutter.
constexpr int column_per_gutter = 3;
// A horizontal cut needs a gap at least this many mean heights tall, and
// twice the median of the region's other gaps between rows of boxes.
constexpr double min_cut_heights = 1.0;
constexpr int max_cut_depth = 48;  // bounds the recursion on pathological pages
// A part of at most this many rows set off by a wide gap at the top or the
// bottom of a region is cut off first: a running head, headline or footer.
constexpr size_t edge_rows = 2;
constexpr int edge_parts = 4;  // ... and at most a quarter of the region's height

struct Element {
    int x0, y0, x1, y1;  // deskewed rectangle
    bool significant;    // takes part in the gap search
};

// A gap between the intervals lo .. hi of the elements along one axis.
struct Gap {
    int lo = 0, hi = -1;    // the free rows or columns
    bool vertical = false;  // a gap between columns
    int size() const { return hi - lo + 1; }
};

// The free gaps between the intervals [a, b] (sorted by a), inside their span.
std::vector<Gap> gaps_between(std::vector<std::pair<int, int>>& intervals) {
    std::sort(intervals.begin(), intervals.end());
    std::vector<Gap> gaps;
    if (intervals.empty()) return gaps;
    int reach = intervals.front().second;
    for (const auto& [a, b] : intervals) {
        if (a > reach + 1) gaps.push_back(Gap{reach + 1, a - 1});
        reach = std::max(reach, b);
    }
    return gaps;
}

class Cutter {
public:
    Cutter(const std::vector<Element>& elements, int avg_height)
        : elements_(elements), avg_height_(std::max(avg_height, 1)) {}

    // The blocks of the members, in reading order.
    std::vector<std::vector<int>> cut(std::vector<int> members) const {
        std::vector<std::vector<int>> out;
        cut(std::move(members), 0, out);
        return out;
    }

private:
    // Cuts the members into blocks appended to out; true when they stayed one block.
    bool cut(std::vector<int> members, int depth, std::vector<std::vector<int>>& out) const {
        if (depth < max_cut_depth) {
            const RowGaps rows = row_gaps(members);
            // A running head, a headline or a footer set off from the rest is
            // read before (or after) the columns it spans.
            Gap g = rows.edge_gap();
            if (g.size() == 0) g = gutter(members);
            if (g.size() > 0 && g.vertical) {
                const int middle = (g.lo + g.hi) / 2;
                auto [left, right] = split(members, middle, true);
                cut(std::move(left), depth + 1, out);
                cut(std::move(right), depth + 1, out);
                return false;
            }
            if (g.size() == 0) g = rows.tallest();
            if (g.size() > 0) {
                const int middle = (g.lo + g.hi) / 2;
                auto [above, below] = split(members, middle, false);
                const size_t first = out.size();
                const bool one_above = cut(std::move(above), depth + 1, out);
                const size_t second = out.size();
                const bool one_below = cut(std::move(below), depth + 1, out);
                if (!(one_above && one_below && second == first + 1 && out.size() == second + 1)) return false;
                // Neither part was cut: they are one block again.
                out[first].insert(out[first].end(), out[second].begin(), out[second].end());
                out.pop_back();
                return true;
            }
        }
        if (!members.empty()) out.push_back(std::move(members));
        return true;
    }

    // The members on each side of column (vertical) or row `at`, by centre.
    std::pair<std::vector<int>, std::vector<int>> split(const std::vector<int>& members, int at, bool vertical) const {
        std::pair<std::vector<int>, std::vector<int>> sides;
        for (const int i : members) {
            const Element& e = elements_[static_cast<size_t>(i)];
            const int centre2 = vertical ? e.x0 + e.x1 : e.y0 + e.y1;
            (centre2 <= 2 * at ? sides.first : sides.second).push_back(i);
        }
        return sides;
    }

    // The widest gutter through the members with a column on each side; empty when none.
    Gap gutter(const std::vector<int>& members) const {
        std::vector<std::pair<int, int>> spans;
        int y0 = INT32_MAX, y1 = INT32_MIN, x0 = INT32_MAX, x1 = INT32_MIN;
        for (const int i : members) {
            const Element& e = elements_[static_cast<size_t>(i)];
            if (!e.significant) continue;
            spans.emplace_back(e.x0, e.x1);
            y0 = std::min(y0, e.y0);
            y1 = std::max(y1, e.y1);
            x0 = std::min(x0, e.x0);
            x1 = std::max(x1, e.x1);
        }
        const int rows = spans.empty() ? 0 : (y1 - y0 + 1) * 2 / (3 * avg_height_);
        if (rows < min_column_rows) return {};  // a single line is never cut into columns
        const double widest_space = rows < few_rows ? few_rows_gutter_heights : gutter_heights;
        const int min_gutter = static_cast<int>(widest_space * avg_height_);
        const int min_column = min_column_heights * avg_height_;
        std::vector<Gap> gaps;
        int widest = 0;
        for (const Gap& g : gaps_between(spans))
            if (g.size() >= min_gutter) {
                gaps.push_back(g);
                widest = std::max(widest, g.size());
            }
        if (gaps.empty()) return {};
        // The gaps about as wide as the widest are the gutters, and every run
        // between them must be a column many times as wide; narrower runs
        // are the cells of a table, read across its rows. Narrower gaps lie
        // inside the columns.
        std::vector<Gap> gutters;
        for (const Gap& g : gaps)
            if (4 * g.size() >= 3 * widest) gutters.push_back(g);
        const int least_column = std::max(min_column, column_per_gutter * widest);
        int lo = x0;
        for (const Gap& g : gutters) {
            if (g.lo - lo < least_column) return {};
            lo = g.hi + 1;
        }
        if (x1 - lo + 1 < least_column) return {};
        // Each column holds more than one line: a line that reaches past the
        // others is no column of its own.
        std::vector<std::pair<int, int>> heights(gutters.size() + 1, {INT32_MAX, INT32_MIN});
        for (const int i : members) {
            const Element& e = elements_[static_cast<size_t>(i)];
            if (!e.significant) continue;
            size_t k = 0;
            while (k < gutters.size() && e.x0 > gutters[k].hi) ++k;
            heights[k] = {std::min(heights[k].first, e.y0), std::max(heights[k].second, e.y1)};
        }
        for (const auto& [top, bottom] : heights)
            if ((bottom - top + 1) * 2 / (3 * avg_height_) < min_column_rows) return {};
        Gap best;
        for (const Gap& g : gutters)
            if (g.size() > best.size()) best = g;
        best.vertical = true;
        return best;
    }

    // The gaps between the rows of the members, top to bottom, and those
    // clearly taller than the others.
    struct RowGaps {
        std::vector<Gap> gaps;
        std::vector<bool> wide;
        int y0 = 0, y1 = -1;  // the rows the members span
        // The tallest wide gap; empty when none is.
        Gap tallest() const {
            Gap best;
            for (size_t k = 0; k < gaps.size(); ++k)
                if (wide[k] && gaps[k].size() > best.size()) best = gaps[k];
            return best;
        }
        // The first wide gap when at most two rows lie above it, else the
        // last when at most two lie below it, and what it sets off is a small
        // part of the region; empty otherwise.
        Gap edge_gap() const {
            const int64_t height = int64_t{y1} - y0 + 1;
            for (size_t k = 0; k < gaps.size() && k < edge_rows; ++k)
                if (wide[k] && edge_parts * (int64_t{gaps[k].lo} - y0) <= height) return gaps[k];
            for (size_t k = gaps.size(); k-- > 0 && gaps.size() - k <= edge_rows;)
                if (wide[k] && edge_parts * (int64_t{y1} - gaps[k].hi) <= height) return gaps[k];
            return {};
        }
    };
    RowGaps row_gaps(const std::vector<int>& members) const {
        std::vector<std::pair<int, int>> spans;
        for (const int i : members) {
            const Element& e = elements_[static_cast<size_t>(i)];
            if (e.significant) spans.emplace_back(e.y0, e.y1);
        }
        RowGaps rows;
        for (const auto& [a, b] : spans) {
            rows.y0 = rows.y1 < rows.y0 ? a : std::min(rows.y0, a);
            rows.y1 = std::max(rows.y1, b);
        }
        rows.gaps = gaps_between(spans);
        std::vector<int> sizes;
        for (const Gap& g : rows.gaps) sizes.push_back(g.size());
        // Against the median of the gaps, the lower of two: a lone gap has none to stand against.
        const int median = sizes.size() > 1 ? lower_median(sizes) : 0;
        for (const Gap& g : rows.gaps)
            rows.wide.push_back(g.size() >= min_cut_heights * avg_height_ && g.size() >= 2 * median);
        return rows;
    }

    const std::vector<Element>& elements_;
    int avg_height_;
};

// A box's rectangle turned back by the skew about the page's origin: rows
// drift by skew over the page width, columns by as much over its height.
Element deskewed(const Box* b, int skew, int page_width, int avg_width, int avg_height) {
    const int64_t cx = (b->left + b->right) / 2, cy = (b->top + b->bottom) / 2;
    const int dy = page_width > 0 ? static_cast<int>(-int64_t{skew} * cx / page_width) : 0;
    const int dx = page_width > 0 ? static_cast<int>(int64_t{skew} * cy / page_width) : 0;
    const int w = b->right - b->left + 1, h = b->bottom - b->top + 1;
    const bool significant = 2 * h >= avg_height || w >= 2 * avg_width;
    return Element{b->left + dx, b->top + dy, b->right + dx, b->bottom + dy, significant};
}

PageBlock block_around(std::span<const Box* const> boxes, BlockKind kind) {
    PageBlock block;
    block.kind = kind;
    block.left = block.top = INT32_MAX;
    block.right = block.bottom = INT32_MIN;
    for (const Box* b : boxes) {
        block.left = std::min(block.left, b->left);
        block.top = std::min(block.top, b->top);
        block.right = std::max(block.right, b->right);
        block.bottom = std::max(block.bottom, b->bottom);
    }
    return block;
}

// Puts a picture or bar-code block before the first block that starts lower
// and shares columns with it: where a reader meets it.
void place_block(std::vector<PageBlock>& blocks, const PageBlock& placed) {
    const auto before = std::find_if(blocks.begin(), blocks.end(), [&](const PageBlock& b) {
        return b.top >= placed.top && b.left <= placed.right && b.right >= placed.left;
    });
    blocks.insert(before, placed);
}

}  // namespace

std::vector<std::vector<int>> cut_into_blocks(const std::vector<const Box*>& boxes, int avg_width, int avg_height,
                                              int skew, int page_width) {
    std::vector<Element> elements;
    elements.reserve(boxes.size());
    std::vector<int> all(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        elements.push_back(deskewed(boxes[i], skew, page_width, avg_width, avg_height));
        all[i] = static_cast<int>(i);
    }
    return Cutter(elements, avg_height).cut(std::move(all));
}

void find_page_blocks(Page& page) {
    // Pictures were set apart before; text and bar-code blocks are made anew
    // each time the lines are found.
    std::vector<PageBlock> pictures;
    for (const PageBlock& b : page.blocks)
        if (b.kind == BlockKind::picture) pictures.push_back(b);
    page.blocks.clear();

    std::vector<const Box*> text;
    std::vector<PageBlock> barcodes;
    for (Node* n = page.boxes.first; n != nullptr; n = n->next) {
        const Box* b = static_cast<const Box*>(n->data);
        if (const BoxText* t = page.text_of(b); t != nullptr && t->barcode) {
            const Box* one[] = {b};
            barcodes.push_back(block_around(one, BlockKind::barcode));
        }
        if (b->code != picture_code) text.push_back(b);
    }
    const int width = page.pixmap()->width, height = page.pixmap()->height;
    const std::vector<std::vector<int>> parts =
        cut_into_blocks(text, page.stats.avg_width, page.stats.avg_height, page.lines.skew, width);

    LineTable& t = page.lines;
    if (parts.size() <= 1) {
        // One block: the lines as the plain line finder finds them.
        find_lines(page, 0, 0, width, height);
        if (!text.empty()) {
            PageBlock block = block_around(text, BlockKind::text);
            block.first_line = 1;
            block.end_line = std::max(t.count, 1);
            page.blocks.push_back(block);
        }
    } else {
        std::vector<const Box*> members;
        for (const std::vector<int>& part : parts) {
            members.clear();
            for (const int i : part) members.push_back(text[static_cast<size_t>(i)]);
            const int first = std::max(t.count, 1);
            find_lines_among(page, members);
            PageBlock block = block_around(members, BlockKind::text);
            block.first_line = first;
            block.end_line = std::max(t.count, first);
            // A block's lines reach across the block, so that a comma or a
            // dot past a line's last letter still finds its line.
            for (int i = block.first_line; i < block.end_line && i < max_lines; ++i) {
                t.left[i] = std::min(t.left[i], block.left);
                t.right[i] = std::max(t.right[i], block.right);
            }
            page.blocks.push_back(block);
        }
    }
    for (const PageBlock& p : pictures) place_block(page.blocks, p);
    for (const PageBlock& b : barcodes) place_block(page.blocks, b);
}
