#include <gtest/gtest.h>

#include <vector>

#include "analysis/threshold.h"
#include "test_support.h"

namespace {

int threshold_of(const GreyPage& page) {
    return compute_threshold(page.pixels.data(), page.width, 0, 0, page.width, page.height);
}

// A page of the given grey values, repeated across each row.
GreyPage page_of(std::initializer_list<int> values, int rows = 1) {
    GreyPage page(static_cast<int>(values.size()), rows);
    for (int y = 0; y < rows; ++y) {
        int x = 0;
        for (int v : values) page.at(x++, y) = static_cast<uint8_t>(v);
    }
    return page;
}

TEST(Threshold, OtsuOnTheHistogram) {
    struct Case {
        const char* name;
        GreyPage page;
        int expected;
    };
    const std::vector<Case> cases = {
        {"empty region", GreyPage(0, 0), 160},
        {"no rows", GreyPage(5, 0), 160},
        {"one grey value", GreyPage(7, 3, 200), 1},
        {"all black", GreyPage(4, 4, 0), 1},
        // Every split between the two values is equally good: the lowest wins.
        {"two values", page_of({10, 10, 200, 200, 200}), 10},
        // 0 | 100 200 and 0 100 | 200 separate equally well: the lower split wins.
        {"two equal maxima", page_of({0, 100, 200}), 0},
        {"a dark class of two values", page_of({20, 30, 30, 240, 240, 240, 240, 240, 240}), 30},
        {"255 is never a threshold", page_of({254, 255}), 254},
    };
    for (const Case& c : cases) EXPECT_EQ(threshold_of(c.page), c.expected) << c.name;
}

TEST(Threshold, TallPagesAreSampledEveryStepRows) {
    // Sampled rows hold one grey value (threshold 1); any other row, if read,
    // brings a second value that moves the threshold.
    struct Case {
        int height;
        int step;  // h / 512 + 1
    };
    auto pattern = [](int height, int step) {
        GreyPage page(3, height, 200);
        for (int y = 0; y < height; ++y)
            if (y % step != 0) page.at(1, y) = 40;
        return page;
    };
    for (const Case& c : {Case{511, 1}, Case{512, 2}, Case{1023, 2}, Case{1024, 3}, Case{1600, 4}}) {
        GreyPage page = pattern(c.height, c.step);
        EXPECT_EQ(threshold_of(page), 1) << c.height;
        EXPECT_NE(threshold_of(pattern(c.height, c.step + 1)), 1) << c.height;
        // One more dark pixel on a row between the samples changes nothing; on
        // the next sampled row it does.
        if (c.step > 1) page.at(0, 1) = 0;
        EXPECT_EQ(threshold_of(page), 1) << c.height;
        page.at(0, c.step) = 0;
        EXPECT_EQ(threshold_of(page), 0) << c.height;
    }
}

TEST(Threshold, ARegionIsAddressedThroughTheStride) {
    GreyPage page(6, 4, 0);  // black around the region
    for (int y = 1; y <= 2; ++y)
        for (int x = 2; x <= 4; ++x) page.at(x, y) = static_cast<uint8_t>(x == 2 ? 50 : 220);
    EXPECT_EQ(compute_threshold(page.pixels.data(), page.width, 2, 1, 3, 2), 50);
    EXPECT_EQ(compute_threshold(page.pixels.data(), page.width, 2, 1, 0, 2), 160);
}

TEST(Normalise, StretchesAroundTheThresholdMeasuredOnTheInterior) {
    // Interior 100..200; the border (0 and 255) is left out of the range.
    GreyPage page(5, 4, 0);
    for (int x = 0; x < 5; ++x) page.at(x, 3) = 255;
    const int interior[2][3] = {{100, 120, 150}, {151, 180, 200}};
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x) page.at(x, y) = static_cast<uint8_t>(interior[y - 1][x - 1]);
    EXPECT_EQ(normalise_grey(page.pixels.data(), page.width, 0, 0, 5, 4, 150), 150);
    // v <= t: (v - 100) * 150 / 51; v > t: 255 + (v - 200) * 80 / 51, truncated
    // towards zero and limited to 0..255.
    const int expected[2][3] = {{0, 58, 147}, {255 - 76, 255 - 31, 255}};
    for (int y = 1; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x) EXPECT_EQ(page.at(x, y), expected[y - 1][x - 1]) << x << "," << y;
    EXPECT_EQ(page.at(0, 0), 0);    // darker than the interior's min
    EXPECT_EQ(page.at(4, 3), 255);  // brighter than its max
}

TEST(Normalise, AThresholdOutsideTheInteriorIsReplacedByItsMiddle) {
    struct Case {
        int given;
        int used;
    };
    for (const Case& c : {Case{99, 150}, Case{100, 100}, Case{199, 199}, Case{200, 150}, Case{0, 150}}) {
        GreyPage page(4, 3, 255);
        page.at(1, 1) = 100;
        page.at(2, 1) = 200;
        EXPECT_EQ(normalise_grey(page.pixels.data(), page.width, 0, 0, 4, 3, c.given), c.used) << c.given;
        EXPECT_LT(page.at(1, 1), 150) << c.given;  // the interior's min is ink
        EXPECT_GT(page.at(2, 1), 175) << c.given;  // and its max background
    }
}

TEST(Normalise, APageWithoutContrastIsSplitAtTheThreshold) {
    // One grey value in the interior (or no interior at all) gives no range to
    // stretch: a blank page stays blank and a black page stays ink.
    struct Case {
        const char* name;
        GreyPage page;
        int t;
        std::vector<uint8_t> expected;
    };
    GreyPage framed(3, 3, 0);
    framed.at(1, 1) = 255;
    const std::vector<Case> cases = {
        {"white", GreyPage(3, 3, 255), 1, std::vector<uint8_t>(9, 255)},
        {"grey", GreyPage(4, 3, 128), 1, std::vector<uint8_t>(12, 255)},
        {"black", GreyPage(3, 3, 0), 1, std::vector<uint8_t>(9, 0)},
        {"grey below a given threshold", GreyPage(3, 3, 128), 200, std::vector<uint8_t>(9, 0)},
        {"1 x 1 white", GreyPage(1, 1, 255), 1, {255}},
        {"1 x 1 black", GreyPage(1, 1, 0), 1, {0}},
        {"2 x 2", page_of({0, 255}, 2), 0, {0, 255, 0, 255}},
        {"black border, white interior", framed, 0, {0, 0, 0, 0, 255, 0, 0, 0, 0}},
    };
    for (Case c : cases) {
        EXPECT_EQ(normalise_grey(c.page.pixels.data(), c.page.width, 0, 0, c.page.width, c.page.height, c.t), c.t)
            << c.name;
        EXPECT_EQ(c.page.pixels, c.expected) << c.name;
    }
}

TEST(Normalise, OnlyTheRegionIsRewritten) {
    GreyPage page(6, 5, 90);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 4; ++x) page.at(x, y) = static_cast<uint8_t>(x <= 2 ? 30 : 230);
    normalise_grey(page.pixels.data(), page.width, 1, 1, 4, 3, 100);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool in_region = x >= 1 && x <= 4 && y >= 1 && y <= 3;
            EXPECT_EQ(page.at(x, y), !in_region ? 90 : x <= 2 ? 0 : 255) << x << "," << y;
        }
}

}  // namespace
