// The shape primitives: every test a recogniser makes on a pixmap. They read
// pixels as get_pixel does (outside pixels read 248, the pixel filter
// applies), and their border behaviour is part of what the recognisers'
// thresholds were tuned on: run_length's chained scans, the truncating
// samples of count_crossings and the Bresenham walk of the two share tests
// must stay exactly as they are. Only find_holes and count_ink_parts need
// memory, one scratch copy each, reused within the thread.
#include "shape/primitives.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/hash.h"
#include "core/pixels.h"
#include "shape/trace.h"

namespace {

// The ink state of pixels of one pixmap, exactly get_pixel(x, y) < threshold.
// Without a pixel filter the byte is read directly (its grey bits), which
// spares the per-pixel look at the pixel reading in the innermost loops; so
// are the reads kept for the whole pixmap as bytes under a filter (all of the
// byte). Otherwise, under a filter, the kept reads are looked up.
struct InkReader {
    const Pixmap* p;
    int threshold;
    FilterReads* settled;
    const uint8_t* bytes;  // read directly when not null
    int grey_mask;

    InkReader(const Pixmap* pixmap, int t)
        : p(pixmap),
          threshold(t),
          settled(pixel_reading.filter == 0 ? nullptr : filter_reads_of(pixmap)),
          bytes(pixel_reading.filter == 0 ? pixmap->data : settled != nullptr ? settled->whole() : nullptr),
          grey_mask(pixel_reading.filter == 0 ? 0xF8 : 0xFF) {}

    bool direct() const { return bytes != nullptr; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < p->width && y < p->height; }
    // (x, y) must lie inside the pixmap.
    bool ink_inside(int x, int y) const {
        if (bytes != nullptr) return (bytes[static_cast<int64_t>(y) * p->width + x] & grey_mask) < threshold;
        if (settled != nullptr && settled->holds(x, y)) return settled->at(x, y) < threshold;
        return get_pixel(p, x, y) < threshold;
    }
    bool ink(int x, int y) const { return inside(x, y) ? ink_inside(x, y) : outside_grey < threshold; }
};

// InkReader::ink under a filter, the pixmap's size held in locals, for the
// innermost loops.
struct FilteredInk {
    const Pixmap* p;
    int width, height, threshold;
    bool outside_ink;
    FilterReads* settled;

    explicit FilteredInk(const InkReader& r)
        : p(r.p), width(r.p->width), height(r.p->height), threshold(r.threshold),
          outside_ink(outside_grey < r.threshold), settled(r.settled) {}
    bool operator()(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return outside_ink;
        if (settled != nullptr && settled->holds(x, y)) return settled->at(x, y) < threshold;
        return get_pixel(p, x, y) < threshold;
    }
};

// InkReader::ink when the bytes are read directly, the pixmap's size and
// bytes held in locals, for the innermost loops.
struct PlainInk {
    const uint8_t* data;
    int width, height, threshold;
    int grey_mask;
    bool outside_ink;

