// Region tracing by wall following. The trace walks the boundary of the
// seed's region with the hand on the wall (a right turn after every step, a
// left turn after every blocked probe) and, at each position whose heading has
// a vertical component, claims the horizontal span that runs from the position
// into the region. A seed on an outer boundary ends its first walk with a net
// left turn and is done; a seed on the boundary of a hole ends with a net right
// turn, and a second walk starts from the leftmost point the first one met.
#include "shape/trace.h"

#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// Measured: without it the tool runs 4 % more instructions on prose.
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

// The eight neighbours of a point as bits in heading order (bit h for
// heading h), from its 3 x 3 neighbourhood as nine bits: the row above in
// bits 0..2, its own row in 3..5, the row below in 6..8, each from left to
// right.
constexpr std::array<uint8_t, 512> neighbours_by_heading = [] {
    std::array<uint8_t, 512> table{};
    for (unsigned pattern = 0; pattern < 512; ++pattern) {
        unsigned around = 0;
        for (int h = 0; h < 8; ++h) {
            const int bit = (dir_dy[h] + 1) * 3 + (dir_dx[h] + 1);
            if (pattern >> bit & 1u) around |= 1u << h;
        }
        table[pattern] = static_cast<uint8_t>(around);
    }
    return table;
}();

// The ways the span walks of the probes 0..k from heading t go, for each
// connectivity (four, eight): bit 0 to the right (a heading down), bit 1 to
// the left (up).
constexpr auto ways_of_probes = [] {
    std::array<std::array<std::array<uint8_t, 8>, 8>, 2> table{};
    for (int c = 0; c < 2; ++c)
        for (int t = 0; t < 8; ++t)
            for (int k = 0; k < 8; ++k) {
                unsigned ways = 0;
                for (int j = 0; j <= k; ++j) {
                    const int dy = dir_dy[(t + j * (2 - c)) & 7];
                    ways |= dy > 0 ? 1u : dy < 0 ? 2u : 0u;
                }
                table[c][t][k] = static_cast<uint8_t>(ways);
            }
    return table;
}();

// What the trace reads from the greys: whether a point is passable (inside
// the pixmap and on the seed's side) and whether a point of the current row
// is on the seed's side. Plain when the greys are read directly from bytes:
// the stored ones (grey_mask 0xF8) when no pixel filter is on, or the reads
// kept for the whole pixmap under one (grey_mask 0xFF).
template <bool Plain>
struct GreySide {
    const Pixmap* p;
    int width, height, threshold;
    const uint8_t* greys;
    int grey_mask;
    bool seed_bright;
    FilterReads* kept;  // under a filter, the reads kept for the pixmap

    GreySide(const Pixmap* pixmap, int x, int y, int t, const uint8_t* g, int mask)
        : p(pixmap), width(pixmap->width), height(pixmap->height), threshold(t), greys(g), grey_mask(mask),
          seed_bright(get_pixel(pixmap, x, y) >= t), kept(Plain ? nullptr : filter_reads_of(pixmap)) {}
    bool same_side(int px, int py) const {
        int grey;
        if (Plain)
            grey = greys[int64_t{py} * width + px] & grey_mask;
        else if (kept != nullptr && kept->holds(px, py))
            grey = kept->at(px, py);
        else
            grey = get_pixel(p, px, py);
        return (grey >= threshold) == seed_bright;
    }
    bool passable(int px, int py) const { return px >= 0 && py >= 0 && px < width && py < height && same_side(px, py); }
    bool in_row(int px, int py) const { return px >= 0 && px < width && same_side(px, py); }
};

// The same read from a pixmap's side bits, whose border of one pixel on
// neither side ends every walk at the pixmap's edge.
struct BitSide {
    const SideBits& bits;
    bool passable(int px, int py) const { return bits.at(px, py); }
    bool in_row(int px, int py) const { return bits.at(px, py); }
    // The eight neighbours of (px, py), a point of the pixmap, as heading bits.
    unsigned neighbours(int px, int py) const {
        const size_t column = static_cast<size_t>(px);  // the bit of px - 1: the border is bit 0
        const uint8_t* at = bits.bytes.data() + static_cast<size_t>(py) * bits.row_bytes + (column >> 3);
        const auto three = [&](const uint8_t* row) {
            return (static_cast<unsigned>(row[0] | row[1] << 8) >> (column & 7)) & 7u;
        };
        const unsigned pattern = three(at) | three(at + bits.row_bytes) << 3 | three(at + 2 * bits.row_bytes) << 6;
        return neighbours_by_heading[pattern];
    }
};

