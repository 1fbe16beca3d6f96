// Measuring bars in grey: profiles drawn with edges at known fractions of a
// pixel (each pixel the share of paper it covers), sharp, blurred and noisy,
// and the edges and widths found in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "barcode/edges.h"

namespace {

constexpr int ink = 20, paper = 230;

// A profile of `length` pixels with dark bars over the given [from, to)
// stretches (in pixels, fractions allowed): each pixel is paper, ink, or the
// mix of the share it covers.
std::vector<int> drawn_profile(int length, const std::vector<std::pair<double, double>>& bars) {
    std::vector<int> profile(static_cast<size_t>(length));
    for (int x = 0; x < length; ++x) {
        double dark = 0;
        for (const auto& [from, to] : bars) dark += std::max(0.0, std::min<double>(x + 1, to) - std::max<double>(x, from));
        profile[x] = static_cast<int>(std::lround(paper - (paper - ink) * std::min(dark, 1.0)));
    }
    return profile;
}

// The profile blurred by a Gaussian of `sigma` pixels (paper beyond the ends).
std::vector<int> blurred(const std::vector<int>& p, double sigma) {
    const int reach = static_cast<int>(std::ceil(3 * sigma));
    std::vector<int> out(p.size());
    for (int x = 0; x < static_cast<int>(p.size()); ++x) {
        double sum = 0, weight = 0;
        for (int k = -reach; k <= reach; ++k) {
            const double w = std::exp(-0.5 * k * k / (sigma * sigma));
            const int i = x + k;
            sum += w * (i >= 0 && i < static_cast<int>(p.size()) ? p[i] : paper);
            weight += w;
        }
        out[x] = static_cast<int>(std::lround(sum / weight));
    }
    return out;
}

// Bars of the given module widths (bar, space, bar, ...) from `start`, `module` pixels a module.
std::vector<std::pair<double, double>> bars_of(const char* modules, double start, double module) {
    std::vector<std::pair<double, double>> bars;
    double x = start;
    for (int i = 0; modules[i] != '\0'; ++i) {
        const double w = (modules[i] - '0') * module;
        if (i % 2 == 0) bars.push_back({x, x + w});
        x += w;
    }
    return bars;
}

TEST(Edges, FindsEdgesToAFractionOfAPixel) {
    struct Case {
        const char* what;
        double sigma;  // blur, 0 for none
        double tolerance;
    };
    // Blur of half a module moves the edges of narrow elements out by up to a
    // quarter module; the decoders fit that distortion of a row as a whole.
    const Case cases[] = {{"sharp", 0, 0.05}, {"blurred by half a module", 1.25, 0.65}};
    const auto bars = bars_of("2112141311", 10.3, 2.5);
    for (const Case& c : cases) {
        std::vector<int> profile = drawn_profile(60, bars);
        if (c.sigma > 0) profile = blurred(profile, c.sigma);
        const EdgeLine line = find_edges(profile, 1);
        ASSERT_EQ(line.edges.size(), 2 * bars.size()) << c.what;
        for (size_t k = 0; k < bars.size(); ++k) {
            EXPECT_NEAR(line.edges[2 * k], bars[k].first, c.tolerance) << c.what << ", bar " << k;
            EXPECT_NEAR(line.edges[2 * k + 1], bars[k].second, c.tolerance) << c.what << ", bar " << k;
        }
        EXPECT_EQ(line.length, 60.0);
    }
}

TEST(Edges, WidthsInFixedPoint) {
    const EdgeLine line = find_edges(drawn_profile(40, bars_of("21312", 8, 3)), 1);
    ASSERT_EQ(line.edges.size(), 6u);
    // Bars and spaces from the first edge to the last, then the final 0.
    const std::vector<int> widths = element_widths(line, 0, 5);
    const std::vector<int> expected = {6 * width_units, 3 * width_units, 9 * width_units, 3 * width_units,
                                       6 * width_units, 0};
    ASSERT_EQ(widths.size(), expected.size());
    for (size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], expected[i], 1) << i;
    // A stretch must start on a falling edge and end on a rising one.
    EXPECT_TRUE(element_widths(line, 1, 5).empty());
    EXPECT_TRUE(element_widths(line, 0, 6).empty());
}

TEST(Edges, OneLineServesLineAfterLine) {
    // Edges found into a line that held another line's, longer or shorter,
    // are those found afresh.
    const std::vector<int> longer = blurred(drawn_profile(120, bars_of("2112141311212", 10.3, 2.5)), 0.8);
    const std::vector<int> shorter = drawn_profile(40, bars_of("21312", 8, 3));
    EdgeLine line;
    for (const std::vector<int>* p : {&longer, &shorter, &longer}) {
        find_edges_into(*p, 1, line);
        const EdgeLine fresh = find_edges(*p, 1);
        ASSERT_FALSE(fresh.edges.empty());
        EXPECT_EQ(line.edges, fresh.edges);
        EXPECT_EQ(line.length, fresh.length);
    }
}

