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

// One run of slopes of a sign: its steepest slope and centre of mass.
struct SlopeRun {
    double at;
    int peak;  // absolute value
    bool falling;
    bool strong;
};

// The runs of one line, whose profile continues as `before` and `after` for
// `padding` samples beyond its ends.
std::vector<SlopeRun> slope_runs(std::span<const int> profile, int before, int after, int thickness) {
    const int length = static_cast<int>(profile.size());
    const int n = length + 2 * padding - 1;  // slopes g[i] = p[i + 1] - p[i] of the padded profile
    const auto sample = [&](int i) {
        return i < padding ? before : i >= padding + length ? after : profile[static_cast<size_t>(i - padding)];
    };
    std::vector<int> g(static_cast<size_t>(std::max(n, 0)));
    const int* p = profile.data();
    for (int i = 0; i + 1 < length; ++i) g[i + padding] = p[i + 1] - p[i];
    for (int i = 0; i < padding; ++i) g[i] = sample(i + 1) - sample(i);
    for (int i = std::max(padding, length + padding - 1); i < n; ++i) g[i] = sample(i + 1) - sample(i);
    std::vector<int> block_max(static_cast<size_t>(n / block + 1), 0);
    for (int b = 0; b * block < n; ++b) {
        int m = 0;
        for (int i = b * block; i < std::min(n, (b + 1) * block); ++i) m = std::max(m, std::abs(g[i]));
        block_max[b] = m;
    }
    const int floor = min_slope * thickness;
    const int last_block = static_cast<int>(block_max.size()) - 1;

    std::vector<SlopeRun> runs;
    int i = 0;
    while (i < n) {
        if (g[i] == 0) {
            ++i;
            continue;
        }
        const bool falling = g[i] < 0;
        int end = i, k = i;
        while (end < n && g[end] != 0 && (g[end] < 0) == falling) {
            if (std::abs(g[end]) > std::abs(g[k])) k = end;
            ++end;
        }
        const int peak = std::abs(g[k]);
        if (peak >= floor / 2) {
            const int b = k / block;
            const int nearby = std::max({block_max[std::max(b - 1, 0)], block_max[b], block_max[std::min(b + 1, last_block)]});
            // The centre of mass of the slope around its peak; g[j] lies
            // between samples j and j + 1, at j + 1 on the line.
            const int tail = std::max(1, static_cast<int>(peak * tail_share));
            int from = k, to = k;
            while (from > i && std::abs(g[from - 1]) >= tail) --from;
            while (to + 1 < end && std::abs(g[to + 1]) >= tail) ++to;
            double mass = 0, moment = 0;
            for (int j = from; j <= to; ++j) {
                mass += std::abs(g[j]);
                moment += std::abs(g[j]) * (j + 1.0);
            }
            runs.push_back({moment / mass - padding, peak, falling, peak >= floor && peak >= strong_share * nearby});
        }
        i = end;
    }
    return runs;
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

}  // namespace

GreyView grey_view_of(const Pixmap* pixmap) {
    if (pixmap == nullptr) return {};
    return {pixmap->data, pixmap->width, pixmap->height, 0xF8};
}

std::vector<int> grey_profile(const GreyView& view, bool vertical, int index, int from, int to, int thickness) {
    std::vector<int> profile(static_cast<size_t>(std::max(to - from, 0)), paper * thickness);
    const int across = vertical ? view.width : view.height;
    const int along = vertical ? view.height : view.width;
    if (view.data == nullptr || across <= 0) return profile;
    const int lo = std::max(from, 0), hi = std::min(to, along);
    for (int t = 0; t < thickness; ++t) {
        const int line = std::clamp(index - thickness / 2 + t, 0, across - 1);
        if (t == 0)
            for (int s = lo; s < hi; ++s) profile[s - from] = 0;
        if (vertical) {
            const uint8_t* p = view.data + line;
            for (int s = lo; s < hi; ++s) profile[s - from] += p[int64_t{s} * view.width] & view.mask;
        } else {
            const uint8_t* p = view.data + int64_t{line} * view.width;
            for (int s = lo; s < hi; ++s) profile[s - from] += p[s] & view.mask;
        }
    }
    return profile;
}

std::vector<std::vector<int>> grey_columns(const GreyView& view, std::span<const int> columns, int thickness) {
    std::vector<std::vector<int>> profiles(columns.size(), std::vector<int>(static_cast<size_t>(std::max(view.height, 0)), 0));
    if (view.data == nullptr || view.width <= 0) return profiles;
    std::vector<int> first(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) first[c] = columns[c] - thickness / 2;
    for (int y = 0; y < view.height; ++y) {
        const uint8_t* row = view.data + int64_t{y} * view.width;
        for (size_t c = 0; c < columns.size(); ++c) {
            int sum = 0;
            for (int t = 0; t < thickness; ++t) sum += row[std::clamp(first[c] + t, 0, view.width - 1)] & view.mask;
            profiles[c][y] = sum;
        }
    }
    return profiles;
}

EdgeLine find_edges(std::span<const int> profile, int thickness) {
    EdgeLine line;
    line.length = static_cast<double>(profile.size());
    // The paper beyond each end is as bright as the brightest of the line
    // near that end: a bar that the line's end cuts is closed there, while
    // a line that starts on shaded paper gets no edge from the shade.
    int before = paper * thickness, after = paper * thickness;
    const size_t near_end = std::min(profile.size(), size_t{end_reach});
    if (near_end > 0) {
        before = *std::max_element(profile.begin(), profile.begin() + near_end);
        after = *std::max_element(profile.end() - near_end, profile.end());
    }
    const std::vector<SlopeRun> runs = slope_runs(profile, before, after, thickness);

    std::vector<const SlopeRun*> kept;
    const SlopeRun* faint = nullptr;  // the strongest faint run since the last edge kept, of the other sign
    for (const SlopeRun& r : runs) {
        const bool want_falling = kept.size() % 2 == 0;
        if (!r.strong) {
            if (!kept.empty() && r.falling == want_falling && (faint == nullptr || r.peak > faint->peak)) faint = &r;
            continue;
        }
        if (r.falling == want_falling) {
            kept.push_back(&r);
            faint = nullptr;
            continue;
        }
        if (kept.empty()) continue;  // a rise before any fall: the line starts in shade
        if (faint != nullptr && faint->peak >= faint_share * std::min(kept.back()->peak, r.peak)) {
            kept.push_back(faint);
            kept.push_back(&r);
        } else if (r.peak > kept.back()->peak) {
            kept.back() = &r;
        }
        faint = nullptr;
    }
    if (kept.size() % 2 == 1) kept.pop_back();
    line.edges.reserve(kept.size());
    for (const SlopeRun* r : kept) line.edges.push_back(r->at);
    drop_shade_at_ends(line);
    return line;
}

std::vector<int> element_widths(const EdgeLine& line, size_t first, size_t last) {
    std::vector<int> widths;
    if (first % 2 != 0 || last <= first || last >= line.edges.size()) return widths;
    widths.reserve(last - first + 1);
    for (size_t i = first; i < last; ++i)
        widths.push_back(static_cast<int>(std::lround((line.edges[i + 1] - line.edges[i]) * width_units)));
    widths.push_back(0);
    return widths;
}
