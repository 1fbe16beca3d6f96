// Skew and text lines. The skew comes from the densest row of boxes: the
// lowest-reaching boxes of its left and right quarters give the drift of a
// line across the page. The line finder then works on box rectangles only,
// each corrected for skew: it scans down the page for the next top row of
// body-sized boxes, estimates the line's four reference rows from the boxes
// that start there, refines them by grouping the boxes' tops and bottoms, and
// invents a missing ascender or descender zone from the line's own measures.
#include "analysis/lines.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "analysis/line_assignment.h"
#include "analysis/page_blocks.h"
#include "core/box.h"
#include "core/pixels.h"
#include "shape/primitives.h"

namespace {

// Measuring the skew again from the lines (refine_skew).
constexpr int min_pair_span_parts = 8;      // boxes paired lie at least width / 8 apart
constexpr size_t max_boxes_per_line = 48;   // a longer line is sampled: at most about 1,100 pairs a line
constexpr size_t min_skew_pairs = 20;       // fewer pairs measure nothing reliable

// The skew offset of column x: rows there lie offset rows lower than at column 0.
int skew_offset(int skew, int x, int width) {
    if (width <= 0) return 0;
    return static_cast<int>(int64_t{skew} * x / width);
}

// A box of the region as the line finder sees it: its rectangle, its height
// minus one and the skew offset at its left edge.
struct LineBox {
    int left, right, top, bottom;
    int h;
    int D;
};

// The skew line over the page: the debug copy keeps only the two high grey
// bits, and three columns of every four in the second half of each
// 64-column period get bit 32 on the line through row y.
void draw_skew_line(Page& on, int y) {
    Pixmap* debug = &on.debug_image.pixmap;
    const Pixmap* page = on.pixmap();
    if (debug->data == nullptr || page->data == nullptr) return;
    const int64_t n = std::min(int64_t{debug->width} * debug->height, int64_t{page->width} * page->height);
    for (int64_t i = 0; i < n; ++i) debug->data[i] = page->data[i] & 0xC0;
    for (int x = 0; x < page->width; ++x) {
        if ((x & 0x23) > 32) set_pixel_bits(debug, x, y + skew_offset(on.lines.skew, x, page->width), 0xFF, 32);
    }
}

// A horizontal rule: the widest box one row high (its width less two), and its row.
struct HorizontalRule {
    int width = 0, row = 0;
};

HorizontalRule widest_rule(const std::vector<const Box*>& boxes) {
    HorizontalRule rule;
    for (const Box* b : boxes) {
        if (b->bottom == b->top && b->right - b->left + 1 > rule.width) {
            rule.width = b->right - b->left - 1;
            rule.row = b->bottom;
        }
    }
    return rule;
}

// The densest of every fourth row with more than three boxes in each outer
// quarter of the page: its row y, its count of boxes and their mean height e.
struct DensestRow {
    int count = 0, y = 0, e = 0;
};

DensestRow densest_row(const std::vector<const Box*>& boxes, int width, int height) {
    const int left_quarter = width / 4;
    const int right_quarter = 3 * width / 4;
    // The counts of each row looked at come from running sums over the boxes
    // that start and end in it.
    const int rows = height > 0 ? (height + 3) / 4 : 0;
    struct RowCounts {
        int k = 0, k_left = 0, k_right = 0;
        int64_t heights = 0;
    };
    std::vector<RowCounts> change(static_cast<size_t>(rows) + 1);
    for (const Box* b : boxes) {
        const int first = std::max(0, (b->top + 3) / 4);  // the first looked-at row at or below the top
        const int last = std::min(rows - 1, b->bottom < 0 ? -1 : b->bottom / 4);
        if (first > last) continue;
        const int in_left = b->right < left_quarter ? 1 : 0, in_right = b->left > right_quarter ? 1 : 0;
        const int64_t h = b->bottom - b->top + 1;
        RowCounts& in = change[static_cast<size_t>(first)];
        RowCounts& out = change[static_cast<size_t>(last) + 1];
        in.k += 1, in.k_left += in_left, in.k_right += in_right, in.heights += h;
        out.k -= 1, out.k_left -= in_left, out.k_right -= in_right, out.heights -= h;
    }
    DensestRow best;
    int k = 0, k_left = 0, k_right = 0;
    int64_t heights = 0;
    for (int y = 0; y < height; y += 4) {
        const RowCounts& c = change[static_cast<size_t>(y / 4)];
        k += c.k, k_left += c.k_left, k_right += c.k_right, heights += c.heights;
        if (k > best.count && k_left > 3 && k_right > 3) {
            best.count = k;
            best.y = y;
            best.e = static_cast<int>(heights / k);
        }
    }
    return best;
}

// The skew from the lowest-reaching body-sized box of each outer quarter on
// the row: from their bottoms when both lie near their quarter's mean
// bottom, or from their tops when that is the smaller.
int skew_along_row(const std::vector<const Box*>& boxes, const DensestRow& row, int width) {
    const int left_quarter = width / 4;
    const int right_quarter = 3 * width / 4;
    const int e = row.e;
    const Box* L = nullptr;
    const Box* R = nullptr;
    int n_left = 0, n_right = 0;
    int64_t sum_left = 0, sum_right = 0;
    for (const Box* b : boxes) {
        if (b->top > row.y || b->bottom < row.y) continue;
        if (b->bottom - b->top <= 2 * e / 3) continue;
        if (b->right < left_quarter) {
            ++n_left;
            sum_left += b->bottom;
            if (L == nullptr || b->bottom < L->bottom) L = b;
        } else if (b->left > right_quarter) {
            ++n_right;
            sum_right += b->bottom;
            if (R == nullptr || b->bottom < R->bottom) R = b;
        }
    }
    if (L == nullptr || R == nullptr) return 0;
    int skew = 0;
    const int64_t span = R->right - L->left;  // positive: the quarters do not meet
    if (L->bottom > sum_left / n_left - e / 4 && R->bottom > sum_right / n_right - e / 4)
        skew = static_cast<int>(int64_t{R->bottom - L->bottom} * width / span);
    const int s2 = static_cast<int>(int64_t{R->top - L->top} * width / span);
    if (std::abs(s2) < std::abs(skew)) skew = s2;
    return skew;
}

// Widens the extent of table entry i by a box.
void widen_extent(LineTable& t, int i, const LineBox& b) {
    t.right[i] = std::max(t.right[i], b.right);
    t.left[i] = std::min(t.left[i], b.left);
}

// The boxes of the region x0..x_end, y0..y_end (ends exclusive) as the line
// finder sees them, into region. Returns d, the mean height of the region's
// boxes of more than five rows, or 0 when it has none.
int collect_region(const Page& on, int x0, int y0, int x_end, int y_end, std::vector<LineBox>& region) {
    const int width = on.pixmap()->width;
    const int skew = on.lines.skew;
    int64_t height_sum = 0;
    int height_count = 0;
    for (Node* node = on.boxes.first; node != nullptr; node = node->next) {
        const Box* b = static_cast<const Box*>(node->data);
        if (b->code == picture_code) continue;
        const int hb = b->bottom - b->top;
        if (hb > 4 && b->top >= y0 && b->bottom <= y_end && b->left >= x0 && b->right <= x_end) {
            height_sum += hb + 1;
            ++height_count;
        }
        if (b->left >= x0 && b->right < x_end && b->bottom < y_end)
            region.push_back(LineBox{b->left, b->right, b->top, b->bottom, hb, skew_offset(skew, b->left, width)});
    }
    if (height_count == 0) return 0;
    return static_cast<int>(height_sum / height_count);
}

// The steps of the line finder over one region whose body-sized boxes are
// d rows high on average. Each line is entry i of the table; g is the row
// the scan has reached, and only boxes whose deskewed top lies at or below
// it count.
struct LineFinder {
    const Pixmap* page;
    int threshold;
    int d;
    const std::vector<LineBox>& region;
    LineTable& t;