    explicit PlainInk(const InkReader& r)
        : data(r.bytes), width(r.p->width), height(r.p->height), threshold(r.threshold), grey_mask(r.grey_mask),
          outside_ink(outside_grey < r.threshold) {}
    bool operator()(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return outside_ink;
        return (data[static_cast<int64_t>(y) * width + x] & grey_mask) < threshold;
    }
};

// Visits the pixels of the digital line from (x0, y0) to (x1, y1) as
// Bresenham draws it: along the longer axis (y on a tie), from the end with
// the smaller major coordinate. visit(x, y) is called once per pixel.
template <class Visit>
void draw_line(int x0, int y0, int x1, int y1, bool major_x, Visit&& visit) {
    if (major_x ? x1 < x0 : y1 < y0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    int major = major_x ? x0 : y0;
    int minor = major_x ? y0 : x0;
    const int major_end = major_x ? x1 : y1;
    const int minor_end = major_x ? y1 : x1;
    const int64_t dmajor = int64_t{major_end} - major;
    const int64_t dminor = std::abs(int64_t{minor_end} - minor);
    const int step = minor_end > minor ? 1 : -1;
    int64_t error = 2 * dminor - dmajor;
    while (major <= major_end) {
        if (major_x)
            visit(major, minor);
        else
            visit(minor, major);
        if (major == major_end) break;
        ++major;
        if (error > 0) {
            minor += step;
            error += 2 * (dminor - dmajor);
        } else {
            error += 2 * dminor;
        }
    }
}

// One coordinate of count_crossings' samples: k * d / n for k = 0, 1, ...
// (|d| <= n), kept as the quotient of k * |d| / n and its remainder.
struct SampleStep {
    int64_t magnitude, n;
    int sign;
    SampleStep(int64_t d, int64_t samples) : magnitude(d < 0 ? -d : d), n(samples), sign(d < 0 ? -1 : 1) {}
    void next(int64_t& quotient, int64_t& remainder) const {
        remainder += magnitude;
        if (remainder >= n) {
            remainder -= n;
            ++quotient;
        }
    }
};

// Eight bytes compared with eight bounds, lane by lane: the top bit of each
// byte of the answer is set where the byte of x is below that of y, every
// other bit is clear (the borrow out of a bytewise subtraction x - y).
uint64_t inks_below(uint64_t x, uint64_t y) {
    constexpr uint64_t top = 0x8080808080808080ull;
    const uint64_t difference = ((x | top) - (y & ~top)) ^ ((x ^ ~y) & top);
    return ((~x & y) | (~(x ^ y) & difference)) & top;
}

bool major_axis_x(int x0, int y0, int x1, int y1) {
    return std::abs(int64_t{x1} - x0) > std::abs(int64_t{y1} - y0);
}

// A scratch buffer for the region copies of find_holes and count_ink_parts
// (never two at once), two bytes a pixel. A box holds at most 20000 pixels;
// a larger copy is released after use.
constexpr std::size_t kept_scratch_bytes = 1 << 17;

class Scratch {
public:
    // data() is null when the buffer cannot be had.
    explicit Scratch(int64_t bytes) {
        try {
            buffer().resize(static_cast<std::size_t>(bytes));
            data_ = buffer().data();
        } catch (const std::bad_alloc&) {
            data_ = nullptr;
        } catch (const std::length_error&) {
            data_ = nullptr;
        }
    }
    ~Scratch() {
        if (buffer().capacity() > kept_scratch_bytes) std::vector<uint8_t>().swap(buffer());
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    uint8_t* data() const { return data_; }

private:
    static std::vector<uint8_t>& buffer() {
        thread_local std::vector<uint8_t> bytes;
        return bytes;
    }
    uint8_t* data_;
};

bool is_background(const Pixmap* p, int x, int y, int threshold) { return get_pixel(p, x, y) >= threshold; }

// The region copies are traced many times over. Under a pixel filter every
// read would look at the neighbourhood again; what a pixel reads as does not
// change while the traces mark the copy (marks leave the grey bits alone),
// so it is settled once: the copy's greys become 0 for ink and outside_grey
// for background in a second buffer, marks kept, and the filter is off for
// the traces. The filter comes back when the copy goes out of scope.
// Measured: without it the tool runs 3 % more instructions on prose.
class SettledCopy {
public:
    // copy holds w * h bytes, spare as many more.
    SettledCopy(Pixmap* copy, uint8_t* spare, int threshold) {
        if (pixel_reading.filter == 0 || threshold <= 0 || threshold > outside_grey) return;
        const int w = copy->width, h = copy->height;
        // get_pixel of each pixel, the kept reads (if any) looked up once;
        // without any, a row's reads are worked out along the row at once.
        FilterReads* const kept = filter_reads_of(copy);
        const int filter = pixel_reading.filter;
        thread_local std::vector<int32_t> row_reads;
        row_reads.resize(static_cast<size_t>(w));
        for (int y = 0; y < h; ++y) {
            if (kept == nullptr) filtered_row(copy, filter, y, row_reads.data());
            for (int x = 0; x < w; ++x) {
                const uint8_t byte = copy->data[int64_t{y} * w + x];
                const int grey = kept == nullptr     ? row_reads[static_cast<size_t>(x)]
                                 : kept->holds(x, y) ? kept->at(x, y)
                                                     : filtered_read(copy, x, y, filter);
                spare[int64_t{y} * w + x] = static_cast<uint8_t>((grey >= threshold ? outside_grey : 0) | (byte & 7));
            }
        }
        copy->data = spare;
        saved_filter_ = pixel_reading.filter;
        pixel_reading.filter = 0;
    }
    ~SettledCopy() {
        if (saved_filter_ != 0) pixel_reading.filter = saved_filter_;
    }
    SettledCopy(const SettledCopy&) = delete;
    SettledCopy& operator=(const SettledCopy&) = delete;

private:
    int saved_filter_ = 0;
};

// mark_component with the connectivity given, not the one of the current filter.
void mark_from(Pixmap* p, int x, int y, int threshold, Connectivity connectivity) {
    Rect bounds{x, y, x, y};
    trace_and_mark(p, x, y, bounds, threshold, 7, connectivity);
}

// Keeps the three largest holes, largest first; a hole goes after the held
// ones of equal or larger area. count grows for every hole, stored or not.
void note_hole(Holes* out, const Hole& hole) {
    const int held = std::min(out->count, 3);
    int place = 0;
    while (place < held && out->hole[place].area >= hole.area) ++place;
    if (place < 3) {
        for (int i = std::min(held, 2); i > place; --i) out->hole[i] = out->hole[i - 1];
        out->hole[place] = hole;
    }
    out->count += 1;
}

}  // namespace

namespace {

// Some pixel of the rectangle, clipped to the pixmap, is of the shade.
bool region_holds(const Pixmap* p, Rect r, int threshold, Shade shade) {
    note_read(p, r.x0, r.x1, r.y0, r.y1);
    const int x0 = std::max(r.x0, 0), y0 = std::max(r.y0, 0);
    const int x1 = std::min(r.x1, p->width - 1), y1 = std::min(r.y1, p->height - 1);
    const bool want_ink = shade == Shade::ink;
    const InkReader reader(p, threshold);
    if (reader.direct()) {
        const int grey_mask = reader.grey_mask;
        for (int y = y0; y <= y1; ++y) {
            const uint8_t* row = reader.bytes + static_cast<int64_t>(y) * p->width;
            for (int x = x0; x <= x1; ++x)
                if (((row[x] & grey_mask) < threshold) == want_ink) return true;
        }
        return false;
    }
    if (x0 <= x1 && y0 <= y1 && reader.settled != nullptr && reader.settled->bytes_hold(x0, x1, y0, y1)) {
        // All inside the reads kept as bytes.
        for (int y = y0; y <= y1; ++y) {
            const uint8_t* row = reader.settled->byte_at(x0, y);
            for (int i = 0; i <= x1 - x0; ++i)
                if ((row[i] < threshold) == want_ink) return true;
        }
        return false;
    }
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (reader.ink_inside(x, y) == want_ink) return true;
    return false;
}

}  // namespace

bool has_ink(const Pixmap* p, Rect r, int threshold) { return region_holds(p, r, threshold, Shade::ink); }

bool has_background(const Pixmap* p, Rect r, int threshold) { return region_holds(p, r, threshold, Shade::background); }

int64_t count_ink(const Pixmap* p, Rect r, int threshold, int row_step, int64_t enough) {
    note_read(p, r.x0, r.x1, r.y0, r.y1);
    const int x0 = std::max(r.x0, 0), y0 = std::max(r.y0, 0);
    const int x1 = std::min(r.x1, p->width - 1), y1 = std::min(r.y1, p->height - 1);
    const InkReader reader(p, threshold);
    int64_t n = 0;
    for (int y = y0; y <= y1 && n <= enough; y += std::max(row_step, 1)) {
        if (reader.direct()) {
            const uint8_t* row = reader.bytes + static_cast<int64_t>(y) * p->width;
            for (int x = x0; x <= x1; ++x) n += (row[x] & reader.grey_mask) < threshold;
        } else {
            for (int x = x0; x <= x1; ++x) n += reader.ink_inside(x, y);
        }
    }
    return std::min(n, enough == INT64_MAX ? n : enough + 1);
}

namespace {

// count_crossings along a row (dy 0) or a column (dx 0) of n + 1 samples:
// the samples are its pixels, read from the bytes when they can be. False,
// with count untouched, when they cannot.
bool count_axis_crossings(const InkReader& r, int x0, int y0, int64_t dx, int64_t dy, int64_t n, int& count) {
    const Pixmap* p = r.p;
    const int threshold = r.threshold;
    const bool outside_ink = outside_grey < threshold;
    const bool row = dy == 0;
    const int line = row ? y0 : x0, limit = row ? p->width : p->height;
    if (line < 0 || line >= (row ? p->height : p->width)) {
        count = outside_ink ? 1 : 0;
        return true;
    }
    const int64_t from = row ? x0 : y0;
    const int step = (row ? dx : dy) < 0 ? -1 : 1;
    // Samples 0 .. inside_from - 1 lie before the pixmap, inside_from ..
    // inside_to - 1 in it and the rest beyond it; outside ones read alike.
    const int64_t inside_from =
        step > 0 ? std::clamp<int64_t>(-from, 0, n + 1) : std::clamp<int64_t>(from - limit + 1, 0, n + 1);
    const int64_t inside_to = step > 0 ? std::clamp<int64_t>(limit - from, inside_from, n + 1)
                                       : std::clamp<int64_t>(from + 1, inside_from, n + 1);
    // The first sample inside, and the bytes to read from it on.
    const int64_t first = from + step * inside_from;
    const uint8_t* at = nullptr;
    int64_t advance = 0;
    int grey_mask = 0xFF;
    if (r.direct()) {
        const int64_t stride = row ? 1 : p->width;
        at = (row ? r.bytes + int64_t{y0} * p->width : r.bytes + x0) + first * stride;
        advance = step * stride;
        grey_mask = r.grey_mask;
    } else if (inside_from < inside_to && r.settled != nullptr) {
        // Both inside the pixmap, as there are samples inside.
        const int a = static_cast<int>(first), b = static_cast<int>(from + step * (inside_to - 1));
        const int lo = std::min(a, b), hi = std::max(a, b);
        if (row ? r.settled->bytes_hold(lo, hi, y0, y0) : r.settled->bytes_hold(x0, x0, lo, hi)) {
            at = row ? r.settled->byte_at(a, y0) : r.settled->byte_at(x0, a);
            advance = step * (row ? int64_t{1} : int64_t{r.settled->w});
        }
    }
    if (at == nullptr) return false;

    count = 0;
    bool previous = false;
    if (inside_from > 0) {
        count += outside_ink ? 1 : 0;
        previous = outside_ink;
    }
    int64_t k = inside_from;
    if (advance == 1 && threshold > 0 && threshold <= 255) {
        // Left to right along a row: eight samples at a time.
        const uint64_t grey_bits = 0x0101010101010101ull * static_cast<uint8_t>(grey_mask);
        const uint64_t bound = 0x0101010101010101ull * static_cast<uint64_t>(threshold);
        for (; inside_to - k >= 8; k += 8, at += 8) {
            uint64_t word;
            std::memcpy(&word, at, 8);
            const uint64_t ink = inks_below(word & grey_bits, bound);
            const uint64_t starts = ink & ~(ink << 8 | (previous ? 0x80u : 0u));
            count += static_cast<int>(((starts >> 7) * 0x0101010101010101ull) >> 56);
            previous = (ink >> 63) != 0;
        }
    }
    for (; k < inside_to; ++k, at += advance) {
        const bool ink = (*at & grey_mask) < threshold;
        count += ink && !previous ? 1 : 0;
        previous = ink;
    }
    if (inside_to <= n && outside_ink && !previous) ++count;
    return true;
}

// count_crossings by its samples: sample k lies at (x0 + k * dx / n, y0 + k * dy / n).
int count_sampled_crossings(const InkReader& r, int x0, int y0, int64_t dx, int64_t dy, int64_t n) {
    // Each quotient truncated toward zero; both are followed step by step.
    const auto count_samples = [&](auto&& ink_at) {
        const SampleStep sx(dx, n), sy(dy, n);
        int64_t qx = 0, rx = 0, qy = 0, ry = 0;
        int count = 0;
        bool previous = false;  // before the first sample the state counts as background
        for (int64_t k = 0; k <= n; ++k) {
            const bool ink = ink_at(static_cast<int>(x0 + sx.sign * qx), static_cast<int>(y0 + sy.sign * qy));
            if (ink && !previous) ++count;
            previous = ink;
            sx.next(qx, rx);
            sy.next(qy, ry);
        }
        return count;
    };
    if (r.direct()) return count_samples(PlainInk(r));
    return count_samples(FilteredInk(r));
}

}  // namespace

int count_crossings(const Pixmap* p, int x0, int y0, int x1, int y1, int threshold) {
    note_read(p, x0, x1, y0, y1);
    const InkReader r(p, threshold);
    const int64_t dx = int64_t{x1} - x0;
    const int64_t dy = int64_t{y1} - y0;
    const int64_t n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0) return r.ink(x0, y0) ? 1 : 0;
    int count = 0;
    if ((dx == 0 || dy == 0) && count_axis_crossings(r, x0, y0, dx, dy, n, count)) return count;
    return count_sampled_crossings(r, x0, y0, dx, dy, n);
}

namespace {

// The order of run_length's chain of scans.
constexpr Direction run_chain_order[4] = {Direction::up, Direction::down, Direction::left, Direction::right};

// run_length's chain of scans from scan first on, reading ink through ink(x, y).
template <class Ink>
int run_chain(const Pixmap* p, int x, int y, int max, bool want, int first, const Ink& ink) {
    const int width = p->width, height = p->height;
    int count = 0;
    for (int s = first; s < 4; ++s) {
        if (count >= max) return count;
        switch (run_chain_order[s]) {
        case Direction::up:
            for (; y >= 0 && ink(x, y) == want; --y)
                if (++count >= max) return count;
            break;
        case Direction::down:
            for (; y < height && ink(x, y) == want; ++y)
                if (++count >= max) return count;
            break;
        case Direction::left:
            for (; x >= 0 && ink(x, y) == want; --x)
                if (++count >= max) return count;
            break;
        case Direction::right:
            for (; x < width && ink(x, y) == want; ++x)
                if (++count >= max) return count;
            break;
        }
        // A scan that ended inside the pixmap ended on the other state: every
        // later scan starts there and ends at once.
        if (x >= 0 && y >= 0 && x < width && y < height) return count;
    }
    return count;
}

// run_chain when the bytes are read directly, each scan reading the bytes of
// its row or column. The scans start inside the pixmap, so only a scan that
// follows one which left it (a down scan at row -1, a right scan at column
// -1) reads a point outside, and a left or right scan reads a whole row
// outside once an up or down scan has left the pixmap.
int plain_run_chain(const InkReader& r, int x, int y, int max, bool want, int first) {
    const int width = r.p->width, height = r.p->height, threshold = r.threshold;
    const uint8_t* const data = r.bytes;
    const int grey_mask = r.grey_mask;
    const bool outside_ink = outside_grey < threshold;
    const auto ink_at = [&](int px, int py) { return (data[int64_t{py} * width + px] & grey_mask) < threshold; };
    int count = 0;
    for (int s = first; s < 4; ++s) {
        if (count >= max) return count;
        switch (run_chain_order[s]) {
        case Direction::up:
            for (; y >= 0 && ink_at(x, y) == want; --y)
                if (++count >= max) return count;
            break;
        case Direction::down:
            for (; y < height && (y < 0 ? outside_ink : ink_at(x, y)) == want; ++y)
                if (++count >= max) return count;
            break;
        case Direction::left:
            if (y < 0 || y >= height) {
                for (; x >= 0 && outside_ink == want; --x)
                    if (++count >= max) return count;
            } else {
                for (; x >= 0 && ink_at(x, y) == want; --x)
                    if (++count >= max) return count;
            }
            break;
        case Direction::right:
            if (y < 0 || y >= height) {
                for (; x < width && outside_ink == want; ++x)
                    if (++count >= max) return count;
            } else {
                for (; x < width && (x < 0 ? outside_ink : ink_at(x, y)) == want; ++x)
                    if (++count >= max) return count;
            }
            break;
        }
        // A scan that ended inside the pixmap ended on the other state: every
        // later scan starts there and ends at once.
        if (x >= 0 && y >= 0 && x < width && y < height) return count;
    }
    return count;
}

}  // namespace

int run_length(const Pixmap* p, int x, int y, int threshold, Shade shade, Direction direction, int max) {
    const InkReader r(p, threshold);
    note_read(p, x, y);
    if (!r.inside(x, y)) return 0;
    // The scans form one chain, up, down, left, right; the call enters it at
    // its own direction and runs every later scan with the same count and
    // position. A scan that ends on the other state makes the next ones end
    // at once, so only a background run that left the pixmap is lengthened.
    const int first = direction == Direction::up     ? 0
                      : direction == Direction::down ? 1
                      : direction == Direction::left ? 2
                                                     : 3;
    const bool want = shade == Shade::ink;
    const int count = r.direct() ? plain_run_chain(r, x, y, max, want, first)
                                 : run_chain(p, x, y, max, want, first, FilteredInk(r));
    if (p->watch != nullptr) {
        // The first scan read its run and the pixel that ended it. Later
        // scans read more only after it left the pixmap, and then that pixel,
        // outside, is noted too.
        const int64_t dx = direction == Direction::right ? 1 : direction == Direction::left ? -1 : 0;
        const int64_t dy = direction == Direction::down ? 1 : direction == Direction::up ? -1 : 0;
        note_read(p, x, x + dx * count, y, y + dy * count);
    }
    return count;
}

void walk(const Pixmap* p, int* x, int* y, Rect bounds, int threshold, Move on_background, Move on_ink) {
    const int xmin = bounds.x0, xmax = bounds.x1, ymin = bounds.y0, ymax = bounds.y1;
    note_read(p, xmin, *x, ymin, *y);
    if (xmin < 0 || xmin >= p->width || ymin < 0 || ymin >= p->height || *x < xmin) return;
    const InkReader r(p, threshold);
    // A walk moves one way on each state, so it leaves the bounds within
    // this many steps; the budget only stops a pair of moves that undo each
    // other, which would otherwise never end.
    int64_t budget = (int64_t{xmax} - xmin + 2) + (int64_t{ymax} - ymin + 2);
    do {
        if (*y < ymin || *x > xmax || *y > ymax || budget-- <= 0) break;
        note_read(p, *x, *y);
        switch (r.ink(*x, *y) ? on_ink : on_background) {
        case Move::up:
            --*y;
            break;
        case Move::down:
            ++*y;
            break;
        case Move::right:
            ++*x;
            break;
        case Move::left:
            --*x;
            break;
        case Move::stop:
            return;
        }
    } while (*x >= xmin);
}

bool trace_reaches(const Pixmap* p, int x0, int y0, int x1, int y1, int threshold) {
    note_read(p, x0, x1, y0, y1);
    const InkReader r(p, threshold);
    const int left = std::min(x0, x1), right = std::max(x0, x1);
    const int top = std::min(y0, y1), bottom = std::max(y0, y1);
    const bool start = r.ink(x0, y0);
    // Facing directions in the order of left turns: up, left, down, right.
    static constexpr int step_x[4] = {0, -1, 0, 1};
    static constexpr int step_y[4] = {-1, 0, 1, 0};
    int x = x0, y = y0, facing = 0;
    // Every state of the walk has one predecessor, so it comes back to its
    // start facing up after at most four steps per pixel of the rectangle.
    for (;;) {
        const int nx = x + step_x[facing], ny = y + step_y[facing];
        if (nx >= left && nx <= right && ny >= top && ny <= bottom && r.ink(nx, ny) == start) {
            x = nx;
            y = ny;
            facing = (facing + 1) & 3;
        } else {
            facing = (facing + 3) & 3;
        }
        if (x == x1 && y == y1) return true;
        if (x == x0 && y == y0 && facing == 0) return false;
    }
}

int line_share(const Pixmap* p, int x0, int y0, int x1, int y1, int threshold, Shade shade, int scale) {
    note_read(p, x0, x1, y0, y1);
    const InkReader r(p, threshold);
    const bool background = shade == Shade::background;
    int64_t total = 0, measured = 0;
    draw_line(x0, y0, x1, y1, major_axis_x(x0, y0, x1, y1), [&](int x, int y) {
        ++total;
        if (r.ink(x, y) != background) ++measured;
    });
    return static_cast<int>(scale * measured / total);
}

int stroke_share(const Pixmap* p, int x0, int y0, int x1, int y1, int threshold, Shade shade, int scale) {
    note_read(p, int64_t{std::min(x0, x1)} - 1, int64_t{std::max(x0, x1)} + 1, int64_t{std::min(y0, y1)} - 1,
              int64_t{std::max(y0, y1)} + 1);
    const InkReader r(p, threshold);
    const bool background = shade == Shade::background;
    const bool major_x = major_axis_x(x0, y0, x1, y1);
    // A pixel of the other state still counts while the state goes on beside
    // it on one side, the same side since the last measured pixel.
    bool side_a = true, side_b = true;
    int64_t total = 0, counted = 0;
    draw_line(x0, y0, x1, y1, major_x, [&](int x, int y) {
        ++total;
        if (r.ink(x, y) != background) {
            side_a = side_b = true;
            ++counted;
            return;
        }
        const bool a = major_x ? r.ink(x, y - 1) : r.ink(x - 1, y);
        const bool b = major_x ? r.ink(x, y + 1) : r.ink(x + 1, y);
        if (a == background) side_a = false;
        if (b == background) side_b = false;
        if (side_a || side_b) ++counted;
    });
    return static_cast<int>(scale * counted / total);
}

namespace {

// find_holes answers from what it reads: the greys of the rectangle and of a
// border of one pixel around it (a filter looks at the neighbours), which of
// those lie outside the pixmap, the threshold, the filter and what the
// pattern filter's background reads as. Rendered text
// repeats its letters, and the box driver measures a box again, so the
// answers for the last few such readings are kept, with the readings
// themselves, and an answer is given again only for the very same reading.
// Measured: without them the tool runs 4 % more instructions on prose.
struct HolesReading {
    int32_t w = 0, h = 0, threshold = 0, filter = 0, background = 0;
    std::vector<uint8_t> greys;  // rectangle and border, row by row; 1 outside the pixmap
    bool operator==(const HolesReading& o) const {
        return w == o.w && h == o.h && threshold == o.threshold && filter == o.filter &&
               background == o.background && greys == o.greys;
    }
};

// An answer kept in a slot with what it was read from.
template <class Key>
struct KeptHoles {
    Key key;
    int holes = -1;           // -1: no answer kept in this slot
    std::vector<Hole> noted;  // every hole noted, in order
};

constexpr size_t holes_answer_slots = 256;
constexpr int64_t remembered_holes_area = 20000;  // pixels; larger rectangles are always read
constexpr size_t most_noted_holes = 64;

// Once copied (and its filtered reads settled), a rectangle's answer depends
// only on which of its pixels are background, its size and the connectivity:
// a reading at another threshold or under another filter that comes to the
// same shape is given the answer kept for that shape.
// Measured: without them the tool runs 1 % more instructions on prose.
struct HolesShape {
    int32_t w = 0, h = 0;
    Connectivity connectivity = Connectivity::four;
    std::vector<uint8_t> background;  // 1 for a background pixel, row by row
    bool operator==(const HolesShape& o) const {
        return w == o.w && h == o.h && connectivity == o.connectivity && background == o.background;
    }
};

struct HolesMemory {
    std::vector<KeptHoles<HolesReading>> answers = std::vector<KeptHoles<HolesReading>>(holes_answer_slots);
    HolesReading reading;  // the current call's
    std::vector<KeptHoles<HolesShape>> shapes = std::vector<KeptHoles<HolesShape>>(holes_answer_slots);
    HolesShape shape;  // the current call's
};

thread_local HolesMemory holes_memory;

// Gives a kept answer's holes as find_holes_read notes them.
template <class Key>
void give_kept(const KeptHoles<Key>& kept, Holes* out, std::vector<Hole>* noted) {
    for (const Hole& hole : kept.noted) {
        if (out != nullptr) note_hole(out, hole);
        if (noted != nullptr) noted->push_back(hole);
    }
}

// Keeps an answer in its slot, unless it noted too many holes to keep.
template <class Key>
void keep_answer(KeptHoles<Key>& slot, const Key& key, int holes, std::vector<Hole> noted) {
    if (noted.size() > most_noted_holes) return;
    slot.key = key;
    slot.holes = holes;
    slot.noted = std::move(noted);
}

// Takes the reading of the rectangle; returns its slot.
size_t read_for_holes(HolesReading& r, int x0, int y0, int w, int h, const Pixmap* p, int threshold) {
    r.w = w;
    r.h = h;
    r.threshold = threshold;
    r.filter = pixel_reading.filter;
    r.background = pixel_reading.background;
    const size_t row_length = static_cast<size_t>(w) + 2;
    r.greys.resize(row_length * (static_cast<size_t>(h) + 2));
    // The columns of the rectangle and border that lie inside the pixmap.
    const int first = std::clamp(x0 - 1, 0, p->width), end = std::clamp(x0 + w + 1, first, p->width);
    uint8_t* out = r.greys.data();
    for (int y = y0 - 1; y <= y0 + h; ++y, out += row_length) {
        if (y < 0 || y >= p->height) {
            std::fill(out, out + row_length, uint8_t{1});
            continue;
        }
        const uint8_t* row = p->data + int64_t{y} * p->width;
        int x = x0 - 1;
        for (; x < first; ++x) out[x - (x0 - 1)] = 1;
        // The greys inside, eight at a time.
        constexpr uint64_t grey_bits = 0xF8F8F8F8F8F8F8F8ull;
        for (; end - x >= 8; x += 8) {
            uint64_t word;
            std::memcpy(&word, row + x, 8);
            word &= grey_bits;
            std::memcpy(out + (x - (x0 - 1)), &word, 8);
        }
        for (; x < end; ++x) out[x - (x0 - 1)] = row[x] & 0xF8;
        for (; x <= x0 + w; ++x) out[x - (x0 - 1)] = 1;
    }
    // The slot: a hash of the greys, with the threshold and filter.
    uint64_t hash = hash_bytes(hash_start, r.greys.data(), r.greys.size());
    hash = hash_mix(hash_mix(hash, static_cast<uint32_t>(threshold)), static_cast<uint32_t>(r.filter));
    return hash_slot(hash, holes_answer_slots);
}

// The holes as read from the pixels; complete is false when no scratch copy
// could be had (the answer is then 0 or -1 and must not be kept).
int find_holes_read(const Pixmap* p, int x0, int y0, int w, int h, int threshold, Holes* out, std::vector<Hole>* noted,
                    bool& complete) {
    complete = false;
    const int64_t w64 = w, h64 = h;
    const Scratch scratch(2 * w64 * h64);
    if (scratch.data() == nullptr) return 0;
    Pixmap copy{scratch.data(), w, h, 1};
    read_greys(p, x0, y0, w, h, copy.data);
    const Connectivity connectivity = filter_connectivity();
    const SettledCopy settled(&copy, scratch.data() + w64 * h64, threshold);

    // Settled (or never filtered), a pixel is background when its grey bits
    // reach the threshold, read straight from the copy's bytes.
    const bool settled_plain = pixel_reading.filter == 0;
    const uint8_t* const bytes = copy.data;
    const auto background_at = [&](int x, int y) {
        return settled_plain ? (bytes[int64_t{y} * w + x] & 0xF8) >= threshold : is_background(&copy, x, y, threshold);
    };
    const auto unmarked_background = [&](int x, int y) {
        return background_at(x, y) && (bytes[int64_t{y} * w + x] & 7) == 0;
    };

    // The answer kept for the same shape, when the caller keeps answers.
    KeptHoles<HolesShape>* shape_answer = nullptr;
    if (noted != nullptr) {
        HolesShape& shape = holes_memory.shape;
        shape.w = w;
        shape.h = h;
        shape.connectivity = connectivity;
        shape.background.resize(static_cast<size_t>(w64 * h64));
        if (settled_plain) {
            const size_t n = static_cast<size_t>(w64 * h64);
            for (size_t i = 0; i < n; ++i) shape.background[i] = (bytes[i] & 0xF8) >= threshold ? 1 : 0;
        } else {
            size_t i = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) shape.background[i++] = is_background(&copy, x, y, threshold) ? 1 : 0;
        }
        uint64_t hash = hash_bytes(hash_start, shape.background.data(), shape.background.size());
        hash = hash_mix(hash_mix(hash_mix(hash, static_cast<uint32_t>(w)), static_cast<uint32_t>(h)),
                        static_cast<uint32_t>(connectivity));
        shape_answer = &holes_memory.shapes[hash_slot(hash, holes_answer_slots)];
        if (shape_answer->holes >= 0 && shape_answer->key == shape) {
            give_kept(*shape_answer, out, noted);
            complete = true;
            return shape_answer->holes;
        }
    }

