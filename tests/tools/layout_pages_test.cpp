#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/page.h"
#include "layout_pages.h"
#include "render.h"

namespace {

bool overlap(const LayoutArea& a, const LayoutArea& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

long word_count(const std::vector<std::string>& lines) {
    long words = 0;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        for (std::string word; in >> word;) ++words;
    }
    return words;
}

long non_blank_chars(const std::vector<std::string>& lines) {
    long n = 0;
    for (const std::string& line : lines)
        n += static_cast<long>(std::count_if(line.begin(), line.end(), [](char c) { return c != ' '; }));
    return n;
}

// Checks one page: its size, its expected text against the glyphs drawn, and
// that every pixel of ink lies in an area that holds ink.
void check_page(const LayoutPage& p, const std::string& kind) {
    const bool turned_sideways = kind == "turned90" || kind == "turned270";
    const int narrow = turned_sideways ? p.page.height : p.page.width;
    const int tall = turned_sideways ? p.page.width : p.page.height;
    EXPECT_GE(narrow, 1600);
    EXPECT_LE(narrow, 2500);
    EXPECT_NEAR(static_cast<double>(tall) / narrow, 1.414, 0.01);

    ASSERT_FALSE(p.lines.empty());
    for (const std::string& line : p.lines) {
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.find("  "), std::string::npos) << line;
    }
    EXPECT_GE(word_count(p.lines), kind == "table" ? 72 : 150);
    EXPECT_EQ(p.glyphs, non_blank_chars(p.lines)) << "a line expected but not drawn, or drawn but not expected";

    std::vector<uint8_t> covered(p.page.pixels.size(), 0);
    for (const LayoutArea& a : p.areas) {
        ASSERT_GE(a.left, 0);
        ASSERT_GE(a.top, 0);
        ASSERT_LT(a.right, p.page.width);
        ASSERT_LT(a.bottom, p.page.height);
        long ink = 0;
        for (int y = a.top; y <= a.bottom; ++y)
            for (int x = a.left; x <= a.right; ++x) {
                covered[static_cast<size_t>(y) * p.page.width + x] = 1;
                ink += p.page.at(x, y) < 128 ? 1 : 0;
            }
        EXPECT_GT(ink, 0) << "an area without ink";
    }
    long stray = 0;
    for (size_t i = 0; i < covered.size(); ++i) stray += p.page.pixels[i] < 128 && covered[i] == 0 ? 1 : 0;
    EXPECT_EQ(stray, 0) << "ink outside the areas drawn";

    // Text never runs into other text, a picture or a drawing (a frame holds its text).
    for (size_t i = 0; i < p.areas.size(); ++i)
        for (size_t k = i + 1; k < p.areas.size(); ++k) {
            const LayoutArea &a = p.areas[i], &b = p.areas[k];
            const bool text_involved = a.role == AreaRole::text || b.role == AreaRole::text;
            const bool frame_involved = a.role == AreaRole::frame || b.role == AreaRole::frame;
            if (text_involved && !frame_involved) {
                EXPECT_FALSE(overlap(a, b)) << "areas " << i << " and " << k;
            }
        }
}

}  // namespace

// Every kind of page, in a proportional and a monospaced font at both sizes
// of the accuracy set: A4 proportions, the expected text is what was drawn,
// and all ink lies in the areas the generator drew.
TEST(LayoutPages, EveryKindHoldsItsExpectedTextAndNoStrayInk) {
    struct Case {
        const char* font;
        int size;
    };
    const Case cases[] = {{fonts::dejavu_serif, 24}, {fonts::liberation_mono, 36}};
    for (const Case& c : cases)
        for (const char* kind : layout_kinds) {
            SCOPED_TRACE(std::string(kind) + " " + c.font + " " + std::to_string(c.size));
            const LayoutPage p = make_layout_page(kind, c.font, c.size, 5);
            EXPECT_EQ(p.kind, kind);
            check_page(p, kind);
        }
}

TEST(LayoutPages, TheSeedAloneDecidesThePage) {
    const LayoutPage a = make_layout_page("picture_caption", fonts::dejavu_sans, 24, 3);
    const LayoutPage b = make_layout_page("picture_caption", fonts::dejavu_sans, 24, 3);
    const LayoutPage c = make_layout_page("picture_caption", fonts::dejavu_sans, 24, 4);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_TRUE(a.page.pixels == b.page.pixels);
    EXPECT_NE(a.lines, c.lines);
    EXPECT_THROW(make_layout_page("no such kind", fonts::dejavu_sans, 24, 3), std::invalid_argument);
}

// A turned page moves each pixel to where the engine's upright_to_image says
// the point of the upright page lies, and turning on to 360 degrees restores it.
TEST(TurnPage, PixelsLandWhereUprightToImagePutsThem) {
    GreyPage page(5, 3);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) page.at(x, y) = static_cast<uint8_t>(10 * y + x);
    for (const int degrees : {0, 90, 180, 270}) {
        SCOPED_TRACE(degrees);
        const GreyPage turned = turn_page(page, degrees);
        const bool sideways = degrees % 180 != 0;
        ASSERT_EQ(turned.width, sideways ? page.height : page.width);
        ASSERT_EQ(turned.height, sideways ? page.width : page.height);
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) {
                const PagePoint q = upright_to_image({x, y}, degrees, page.width, page.height);
                EXPECT_EQ(turned.at(q.x, q.y), page.at(x, y));
            }
        EXPECT_TRUE(turn_page(turned, 360 - degrees).pixels == page.pixels);
    }
    EXPECT_THROW(turn_page(page, 45), std::invalid_argument);
}