    // A box of body size: more than two thirds and less than three times d.
    bool body_sized(const LineBox& b) const { return 3 * b.h > 2 * d && b.h < 3 * d && b.h > 4; }

    // The base line may sit at a box's bottom when nothing hangs below it, when
    // ink starts again half a body lower (the next line), or when the box is
    // crossed more than twice at half height (not a descender stroke).
    bool bottom_can_be_base(const LineBox& b) const {
        if (!has_ink(page, {b.left, b.bottom + 1, b.right, b.bottom + d / 2}, threshold)) return true;
        if (has_ink(page, {b.left, b.bottom + d / 2, b.right, b.bottom + d / 2}, threshold)) return true;
        const int middle = (b.top + b.bottom) / 2;
        return count_crossings(page, b.left, middle, b.right, middle, threshold) > 2;
    }

    // The highest deskewed top of a body-sized box at or below g; y_end when none.
    int next_top(int g, int y_end) const {
        int top = y_end;
        for (const LineBox& b : region) {
            if (b.top >= g + b.D && body_sized(b) && b.top - b.D < top) top = b.top - b.D;
        }
        return top;
    }

    // First estimate of the rows from the boxes that start at the line's top;
    // accent_top moves up to the highest small box just above the line.
    LineRows first_estimate(int i, int g, int top, int& accent_top) const {
        LineRows line{top, top, top + 2 * d, top};
        const int q = d / 4;
        for (const LineBox& b : region) {
            if (b.top < g + b.D) continue;
            const int D = b.D;
            if (b.h < d && b.top >= g + D && b.bottom < line.top + D + q && b.top < accent_top + D) accent_top = b.top - D;
            if (!body_sized(b)) continue;
            if (b.top < line.top + D || b.top > line.top + D + 7 * d / 8) continue;
            if (b.bottom > line.top + D + 5 * d / 2 || b.bottom < line.top + D + d / 2) continue;
            if (b.top > line.mean + D) line.mean = b.top - D;
            if (b.bottom > line.bottom + D) line.bottom = b.bottom - D;
            if (b.bottom < line.base + D && 2 * b.bottom > line.mean + line.bottom + D && bottom_can_be_base(b))
                line.base = b.bottom - D;
            if (b.top + b.bottom > 2 * (line.base + D) && b.bottom < line.bottom + D - q - 1 &&
                b.bottom >= (line.mean + line.bottom) / 2)
                line.base = b.bottom - D;
            widen_extent(t, i, b);
        }
        return line;
    }