    // Background that reaches the border is no hole. A pixel an earlier
    // border trace marked is passed over here, as the trace would refuse it.
    const auto mark_outside = [&](int x, int y) {
        if (unmarked_background(x, y)) mark_from(&copy, x, y, threshold, connectivity);
    };
    for (int x = 0; x < w; ++x) {
        mark_outside(x, 0);
        mark_outside(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        mark_outside(0, y);
        mark_outside(w - 1, y);
    }
    // A single background pixel is a hole only in a tiny shape.
    const bool tiny = w64 * h64 <= 40;
    int holes = 0;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            if (!unmarked_background(x, y)) continue;
            Rect bounds{x, y, x, y};
            const int area = trace_and_mark(&copy, x, y, bounds, threshold, 7, connectivity);
            if (area <= 1 && !tiny) continue;
            const Hole hole{area, x, y, bounds.x0, bounds.y0, bounds.x1, bounds.y1};
            if (out != nullptr) note_hole(out, hole);
            if (noted != nullptr) noted->push_back(hole);
            ++holes;
        }
    }
    complete = true;
    if (shape_answer != nullptr) keep_answer(*shape_answer, holes_memory.shape, holes, *noted);
    return holes;
}

}  // namespace

int find_holes(const Pixmap* p, Rect r, int threshold, Holes* out) {
    const int x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
    // The answer reads the rectangle (and its border only under a filter,
    // which note_read adds); the kept answers' border is only their key.
    note_read(p, x0, x1, y0, y1);
    if (out != nullptr) out->count = 0;
    const int64_t w64 = int64_t{x1} - x0 + 1, h64 = int64_t{y1} - y0 + 1;
    if (w64 < 3 || h64 < 3) return 0;
    if (w64 > INT32_MAX || h64 > INT32_MAX) return -1;
    const int w = static_cast<int>(w64), h = static_cast<int>(h64);
    bool complete = false;
    if (w64 * h64 > remembered_holes_area) return find_holes_read(p, x0, y0, w, h, threshold, out, nullptr, complete);

    HolesMemory& memory = holes_memory;
    const size_t slot = read_for_holes(memory.reading, x0, y0, w, h, p, threshold);
    KeptHoles<HolesReading>& answer = memory.answers[slot];
    if (answer.holes >= 0 && answer.key == memory.reading) {
        give_kept(answer, out, nullptr);
        return answer.holes;
    }
    std::vector<Hole> noted;
    const int holes = find_holes_read(p, x0, y0, w, h, threshold, out, &noted, complete);
    if (complete) keep_answer(answer, memory.reading, holes, std::move(noted));
    return holes;
}

