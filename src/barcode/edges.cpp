// Edges on the grey profile. The slope between neighbouring samples is
// split into runs of one sign; a run strong enough for its surroundings is an
// edge, placed at the centre of mass of its slope, which for a blurred step
// is where the step lies, to a fraction of a pixel, whatever the blur and
// whatever the grey levels of bar and paper. Edges must alternate, falling
// into a bar and rising out of it: between two strong edges of one sign the
// strongest weaker run of the other sign is taken (a narrow space or bar
// that blur left faint), and failing that the two are one edge. Beyond its
// ends a line continues as the brightest paper near them, which closes a bar
// that an end cuts; a dark stretch too wide for a bar there is shade.
#include "barcode/edges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int paper = 255;
constexpr int padding = 2;         // paper samples added at each end of a profile
constexpr int min_slope = 6;       // grey levels per pixel: weaker steps are noise on any page
constexpr int end_reach = 32;      // samples: the paper beyond an end is as bright as the brightest this near it
constexpr int block = 16;          // samples: the strongest slope is looked up over three blocks
constexpr double strong_share = 0.25;  // of the strongest slope nearby, for an edge
constexpr double faint_share = 0.3;    // of the weaker neighbour, for a faint edge between two
constexpr double tail_share = 0.2;     // of a run's peak: flatter tails do not move its centre
// A bar cut by the line's end is at most this much wider than the widest of
// the next few elements (a code's widest element is 4 modules, its narrow 1).
constexpr double max_cut_bar = 1.5;
constexpr size_t cut_bar_neighbours = 4;

// The block of slope i (never negative).
size_t block_of(int i) { return static_cast<unsigned>(i) / block; }

// One run of slopes of a sign: the slopes g[first] .. g[end - 1] of the
// padded profile, the steepest g[k].
struct SlopeRun {
    int first, end, k;
    int peak;  // absolute value
    bool falling;
};

// A line's padded profile, its runs and the strongest slope of every block:
// this thread's, kept from line to line.
struct SlopeBuffers {
    std::vector<int> q;
    std::vector<int> block_max;
    std::vector<SlopeRun> runs;
    std::vector<const SlopeRun*> kept;
};

// The runs of one line, whose profile continues as `before` and `after` for
// `padding` samples beyond its ends, into `b.runs`: those at least half as
// steep as an edge must be, the others only counted in their blocks. One
// pass over the slopes finds the runs and the strongest slope of every
// block; flat stretches, most of a page, are passed over four samples a
// step. Returns the number of runs.
size_t slope_runs(SlopeBuffers& b, std::span<const int> profile, int before, int after, int thickness) {
    const int length = static_cast<int>(profile.size());
    const int n = length + 2 * padding - 1;  // slopes g[i] = q[i + 1] - q[i] of the padded profile q
    // q with one more sample that differs from the last, so that a flat
    // stretch always ends by n, and three more that a look four samples
    // ahead may read.
    std::vector<int>& q = b.q;
    q.resize(static_cast<size_t>(n) + 5);
    int* v = q.data();
    std::fill(v, v + padding, before);
    std::copy(profile.begin(), profile.end(), v + padding);
    std::fill(v + padding + length, v + n + 1, after);
    std::fill(v + n + 1, v + n + 5, after ^ 1);

    // The blocks' maxima with a block of none before and after them, so
    // that every block has two neighbours (a maximum of 0 changes no other).
    b.block_max.assign(static_cast<size_t>(n / block + 3), 0);
    int* block_max = b.block_max.data() + 1;
    // A run holds one slope at least: no more runs than slopes.
    if (b.runs.size() < static_cast<size_t>(n)) b.runs.resize(static_cast<size_t>(n));
    SlopeRun* runs = b.runs.data();
    size_t count = 0;
    const int floor = min_slope * thickness;
    int i = 0;
    for (;;) {
        const int* flat = v + i;
        const int level = *flat;
        // Past its first sample, a stretch is followed four samples a step,
        // as two pairs each compared at once with the level twice over; the
        // step that meets its end (by n + 1 at the latest) stops, and single
        // samples finish it.
        if (flat[1] == level) {
            ++flat;
            const uint64_t twice = static_cast<uint32_t>(level) * 0x100000001ULL;
            for (;;) {
                uint64_t pair[2];
                std::memcpy(pair, flat + 1, sizeof pair);
                if (((pair[0] ^ twice) | (pair[1] ^ twice)) != 0) break;
                flat += 4;
            }
            while (flat[1] == level) ++flat;
        }
        i = static_cast<int>(flat - v);
        if (i >= n) break;
        const bool falling = v[i + 1] < v[i];
        int end = i, k = i, peak = 0;
        // The run goes on while the slope keeps its sign; a falling run is
        // followed on its negated samples, so one loop serves both.
        for (const int sign = falling ? -1 : 1; end < n; ++end) {
            const int a = sign * (v[end + 1] - v[end]);
            if (a <= 0) break;
            if (a > peak) {
                peak = a;
                k = end;
            }
        }
        // The strongest slope of each block the run lies in: its peak when
        // it lies in one, as most do.
        if (block_of(i) == block_of(end - 1)) {
            int& m = block_max[block_of(i)];
            if (peak > m) m = peak;
        } else {
            for (int j = i; j < end; ++j) {
                int& m = block_max[block_of(j)];
                if (std::abs(v[j + 1] - v[j]) > m) m = std::abs(v[j + 1] - v[j]);
            }
        }
        if (peak >= floor / 2) runs[count++] = {i, end, k, peak, falling};
        i = end;
    }
    return count;
}