    // Refinement: each box's top joins the nearer of top and mean, its
    // bottom the nearer of base and bottom; each row becomes its group's mean.
    void refine(int i, int g, LineRows& line) const {
        const int q = d / 4;
        int64_t sum_top = 0, sum_mean = 0, sum_base = 0, sum_bottom = 0;
        int n_top = 0, n_mean = 0, n_base = 0, n_bottom = 0;
        for (const LineBox& b : region) {
            if (b.top < g + b.D || 2 * b.h <= d || b.h >= 4 * d) continue;
            const int tp = b.top - b.D;
            const int bp = b.bottom - b.D;
            if (tp < line.top - q || tp > line.mean + q || bp < line.base - q || bp > line.bottom + q) continue;
            if (std::abs(tp - line.top) <= std::abs(tp - line.mean)) {
                sum_top += tp;
                ++n_top;
            } else {
                sum_mean += tp;
                ++n_mean;
            }
            if (std::abs(bp - line.base) < std::abs(bp - line.bottom)) {
                sum_base += bp;
                ++n_base;
            } else {
                sum_bottom += bp;
                ++n_bottom;
            }
            widen_extent(t, i, b);
        }
        if (n_top > 0) line.top = static_cast<int>(sum_top / n_top);
        if (n_mean > 0) line.mean = static_cast<int>(sum_mean / n_mean);
        if (n_base > 0) line.base = static_cast<int>(sum_base / n_base);
        if (n_bottom > 0) line.bottom = static_cast<int>(sum_bottom / n_bottom);
    }

    // Extent: every box from row y0 on lying between the line's top and bottom rows.
    void widen_to_rows(int i, int y0, const LineRows& line) const {
        for (const LineBox& b : region) {
            if (b.top < y0) continue;
            const int tp = b.top - b.D, bp = b.bottom - b.D;
            if (tp < line.top - 1 || tp > line.bottom) continue;
            if (bp < line.top || bp > line.bottom + 1) continue;
            widen_extent(t, i, b);
        }
    }

    // Missing zones: a line without ascenders or descenders gets them
    // invented from d or from its own height; the lines above end at
    // max_base and max_bottom.
    void invent_missing_zones(LineRows& line, int accent_top, int max_base, int max_bottom) const {
        bool no_ascender = 5 * (line.mean - line.top) + 5 < line.base - line.mean || line.mean - line.top < 2;
        bool no_descender = 5 * (line.bottom - line.base) + 5 < line.base - line.mean || line.bottom - line.base < 2;
        if (no_ascender && no_descender) {
            if (line.bottom - line.top > d) {
                line.mean = line.top + d / 8 + 1;
                line.bottom = line.base + d / 8 + 1;
                no_descender = false;
            } else if (0 < accent_top && accent_top < line.top && accent_top > max_bottom) {
                line.top = accent_top;
            } else {
                line.mean = line.top + (line.base - line.top) / 4 + 1;
            }
        } else if (no_ascender) {
            const int c = line.mean - (line.base - line.mean) / 4;
            if (c > max_base)
                line.top = line.top - max_bottom < line.bottom - line.top ? (line.mean + max_bottom) / 2 : c;
        }
        if (no_descender) line.bottom = line.base + (line.bottom - line.top) / 4 + 1;
    }
};

}  // namespace