int count_ink_parts(const Pixmap* p, Rect r, int threshold) {
    const int x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
    note_read(p, x0, x1, y0, y1);
    if (x1 < x0 || y1 < y0) return 0;
    constexpr int64_t largest_copy = 20000;  // pixels
    const int64_t w64 = int64_t{x1} - x0 + 1, h64 = int64_t{y1} - y0 + 1;
    if (w64 * h64 > largest_copy) return -1;
    const int w = static_cast<int>(w64), h = static_cast<int>(h64);
    const Scratch scratch(2 * w64 * h64);
    if (scratch.data() == nullptr) return 0;
    Pixmap copy{scratch.data(), w, h, 1};
    read_greys(p, x0, y0, w, h, copy.data);
    const Connectivity connectivity = filter_connectivity();
    const SettledCopy settled(&copy, scratch.data() + w64 * h64, threshold);
    int parts = 0;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            if (get_pixel(&copy, x, y) >= threshold || get_marks(&copy, x, y) != 0) continue;
            ++parts;
            mark_from(&copy, x, y, threshold, connectivity);
        }
    }
    return parts;
}

namespace {

// The comparison of shape_distance_below once the sizes passed; Differ(j, i)
// tells whether the two boxes differ at box-relative (j, i).
template <class Differ>
int distance_of_shapes(int64_t distance, int w, int h, int bound, Differ&& differ) {
    int64_t agreement = 0;
    const int sx = w / 32 + 1, sy = h / 32 + 1;
    // The sums do not depend on the order of the rows; taking every fourth
    // row first sees the whole shape early, so unlike shapes are told apart
    // after a few rows when a bound is given.
    constexpr int row_stride = 4;
    int rows_left = h;
    for (int phase = 0; phase < row_stride; ++phase) {
        for (int i = phase; i < h; i += row_stride) {
            --rows_left;
            for (int j = 0; j < w; ++j) {
                if (!differ(j, i)) {
                    agreement += 16;
                    continue;
                }
                // A lone differing pixel costs nothing; a differing neighbourhood does.
                int n = -1;
                for (int k = -1; k <= 1; ++k)
                    for (int c = -1; c <= 1; ++c)
                        if ((c != 0 || k != 0) && differ(j + c * sx, i + k * sy)) ++n;
                if (n > 0) distance += 16 * n;
            }
            // The distance only grows with the rows still to come, and the
            // agreement by at most 16 a pixel: once even that agreement cannot
            // bring the result below the bound, the answer is settled.
            const int64_t most_agreement = agreement + int64_t{16} * w * rows_left;
            if (distance + most_agreement > 0 && 100 * distance >= int64_t{bound} * (distance + most_agreement))
                return bound;
        }
    }
    if (distance + agreement == 0) return std::min(99, bound);
    return static_cast<int>(std::min<int64_t>(100 * distance / (distance + agreement), bound));
}

// The pixels the comparison reads around a box of the pair (w by h, with the
// neighbourhood steps) all lie inside its pixmap.
bool reads_inside(const Pixmap* p, const Box* box, int w, int h) {
    const int64_t sx = w / 32 + 1, sy = h / 32 + 1;
    return box->left - sx >= 0 && box->top - sy >= 0 && int64_t{box->left} + w - 1 + sx < p->width &&
           int64_t{box->top} + h - 1 + sy < p->height;
}

}  // namespace