// Where a run lies: the centre of mass of its slope around the peak, in
// samples of the profile; g[j] lies between samples j and j + 1, at j + 1 on
// the padded line.
double centre_of(const int* v, const SlopeRun& r) {
    const auto slope = [v](int i) { return v[i + 1] - v[i]; };
    const int k = r.k, peak = r.peak;
    const int tail = std::max(1, static_cast<int>(peak * tail_share));
    int from = k, to = k;
    while (from > r.first && std::abs(slope(from - 1)) >= tail) --from;
    while (to + 1 < r.end && std::abs(slope(to + 1)) >= tail) ++to;
    double mass = 0, moment = 0;
    for (int j = from; j <= to; ++j) {
        mass += std::abs(slope(j));
        moment += std::abs(slope(j)) * (j + 1.0);
    }
    return moment / mass - padding;
}

// Widest of the elements between edges[first] and edges[last].
double widest(const std::vector<double>& e, size_t first, size_t last) {
    double w = 0;
    for (size_t i = first; i < last; ++i) w = std::max(w, e[i + 1] - e[i]);
    return w;
}

// A dark stretch that the line's end cuts is a bar only when it is no wider
// than the bars and spaces next to it allow; wider, it is shade (a dark
// corner of a photograph) and no bar.
void drop_shade_at_ends(EdgeLine& line) {
    std::vector<double>& e = line.edges;
    if (e.size() >= 2 * cut_bar_neighbours + 2 && e[0] < 1.0 &&
        e[1] - e[0] > max_cut_bar * widest(e, 1, 1 + cut_bar_neighbours))
        e.erase(e.begin(), e.begin() + 2);
    const size_t n = e.size();
    if (n >= 2 * cut_bar_neighbours + 2 && e[n - 1] > line.length - 1.0 &&
        e[n - 1] - e[n - 2] > max_cut_bar * widest(e, n - 2 - cut_bar_neighbours, n - 2))
        e.erase(e.end() - 2, e.end());
}

// std::lround of a width, without the library call: a width is positive and
// small, and for such an x its fraction x - trunc(x) is exact, so a half
// rounds up as lround rounds it away from zero.
int round_width(double x) {
    if (!(x >= 0 && x < 1e9)) return static_cast<int>(std::lround(x));
    const int whole = static_cast<int>(x);
    return x - whole >= 0.5 ? whole + 1 : whole;
}

// The grey bits of `count` pixels side by side, a fixed number at a time
// into a local block, which the compiler turns into vector operations.
void grey_row(const uint8_t* a, int64_t count, int mask, int* out) {
    constexpr int chunk = 16;
    int64_t s = 0;
    for (; s + chunk <= count; s += chunk) {
        int grey[chunk];
        for (int j = 0; j < chunk; ++j) grey[j] = a[s + j] & mask;
        std::copy(grey, grey + chunk, out + s);
    }
    for (; s < count; ++s) out[s] = a[s] & mask;
}

}  // namespace

GreyView grey_view_of(const Pixmap* pixmap) {
    if (pixmap == nullptr) return {};
    return {pixmap->data, pixmap->width, pixmap->height, 0xF8};
}

std::vector<int> grey_profile(const GreyView& view, bool vertical, int index, int from, int to, int thickness) {
    std::vector<int> profile(static_cast<size_t>(std::max(to - from, 0)));
    grey_profile_into(view, vertical, index, from, thickness, profile);
    return profile;
}