// The trace of the region of (x, y), reading the region through side.
// diagonal is 1 when diagonal neighbours join the region (eight-connected),
// 0 when they do not: the walk's turns are counted in steps of 45 degrees. A
// position is left either by probing the headings one by one or, from side
// bits, by one lookup of its eight neighbours; both walk, turn and count
// steps alike.
template <class Side>
int trace_region(Pixmap* p, const Side& side, int x, int y, Rect& bounds, int mark, int diagonal) {
    // The pixmap's size and bytes and the bounds are kept in locals: the marks
    // written into the rows could otherwise be any of them, and every write
    // would make the compiler read them again.
    const int width = p->width, height = p->height;
    uint8_t* const data = p->data;
    int x_min = bounds.x0, x_max = bounds.x1, y_min = bounds.y0, y_max = bounds.y1;
    const uint8_t bits = static_cast<uint8_t>(mark & 7);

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
    int cx = x, cy = y, t = 0;
    // Walks the current point's row from the point, to the right for dy 1
    // and to the left for -1, marking and counting.
    const auto walk_span = [&](int dy) {
        uint8_t* row = data + int64_t{cy} * width;
        WalkedSpan* walked = spans != nullptr ? &spans[2 * static_cast<size_t>(cy) + (dy > 0)] : nullptr;
        const bool known = walked != nullptr && walked->trace == trace;
        const int known_lo = known ? walked->lo : 0, known_hi = known ? walked->hi : -1;
        bool joined = false;
        int rx = cx;
        for (; side.in_row(rx, cy); rx += dy) {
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
    };
    // Notes that the spans of a way (1 right, 2 left) are walked from this
    // position; false when they already were, and walks are remembered: a
    // second walk would only find itself walked.
    const auto first_walk = [&](int way) {
        if (cx != walked_x || cy != walked_y) {
            walked_x = cx;
            walked_y = cy;
            walked_ways = 0;
        }
        if (spans != nullptr && (walked_ways & way) != 0) return false;
        walked_ways |= way;
        return true;
    };
    const auto move_to = [&](int nx, int ny) {
        cx = nx;
        cy = ny;
        if (nx < x_min) x_min = nx;
        if (nx > x_max) x_max = nx;
        if (ny < y_min) y_min = ny;
        if (ny > y_max) y_max = ny;
    };
    // Probes heading t, walking the span of its way first: moves there and
    // turns right when it passes, else turns left.
    const auto step_by_probe = [&] {
        const int dy = dir_dy[t];
        if (dy != 0 && first_walk(dy > 0 ? 1 : 2)) walk_span(dy);
        const int nx = cx + dir_dx[t], ny = cy + dir_dy[t];
        if (side.passable(nx, ny)) {
            move_to(nx, ny);
            turn += 2;
            t = (t + 6) & 7;  // right turn of 90 degrees
        } else {
            turn -= 2 - diagonal;
            t = (t + 2 - diagonal) & 7;  // left turn of 45 (eight neighbours) or 90 degrees
        }
    };
    // Leaves the position in one step: its passable neighbours, read at once,
    // tell how many probes from t fail before the move. Walks the spans of
    // the probes up to the move and counts the failed probes into steps.
    // False when no neighbour passes: the probes then turn on the spot.
    const auto step_by_lookup = [&](int64_t& steps) {
        if constexpr (std::is_same_v<Side, BitSide>) {
            const unsigned around = side.neighbours(cx, cy);
            unsigned order;  // bit k: the k-th probe from t passes
            if (diagonal != 0) {
                order = ((around >> t) | (around << (8 - t))) & 0xFFu;
            } else {
                order = 0;
                for (int k = 0; k < 4; ++k) order |= ((around >> ((t + 2 * k) & 7)) & 1u) << k;
            }
            if (order == 0) return false;
            const int k = std::countr_zero(order);
            const unsigned ways = ways_of_probes[diagonal][t][k];
            if ((ways & 1u) != 0 && first_walk(1)) walk_span(1);
            if ((ways & 2u) != 0 && first_walk(2)) walk_span(-1);
            const int h = (t + k * (2 - diagonal)) & 7;
            move_to(cx + dir_dx[h], cy + dir_dy[h]);
            turn += 2 - k * (2 - diagonal);
            t = (h + 6) & 7;
            steps += k;  // the probes that failed; the loop counts the move
            return true;
        } else {
            static_cast<void>(steps);
            return false;
        }
    };

    int lx = x, ly = y;
    for (int pass = 0; pass < 2; ++pass) {
        if (turn < 0) break;
        const int start_dir = (8 - diagonal - 4 * pass) & 7;
        if (pass == 1) {
            cx = lx;
            cy = ly;
        }
        const int slide = pass == 0 ? 1 : -1;
        while (side.passable(cx + slide, cy)) cx += slide;
        const int sx = cx, sy = cy;
        t = start_dir;
        turn = 0;
        for (int64_t steps = 0; steps < step_cap; ++steps) {
            if (pass == 0 && cx < lx) {
                lx = cx;
                ly = cy;
            }
            // Away from the start and from the limits of turns and steps, a
            // lookup leaves the position at once.
            if (std::is_same_v<Side, BitSide> && (cx != sx || cy != sy) && turn <= 64 - 9 && turn >= 9 - 64 &&
                step_cap - steps > 8 && spans != nullptr && step_by_lookup(steps)) {
                if (cx == sx && cy == sy && t == start_dir) break;
                continue;
            }
            step_by_probe();
            if ((cx == sx && cy == sy && t == start_dir) || std::abs(turn) > 64) break;
        }
    }
    bounds = Rect{x_min, y_min, x_max, y_max};
    return count;
}

int trace_and_mark_read(Pixmap* p, int x, int y, Rect& bounds, int threshold, int mark, int diagonal) {
    if (pixel_reading.filter == 0)
        return trace_region(p, GreySide<true>(p, x, y, threshold, p->data, 0xF8), x, y, bounds, mark, diagonal);
    if (const FilterReads* kept = filter_reads_of(p); kept != nullptr && kept->whole() != nullptr)
        return trace_region(p, GreySide<true>(p, x, y, threshold, kept->whole(), 0xFF), x, y, bounds, mark, diagonal);
    return trace_region(p, GreySide<false>(p, x, y, threshold, nullptr, 0), x, y, bounds, mark, diagonal);
}

int diagonal_of(Connectivity connectivity) { return connectivity == Connectivity::eight ? 1 : 0; }

}  // namespace