int shape_distance_below(const Pixmap* pa, const Box* a, const Pixmap* pb, const Box* b, int threshold, int bound) {
    const int wa = a->right - a->left + 1, wb = b->right - b->left + 1;
    const int ha = a->bottom - a->top + 1, hb = b->bottom - b->top + 1;
    const int w = std::max(wa, wb), h = std::max(ha, hb);
    if (std::abs(wa - wb) > w / 16 + 1 || std::abs(ha - hb) > h / 16 + 1) return std::min(100, bound);

    int64_t distance = 0;
    // A into the descender zone and B not, or B into the ascender zone and A not.
    if (2 * a->bottom > a->rows.base + a->rows.bottom && 2 * b->bottom < b->rows.base + b->rows.bottom)
        distance += 128;
    if (2 * a->top > a->rows.top + a->rows.mean && 2 * b->top < b->rows.top + b->rows.mean) distance += 128;

    const int reach_x = w / 32 + 1, reach_y = h / 32 + 1;  // the neighbourhood distance_of_shapes looks at
    note_read(pa, int64_t{a->left} - reach_x, int64_t{a->left} + w - 1 + reach_x, int64_t{a->top} - reach_y,
              int64_t{a->top} + h - 1 + reach_y);
    note_read(pb, int64_t{b->left} - reach_x, int64_t{b->left} + w - 1 + reach_x, int64_t{b->top} - reach_y,
              int64_t{b->top} + h - 1 + reach_y);
    const InkReader ra(pa, threshold), rb(pb, threshold);
    if (ra.direct() && rb.direct() && reads_inside(pa, a, w, h) && reads_inside(pb, b, w, h)) {
        // Every read lies inside both pixmaps: the bytes are read directly.
        const uint8_t* const origin_a = ra.bytes + int64_t{a->top} * pa->width + a->left;
        const uint8_t* const origin_b = rb.bytes + int64_t{b->top} * pb->width + b->left;
        const int64_t row_a = pa->width, row_b = pb->width;
        const int mask_a = ra.grey_mask, mask_b = rb.grey_mask;
        return distance_of_shapes(distance, w, h, bound, [&](int j, int i) {
            return ((origin_a[i * row_a + j] & mask_a) < threshold) != ((origin_b[i * row_b + j] & mask_b) < threshold);
        });
    }
    return distance_of_shapes(distance, w, h, bound, [&](int j, int i) {
        return ra.ink(a->left + j, a->top + i) != rb.ink(b->left + j, b->top + i);
    });
}

int shape_distance(const Pixmap* pa, const Box* a, const Pixmap* pb, const Box* b, int threshold) {
    return shape_distance_below(pa, a, pb, b, threshold, 100);
}