void grey_profile_into(const GreyView& view, bool vertical, int index, int from, int thickness, std::span<int> profile) {
    const int to = from + static_cast<int>(profile.size());
    const int across = vertical ? view.width : view.height;
    const int along = vertical ? view.height : view.width;
    const int lo = std::max(from, 0), hi = std::min(to, along);
    if (view.data == nullptr || across <= 0 || thickness <= 0 || lo >= hi) {
        std::fill(profile.begin(), profile.end(), paper * thickness);
        return;
    }
    // The points beyond the view's ends read as paper.
    std::fill(profile.begin(), profile.begin() + (lo - from), paper * thickness);
    std::fill(profile.begin() + (hi - from), profile.end(), paper * thickness);
    int* out = profile.data() + (lo - from);
    const int count = hi - lo;
    const int mask = view.mask;
    const int64_t stride = vertical ? view.width : 1;
    // The first sample of line t, the lines beyond the border repeating it.
    const auto start = [&](int t) {
        const int line = std::clamp(index - thickness / 2 + t, 0, across - 1);
        return vertical ? view.data + line + int64_t{lo} * view.width : view.data + int64_t{line} * view.width + lo;
    };
    if (thickness == 1) {
        const uint8_t* a = start(0);
        if (!vertical) return grey_row(a, count, mask, out);
        for (int64_t s = 0, o = 0; s < count; ++s, o += stride) out[s] = a[o] & mask;
        return;
    }
    if (thickness == 3) {
        const uint8_t *a = start(0), *b = start(1), *c = start(2);
        int64_t s = 0;
        if (!vertical) {
            // Along a row the samples lie side by side: a fixed number at a
            // time into a local block, which the compiler turns into vector
            // operations (stores to the profile could change the bytes).
            constexpr int chunk = 16;
            for (; s + chunk <= count; s += chunk) {
                int sums[chunk];
                for (int j = 0; j < chunk; ++j) sums[j] = (a[s + j] & mask) + (b[s + j] & mask) + (c[s + j] & mask);
                std::copy(sums, sums + chunk, out + s);
            }
        }
        for (int64_t o = s * stride; s < count; ++s, o += stride) out[s] = (a[o] & mask) + (b[o] & mask) + (c[o] & mask);
        return;
    }
    std::fill(out, out + count, 0);
    for (int t = 0; t < thickness; ++t) {
        const uint8_t* p = start(t);
        for (int64_t s = 0, o = 0; s < count; ++s, o += stride) out[s] += p[o] & mask;
    }
}

void grey_columns(const GreyView& view, std::span<const int> columns, int thickness, std::span<int> profiles) {
    const size_t height = static_cast<size_t>(std::max(view.height, 0));
    if (view.data == nullptr || view.width <= 0 || thickness <= 0 || profiles.size() < columns.size() * height) {
        std::fill(profiles.begin(), profiles.end(), 0);
        return;
    }
    const int mask = view.mask;
    const int64_t stride = view.width;
    // Columns three pixels thick share pixels with their neighbours, so each
    // row is summed once, three pixels at every point, and they pick their
    // sums from there; only those whose pixels all lie on the page do. Other
    // columns add up their own pixels, those beyond the border repeating it.
    std::vector<size_t> shared, own;
    int lo = view.width, hi = 0;  // the points summed along each row, [lo, hi)
    for (size_t c = 0; c < columns.size(); ++c) {
        const int x = columns[c];
        if (thickness == 3 && x >= 1 && x + 1 < view.width) {
            shared.push_back(c);
            lo = std::min(lo, x);
            hi = std::max(hi, x + 1);
        } else {
            own.push_back(c);
        }
    }
    const int points = std::max(hi - lo, 0);
    const size_t t_count = static_cast<size_t>(thickness);
    std::vector<int> at(own.size() * t_count);
    for (size_t o = 0; o < own.size(); ++o)
        for (size_t t = 0; t < t_count; ++t)
            at[o * t_count + t] = std::clamp(columns[own[o]] - thickness / 2 + static_cast<int>(t), 0, view.width - 1);
    // A band of rows at a time: the band and its sums stay in the cache while
    // every column passes through them.
    constexpr int band = 16;
    constexpr int chunk = 16;
    std::vector<uint16_t> sums(static_cast<size_t>(band) * static_cast<size_t>(points));  // 3 x 255 fits
    for (int top = 0; top < view.height; top += band) {
        const int rows = std::min(band, view.height - top);
        const uint8_t* band_start = view.data + int64_t{top} * stride;
        if (points > 0) {
            for (int j = 0; j < rows; ++j) {
                const uint8_t* a = band_start + int64_t{j} * stride + (lo - 1);
                uint16_t* out = sums.data() + static_cast<size_t>(j) * static_cast<size_t>(points);
                int x = 0;
                // A fixed number of points at a time into a local block, which
                // the compiler turns into vector operations.
                for (; x + chunk <= points; x += chunk) {
                    uint16_t block[chunk];
                    for (int k = 0; k < chunk; ++k)
                        block[k] = static_cast<uint16_t>((a[x + k] & mask) + (a[x + k + 1] & mask) + (a[x + k + 2] & mask));
                    std::copy(block, block + chunk, out + x);
                }
                for (; x < points; ++x) out[x] = static_cast<uint16_t>((a[x] & mask) + (a[x + 1] & mask) + (a[x + 2] & mask));
            }
            for (size_t c : shared) {
                int* out = profiles.data() + c * height + top;
                const uint16_t* from = sums.data() + (columns[c] - lo);
                if (rows == band) {
                    // A whole band written out, without a loop to keep.
#pragma GCC unroll 16
                    for (int j = 0; j < band; ++j) out[j] = from[int64_t{j} * points];
                    continue;
                }
                for (int j = 0; j < rows; ++j, from += points) out[j] = *from;
            }
        }
        for (size_t o = 0; o < own.size(); ++o) {
            int* out = profiles.data() + own[o] * height + top;
            const int* x = &at[o * t_count];
            if (thickness == 1) {
                const uint8_t* p = band_start + x[0];
                if (rows == band) {
                    // A whole band written out, without a loop to keep.
#pragma GCC unroll 16
                    for (int j = 0; j < band; ++j) out[j] = p[j * stride] & mask;
                    continue;
                }
                for (int j = 0; j < rows; ++j, p += stride) out[j] = *p & mask;
                continue;
            }
            for (int j = 0; j < rows; ++j) {
                const uint8_t* row = band_start + int64_t{j} * stride;
                int sum = 0;
                for (size_t t = 0; t < t_count; ++t) sum += row[x[t]] & mask;
                out[j] = sum;
            }
        }
    }
}