void side_bits(const Pixmap* p, int threshold, bool bright, SideBits& out) {
    out.threshold = threshold;
    out.bright = bright;
    out.width = std::max(p->width, 0);
    out.height = std::max(p->height, 0);
    // Two spare bytes a row, so that a read of 16 bits never leaves the row.
    out.row_bytes = (static_cast<size_t>(out.width) + 2 + 7) / 8 + 2;
    out.bytes.assign(out.row_bytes * (static_cast<size_t>(out.height) + 2), 0);
    const bool by_sixteen = threshold >= 1 && threshold <= 255;
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* row = p->data + int64_t{y} * p->width;
        uint8_t* bits = out.bytes.data() + (static_cast<size_t>(y) + 1) * out.row_bytes;
        int x = 0;
#if defined(__SSE2__)
        if (by_sixteen) {
            // Sixteen pixels at a time: grey bits below the threshold are
            // those that its predecessor bounds from above.
            const __m128i grey_bits = _mm_set1_epi8(static_cast<char>(0xF8));
            const __m128i below = _mm_set1_epi8(static_cast<char>(threshold - 1));
            for (; x + 16 <= out.width; x += 16) {
                const __m128i grey = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), grey_bits);
                unsigned side = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(grey, below), grey)));
                if (bright) side = ~side & 0xFFFFu;
                // Pixel x lies at bit x + 1 of the row, x a multiple of 16.
                uint8_t* at = bits + (static_cast<size_t>(x) >> 3);
                const unsigned shifted = side << 1;
                at[0] |= static_cast<uint8_t>(shifted);
                at[1] |= static_cast<uint8_t>(shifted >> 8);
                at[2] |= static_cast<uint8_t>(shifted >> 16);
            }
        }
#endif
        for (; x < out.width; ++x) {
            if (((row[x] & 0xF8) >= threshold) == bright) bits[static_cast<size_t>(x + 1) >> 3] |= 1u << ((x + 1) & 7);
        }
    }
}

int trace_and_mark_bits(Pixmap* p, const SideBits& side, int x, int y, Rect& bounds, int mark,
                        Connectivity connectivity) {
    if (!inside(p, x, y) || (p->data[int64_t{y} * p->width + x] & 7) != 0) return 0;
    if (p->watch != nullptr || pixel_reading.filter != 0 || side.width != p->width || side.height != p->height ||
        !side.at(x, y))
        return trace_and_mark(p, x, y, bounds, side.threshold, mark, connectivity);
    return trace_region(p, BitSide{side}, x, y, bounds, mark, diagonal_of(connectivity));
}

int trace_and_mark(Pixmap* p, int x, int y, Rect& bounds, int threshold, int mark, Connectivity connectivity) {
    note_read(p, x, y);
    if (!inside(p, x, y) || get_marks(p, x, y) != 0) return 0;
    if (p->watch == nullptr) [[likely]]
        return trace_and_mark_read(p, x, y, bounds, threshold, mark, diagonal_of(connectivity));
    // Watched: the region and the neighbours the trace looked at, all marked.
    Rect traced{x, y, x, y};
    const int count = trace_and_mark_read(p, x, y, traced, threshold, mark, diagonal_of(connectivity));
    note_read(p, int64_t{traced.x0} - 1, int64_t{traced.x1} + 1, int64_t{traced.y0} - 1, int64_t{traced.y1} + 1);
    note_write(p, traced.x0, traced.x1, traced.y0, traced.y1);
    bounds = united(bounds, traced);
    return count;
}

Connectivity filter_connectivity() {
    return (pixel_reading.filter & 1) != 0 ? Connectivity::eight : Connectivity::four;
}

int mark_component(Pixmap* p, int x, int y, int threshold, int mark) {
    Rect bounds{x, y, x, y};
    return trace_and_mark(p, x, y, bounds, threshold, mark, filter_connectivity());
}