Status estimate_skew(Page& page, const Options& options) {
    const int width = page.pixmap()->width;
    const int height = page.pixmap()->height;
    std::vector<const Box*> boxes;
    for (Node* node = page.boxes.first; node != nullptr; node = node->next) {
        const Box* b = static_cast<const Box*>(node->data);
        if (b->code != picture_code) boxes.push_back(b);
    }

    const HorizontalRule rule = widest_rule(boxes);
    if (2 * rule.width > width && width > 100) {
        if (options.verbose & verbose_debug_image) draw_skew_line(page, rule.row);
        return {};
    }
    const DensestRow densest = densest_row(boxes, width, height);
    page.lines.skew = densest.count > 10 ? skew_along_row(boxes, densest, width) : 0;
    if (options.verbose & verbose_debug_image) draw_skew_line(page, densest.y);
    return {};
}

Status refine_skew(Page& page, const Options& options) {
    const int width = page.pixmap()->width;
    const LineTable& t = page.lines;
    if (width <= 0 || t.count < 2) return {};
    // The body-sized boxes of every line. Those that reach into the descender
    // zone are kept too: the rows that would tell them are the ones in doubt,
    // and the median of the slopes passes over the few pairs they spoil.
    std::vector<std::vector<const Box*>> by_line(static_cast<size_t>(std::min(t.count, max_lines)));
    for (Node* node = page.boxes.first; node != nullptr; node = node->next) {
        const Box* b = static_cast<const Box*>(node->data);
        if (b->code == picture_code || b->line <= 0 || b->line >= static_cast<int>(by_line.size())) continue;
        const int x_height = b->rows.base - b->rows.mean;
        if (x_height <= 0 || 4 * (b->bottom - b->top + 1) < 3 * x_height) continue;
        by_line[static_cast<size_t>(b->line)].push_back(b);
    }
    // Slopes between boxes of one line at least an eighth of the page apart;
    // a long line is sampled evenly so that the count of pairs stays small.
    std::vector<double> slopes;
    const int far = std::max(1, width / min_pair_span_parts);
    for (const std::vector<const Box*>& line : by_line) {
        const size_t n = line.size();
        const size_t stride = n > max_boxes_per_line ? (n + max_boxes_per_line - 1) / max_boxes_per_line : 1;
        for (size_t i = 0; i < n; i += stride) {
            for (size_t j = i + stride; j < n; j += stride) {
                const int dx = (line[j]->left + line[j]->right - line[i]->left - line[i]->right) / 2;
                if (std::abs(dx) < far) continue;
                slopes.push_back(static_cast<double>(line[j]->bottom - line[i]->bottom) / dx);
            }
        }
    }
    if (slopes.size() < min_skew_pairs) return {};
    std::nth_element(slopes.begin(), slopes.begin() + static_cast<std::ptrdiff_t>(slopes.size() / 2), slopes.end());
    const double slope = slopes[slopes.size() / 2];
    const int skew = static_cast<int>(std::lround(slope * width));
    if (std::abs(skew - t.skew) <= 1) return {};
    page.lines.skew = skew;
    page.lines.count = 0;
    for (Node* node = page.boxes.first; node != nullptr; node = node->next) {
        Box* b = static_cast<Box*>(node->data);
        b->line = 0;
        b->rows.top = b->rows.mean = b->rows.base = b->rows.bottom = 0;
    }
    find_text_lines(page, options);
    return assign_lines(page, options);
}

Status find_text_lines(Page& page, const Options& options) {
    const int width = page.pixmap()->width, height = page.pixmap()->height;
    if (options.mode & mode_blocks)
        segment_blocks(page, 0, 0, width, height, 0);
    else if (options.mode & mode_layout)
        find_page_blocks(page);
    else
        find_lines(page, 0, 0, width, height);

    // The four guide lines of every entry, dotted differently, into the debug copy.
    Pixmap* debug = &page.debug_image.pixmap;
    if (!(options.verbose & verbose_debug_image) || debug->data == nullptr || debug->width <= 0) return {};
    const LineTable& t = page.lines;
    for (int i = 0; i < t.count && i < max_lines; ++i) {
        for (int x = t.left[i]; x < t.right[i]; ++x) {
            const int o = skew_offset(t.skew, x, debug->width);
            if ((x & 7) == 4) {
                set_pixel_bits(debug, x, t.top[i] + o, 0xFF, 32);
                set_pixel_bits(debug, x, t.bottom[i] + o, 0xFF, 32);
            }
            if ((x & 3) == 2) set_pixel_bits(debug, x, t.mean[i] + o, 0xFF, 32);
            if (x & 1) set_pixel_bits(debug, x, t.base[i] + o, 0xFF, 32);
        }
    }
    return {};
}

