// Region tracing by wall following. The trace walks the boundary of the
// seed's region with the hand on the wall (a right turn after every step, a
// left turn after every blocked probe) and, at each position whose heading has
// a vertical component, claims the horizontal span that runs from the position
// into the region. A seed on an outer boundary ends its first walk with a net
// left turn and is done; a seed on the boundary of a hole ends with a net right
// turn, and a second walk starts from the leftmost point the first one met.
#include "shape/trace.h"

#include <array>
#include <cstdint>
#include <vector>

#include "core/pixels.h"

namespace {

// Steps of the eight headings, counter-clockwise from up (y grows downwards).
constexpr std::array<int, 8> dir_dx = {0, -1, -1, -1, 0, 1, 1, 1};
constexpr std::array<int, 8> dir_dy = {-1, -1, 0, 1, 1, 1, 0, -1};

bool inside(const Pixmap* p, int x, int y) { return x >= 0 && y >= 0 && x < p->width && y < p->height; }

// The span a trace last walked in one row and one direction. A span walk that
// reaches pixels this trace already walked the same way can stop there: the
// rest of the run up to its end carries the mark already and counts nothing.
// Without this a long horizontal run would be walked again from every boundary
// position along it, quadratic in its length.
struct WalkedSpan {
    uint32_t trace;  // the trace that walked it; 0 never
    int lo, hi;
};

// Per thread, two entries per row (walks to the left, walks to the right).
struct SpanMemory {
    std::vector<WalkedSpan> rows;
    uint32_t trace = 0;

    // Starts a new trace over a pixmap of the given height; returns its number.
    uint32_t begin(int height) {
        const size_t needed = 2 * static_cast<size_t>(height);
        if (rows.size() < needed) rows.resize(needed, WalkedSpan{0, 0, 0});
        if (++trace == 0) {
            for (WalkedSpan& w : rows) w.trace = 0;
            trace = 1;
        }
        return trace;
    }
};

thread_local SpanMemory span_memory;

// The trace; Plain when the greys are read directly from bytes: the stored
// ones (grey_mask 0xF8) when no pixel filter is on, or the reads the job
// keeps for the whole pixmap under one (grey_mask 0xFF).
template <bool Plain>
int trace_region(Pixmap* p, int x, int y, int& x_min_out, int& x_max_out, int& y_min_out, int& y_max_out,
                 int threshold, int mark, int connectivity, const uint8_t* greys = nullptr, int grey_mask = 0) {
    // The pixmap's size and bytes and the bounds are kept in locals: the marks
    // written into the rows could otherwise be any of them, and every write
    // would make the compiler read them again.
    const int width = p->width, height = p->height;
    uint8_t* const data = p->data;
    int x_min = x_min_out, x_max = x_max_out, y_min = y_min_out, y_max = y_max_out;
    const uint8_t bits = static_cast<uint8_t>(mark & 7);
    const bool seed_bright = get_pixel(p, x, y) >= threshold;
    // Under a filter, the reads the job keeps for the pixmap are looked up directly.
    FilterReads* const kept = Plain ? nullptr : filter_reads_of(p);
    auto same_side = [&](int px, int py) {
        int grey;
        if (Plain)
            grey = greys[int64_t{py} * width + px] & grey_mask;
        else if (kept != nullptr && kept->holds(px, py))
            grey = kept->at(px, py);
        else
            grey = get_pixel(p, px, py);
        return (grey >= threshold) == seed_bright;
    };
    auto passable = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < width && py < height && same_side(px, py);
    };

    // A walk that has not returned to its start state after visiting every
    // (position, heading) pair once is circling without it; never reached on
    // the boundaries the walk is meant for, it only guards against a hang.
    const int64_t step_cap = 8 * int64_t{width} * height + 8;

    // With mark 0 a walk changes nothing and counts every unmarked pixel each
    // time it passes: then every walk runs to the end of its run.
    const uint32_t trace = bits != 0 ? span_memory.begin(height) : 0;
    WalkedSpan* const spans = trace != 0 ? span_memory.rows.data() : nullptr;