EdgeLine find_edges(std::span<const int> profile, int thickness) {
    EdgeLine line;
    find_edges_into(profile, thickness, line);
    return line;
}

void find_edges_into(std::span<const int> profile, int thickness, EdgeLine& line) {
    line.length = static_cast<double>(profile.size());
    // The paper beyond each end is as bright as the brightest of the line
    // near that end: a bar that the line's end cuts is closed there, while
    // a line that starts on shaded paper gets no edge from the shade.
    int before = paper * thickness, after = paper * thickness;
    const size_t near_end = std::min(profile.size(), size_t{end_reach});
    if (near_end > 0) {
        before = profile[0];
        after = profile[profile.size() - near_end];
        for (size_t j = 1; j < near_end; ++j) {
            before = std::max(before, profile[j]);
            after = std::max(after, profile[profile.size() - near_end + j]);
        }
    }
    thread_local SlopeBuffers b;
    const size_t count = slope_runs(b, profile, before, after, thickness);

    // A run is strong when it is steep enough for an edge and for the
    // strongest slope near it.
    const int floor = min_slope * thickness;
    const auto strong = [&](const SlopeRun& r) {
        const int* m = b.block_max.data() + 1 + block_of(r.k);  // its block, with one on either side
        const int nearby = std::max(std::max(m[-1], m[0]), m[1]);
        return r.peak >= floor && r.peak >= strong_share * nearby;
    };
    if (b.kept.size() < count) b.kept.resize(count);
    const SlopeRun** kept = b.kept.data();
    size_t kept_count = 0;
    const SlopeRun* faint = nullptr;  // the strongest faint run since the last edge kept, of the other sign
    for (size_t j = 0; j < count; ++j) {
        const SlopeRun& r = b.runs[j];
        const bool want_falling = kept_count % 2 == 0;
        if (!strong(r)) {
            if (kept_count != 0 && r.falling == want_falling && (faint == nullptr || r.peak > faint->peak)) faint = &r;
            continue;
        }
        if (r.falling == want_falling) {
            kept[kept_count++] = &r;
            faint = nullptr;
            continue;
        }
        if (kept_count == 0) continue;  // a rise before any fall: the line starts in shade
        if (faint != nullptr && faint->peak >= faint_share * std::min(kept[kept_count - 1]->peak, r.peak)) {
            kept[kept_count++] = faint;
            kept[kept_count++] = &r;
        } else if (r.peak > kept[kept_count - 1]->peak) {
            kept[kept_count - 1] = &r;
        }
        faint = nullptr;
    }
    if (kept_count % 2 == 1) --kept_count;
    // Only the edges kept are placed.
    line.edges.resize(kept_count);
    for (size_t j = 0; j < kept_count; ++j) line.edges[j] = centre_of(b.q.data(), *kept[j]);
    drop_shade_at_ends(line);
}

std::vector<int> element_widths(const EdgeLine& line, size_t first, size_t last) {
    std::vector<int> widths;
    element_widths_into(line, first, last, widths);
    return widths;
}

void element_widths_into(const EdgeLine& line, size_t first, size_t last, std::vector<int>& widths) {
    widths.clear();
    if (first % 2 != 0 || last <= first || last >= line.edges.size()) return;
    widths.resize(last - first + 1);
    int* out = widths.data();
    for (size_t i = first; i < last; ++i) *out++ = round_width((line.edges[i + 1] - line.edges[i]) * width_units);
    *out = 0;
}