TEST(Edges, LineEndsAndShade) {
    // A bar that the line's start cuts is closed there, as if paper lay beyond.
    const EdgeLine cut = find_edges(drawn_profile(30, {{0, 4}, {8, 10}, {12, 14}, {16, 17}}), 1);
    ASSERT_EQ(cut.edges.size(), 8u);
    EXPECT_NEAR(cut.edges[0], 0.0, 0.05);
    EXPECT_NEAR(cut.edges[1], 4.0, 0.05);
    // A line that starts on shaded paper (a dark corner) gets no edge from
    // the shade, however dark: the first bar is the first edge.
    for (int shade : {150, 60}) {
        std::vector<int> shaded = drawn_profile(80, bars_of("212111221", 40, 3));
        for (int x = 0; x < 30; ++x) shaded[x] = shade;
        const EdgeLine line = find_edges(shaded, 1);
        ASSERT_EQ(line.edges.size(), 10u) << shade;
        EXPECT_NEAR(line.edges[0], 40.0, 0.05) << shade;
    }
}

TEST(Edges, FaintNarrowSpaceBetweenBarsIsKeptAndNoiseIsNot) {
    // Two wide bars with a narrow space between them that blur has left
    // faint, among strong edges.
    const std::vector<int> profile = blurred(drawn_profile(80, {{10, 30}, {32, 52}, {60, 62}}), 1.2);
    const EdgeLine line = find_edges(profile, 1);
    ASSERT_EQ(line.edges.size(), 6u);
    EXPECT_NEAR(line.edges[2] - line.edges[1], 2.0, 1.5);
    // Paper with noise of a few grey levels has no edge.
    std::mt19937 random(3);
    std::vector<int> noise(200);
    for (int& v : noise) v = paper - static_cast<int>(random() % 5);
    EXPECT_TRUE(find_edges(noise, 1).edges.empty());
    // Nor has an empty line.
    EXPECT_TRUE(find_edges({}, 1).edges.empty());
}

TEST(Edges, ProfilesAlongRowsAndColumns) {
    // A 5 x 4 view; rows and columns summed over three lines, the border
    // line repeated, points beyond the ends read as paper.
    const std::vector<uint8_t> pixels = {
        10, 20, 30, 40, 50,  //
        11, 21, 31, 41, 51,  //
        12, 22, 32, 42, 52,  //
        13, 23, 33, 43, 53,
    };
    const GreyView view{pixels.data(), 5, 4, 0xFF};
    EXPECT_EQ(grey_profile(view, false, 1, 0, 5, 3), (std::vector<int>{33, 63, 93, 123, 153}));
    EXPECT_EQ(grey_profile(view, false, 0, -1, 2, 3), (std::vector<int>{765, 31, 61}));
    EXPECT_EQ(grey_profile(view, true, 2, 0, 4, 1), (std::vector<int>{30, 31, 32, 33}));
    const int columns[] = {0, 2, 4};
    std::vector<int> gathered(3 * 4, -1);
    grey_columns(view, columns, 3, gathered);
    for (size_t c = 0; c < 3; ++c)
        EXPECT_EQ(std::vector<int>(gathered.begin() + 4 * c, gathered.begin() + 4 * (c + 1)),
                  grey_profile(view, true, columns[c], 0, 4, 3))
            << c;
    // The grey bits of a pixmap whose low bits carry marks.
    std::vector<uint8_t> marked = {0x07, 0xFF};
    const Pixmap pixmap{marked.data(), 2, 1, 1};
    EXPECT_EQ(grey_profile(grey_view_of(&pixmap), false, 0, 0, 2, 1), (std::vector<int>{0, 0xF8}));
}

TEST(Edges, ColumnsGatheredTogetherAreColumnsReadAlone) {
    // A random grey page with marks in the low bits, wider than a few blocks
    // of the row sums and of a height no band divides; every column, at the
    // borders and beyond them as well, and in no particular order.
    std::mt19937 random(7);
    const int width = 53, height = 37;
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
    for (uint8_t& p : pixels) p = static_cast<uint8_t>(random());
    const GreyView view{pixels.data(), width, height, 0xF8};
    std::vector<int> columns;
    for (int x = -3; x < width + 3; ++x) columns.push_back(x);
    std::shuffle(columns.begin(), columns.end(), random);
    for (const int thickness : {1, 3, 5, 4}) {
        // Every sample written, whatever the buffer held.
        std::vector<int> gathered(columns.size() * height, -1);
        grey_columns(view, columns, thickness, gathered);
        for (size_t c = 0; c < columns.size(); ++c)
            ASSERT_EQ(std::vector<int>(gathered.begin() + c * height, gathered.begin() + (c + 1) * height),
                      grey_profile(view, true, columns[c], 0, height, thickness))
                << "column " << columns[c] << ", thickness " << thickness;
    }
    // A row into a buffer reused from a longer line, off the page at both ends.
    std::vector<int> row(static_cast<size_t>(width + 6), -1);
    for (const int thickness : {1, 3, 5}) {
        grey_profile_into(view, false, height - 1, -3, thickness, row);
        ASSERT_EQ(row, grey_profile(view, false, height - 1, -3, width + 3, thickness)) << thickness;
    }
}

}  // namespace