    int count = 0, turn = 0;
    int walked_x = -1, walked_y = -1, walked_ways = 0;  // the position whose spans were walked, and which ways
    int lx = x, ly = y;
    int cx = x, cy = y;
    for (int pass = 0; pass < 2; ++pass) {
        if (turn < 0) break;
        const int start_dir = (8 - connectivity - 4 * pass) & 7;
        if (pass == 1) {
            cx = lx;
            cy = ly;
        }
        const int slide = pass == 0 ? 1 : -1;
        while (passable(cx + slide, cy)) cx += slide;
        const int sx = cx, sy = cy;
        int t = start_dir;
        turn = 0;
        for (int64_t steps = 0; steps < step_cap; ++steps) {
            if (pass == 0 && cx < lx) {
                lx = cx;
                ly = cy;
            }
            const int dy = dir_dy[t];
            // A span walked from this position one way is walked again, when
            // the next heading probed leads the same way, only to find it
            // walked: with walks remembered, that second walk is skipped.
            const int way = dy > 0 ? 1 : 2;
            if (dy != 0 && (cx != walked_x || cy != walked_y)) {
                walked_x = cx;
                walked_y = cy;
                walked_ways = 0;
            }
            if (dy != 0 && (spans == nullptr || (walked_ways & way) == 0)) {
                walked_ways |= way;
                uint8_t* row = data + int64_t{cy} * width;
                WalkedSpan* walked = spans != nullptr ? &spans[2 * static_cast<size_t>(cy) + (dy > 0)] : nullptr;
                const bool known = walked != nullptr && walked->trace == trace;
                const int known_lo = known ? walked->lo : 0, known_hi = known ? walked->hi : -1;
                bool joined = false;
                int rx = cx;
                for (; rx >= 0 && rx < width && same_side(rx, cy); rx += dy) {
                    if (rx >= known_lo && rx <= known_hi) {
                        joined = true;
                        break;
                    }
                    if ((row[rx] & 7) == 0) ++count;
                    row[rx] |= bits;
                }
                if (joined) {
                    walked->lo = std::min(walked->lo, cx);
                    walked->hi = std::max(walked->hi, cx);
                } else if (walked != nullptr && rx != cx) {
                    *walked = WalkedSpan{trace, std::min(cx, rx - dy), std::max(cx, rx - dy)};
                }
            }
            const int nx = cx + dir_dx[t], ny = cy + dir_dy[t];
            if (passable(nx, ny)) {
                cx = nx;
                cy = ny;
                turn += 2;
                t = (t + 6) & 7;  // right turn of 90 degrees
                if (nx < x_min) x_min = nx;
                if (nx > x_max) x_max = nx;
                if (ny < y_min) y_min = ny;
                if (ny > y_max) y_max = ny;
            } else {
                turn -= 2 - connectivity;
                t = (t + 2 - connectivity) & 7;  // left turn of 45 (eight neighbours) or 90 degrees
            }
            if ((cx == sx && cy == sy && t == start_dir) || std::abs(turn) > 64) break;
        }
    }
    x_min_out = x_min;
    x_max_out = x_max;
    y_min_out = y_min;
    y_max_out = y_max;
    return count;
}

}  // namespace

namespace {

int trace_and_mark_read(Pixmap* p, int x, int y, int& x_min, int& x_max, int& y_min, int& y_max, int threshold,
                        int mark, int connectivity) {
    if (current_job->pixel_filter == 0)
        return trace_region<true>(p, x, y, x_min, x_max, y_min, y_max, threshold, mark, connectivity, p->data, 0xF8);
    if (const FilterReads* kept = filter_reads_of(p); kept != nullptr && kept->whole() != nullptr)
        return trace_region<true>(p, x, y, x_min, x_max, y_min, y_max, threshold, mark, connectivity, kept->whole(),
                                  0xFF);
    return trace_region<false>(p, x, y, x_min, x_max, y_min, y_max, threshold, mark, connectivity);
}

}  // namespace

int trace_and_mark(Pixmap* p, int x, int y, int& x_min, int& x_max, int& y_min, int& y_max, int threshold, int mark,
                   int connectivity) {
    note_read(p, x, y);
    if (!inside(p, x, y) || get_marks(p, x, y) != 0) return 0;
    connectivity = connectivity != 0 ? 1 : 0;
    if (p->watch == nullptr) [[likely]]
        return trace_and_mark_read(p, x, y, x_min, x_max, y_min, y_max, threshold, mark, connectivity);
    // Watched: the region and the neighbours the trace looked at, all marked.
    int traced_x_min = x, traced_x_max = x, traced_y_min = y, traced_y_max = y;
    const int count =
        trace_and_mark_read(p, x, y, traced_x_min, traced_x_max, traced_y_min, traced_y_max, threshold, mark, connectivity);
    note_read(p, int64_t{traced_x_min} - 1, int64_t{traced_x_max} + 1, int64_t{traced_y_min} - 1, int64_t{traced_y_max} + 1);
    note_write(p, traced_x_min, traced_x_max, traced_y_min, traced_y_max);
    x_min = std::min(x_min, traced_x_min);
    x_max = std::max(x_max, traced_x_max);
    y_min = std::min(y_min, traced_y_min);
    y_max = std::max(y_max, traced_y_max);
    return count;
}

int mark_component(Pixmap* p, int x, int y, int threshold, int mark) {
    note_read(p, x, y);
    if (!inside(p, x, y) || get_marks(p, x, y) != 0) return 0;
    int x_min = x, x_max = x, y_min = y, y_max = y;
    return trace_and_mark(p, x, y, x_min, x_max, y_min, y_max, threshold, mark, current_job->pixel_filter & 1);
}