namespace {

// Makes the sentinel entry 0 of an empty table.
void start_table(Page& on) {
    LineTable& t = on.lines;
    if (t.count != 0) return;
    t.top[0] = t.mean[0] = t.base[0] = t.bottom[0] = 0;
    t.left[0] = on.pixmap()->width;
    t.right[0] = 0;
    t.count = 1;
}

// The line finder's scan over the boxes of a region whose body-sized boxes
// are d rows high on average, appending to the table.
void scan_lines(Page& on, int x0, int y0, int x_end, int y_end, int d, const std::vector<LineBox>& region) {
    const Pixmap* page = on.pixmap();
    LineTable& t = on.lines;
    const LineFinder finder{page, on.threshold, d, region, t};

    int max_base = y0, max_bottom = y0;
    for (int g = y0; g < y_end; ++g) {
        const int top = finder.next_top(g, y_end);
        if (top >= y_end) break;
        if (t.count >= max_lines) break;  // a later region must not write past the table

        const int i = t.count;
        t.right[i] = x0;
        t.left[i] = x_end - 1;
        int accent_top = top + d;
        LineRows line = finder.first_estimate(i, g, top, accent_top);
        if (line.base == line.top) break;
        finder.refine(i, g, line);
        finder.widen_to_rows(i, y0, line);

        if (line.bottom == line.top) {
            g = std::max(g, (line.base + line.bottom) / 2);
            continue;
        }
        finder.invent_missing_zones(line, accent_top, max_base, max_bottom);

        // Store; a line of four rows or fewer is overwritten by the next one.
        t.top[i] = line.top;
        t.mean[i] = line.mean - line.top >= 2 ? line.mean : line.top + 2;
        t.base[i] = line.base;
        t.bottom[i] = line.bottom;
        if (line.bottom - line.top > 4) {
            ++t.count;
            if (t.count >= max_lines) break;
        }

        g = std::max(g, (line.base + line.bottom) / 2);
        max_base = std::max(max_base, line.base);
        max_bottom = std::max(max_bottom, line.bottom);
    }
}

}  // namespace

void find_lines(Page& on, int x0, int y0, int w, int h) {
    start_table(on);
    if (h < 5) return;
    const int x_end = x0 + w;
    const int y_end = y0 + h;
    std::vector<LineBox> region;
    const int d = collect_region(on, x0, y0, x_end, y_end, region);
    if (d < 3) return;
    scan_lines(on, x0, y0, x_end, y_end, d, region);
}

void find_lines_among(Page& on, std::span<const Box* const> boxes) {
    start_table(on);
    const int width = on.pixmap()->width;
    const int skew = on.lines.skew;
    std::vector<LineBox> region;
    region.reserve(boxes.size());
    int x0 = INT32_MAX, y0 = INT32_MAX, x_end = INT32_MIN, y_end = INT32_MIN;
    for (const Box* b : boxes) x0 = std::min(x0, b->left);
    // The line finder compares some raw rows with rows set straight; far
    // from the page's left edge on a skewed page that would find nothing.
    // The rows are set straight against the block's left edge instead, and
    // moved to the page's left edge once found.
    const int shift = boxes.empty() ? 0 : skew_offset(skew, x0, width);
    int64_t height_sum = 0;
    int height_count = 0;
    for (const Box* b : boxes) {
        if (b->code == picture_code) continue;
        const int hb = b->bottom - b->top;
        if (hb > 4) {
            height_sum += hb + 1;
            ++height_count;
        }
        region.push_back(LineBox{b->left, b->right, b->top, b->bottom, hb, skew_offset(skew, b->left, width) - shift});
        y0 = std::min(y0, b->top);
        x_end = std::max(x_end, b->right + 1);
        y_end = std::max(y_end, b->bottom + 1);
    }
    if (height_count == 0 || y_end - y0 < 5) return;
    const int d = static_cast<int>(height_sum / height_count);
    if (d < 3) return;
    LineTable& t = on.lines;
    const int first = t.count;
    scan_lines(on, x0, y0, x_end, y_end, d, region);
    for (int i = first; i < t.count && i < max_lines; ++i) {
        t.top[i] -= shift;
        t.mean[i] -= shift;
        t.base[i] -= shift;
        t.bottom[i] -= shift;
    }
}
