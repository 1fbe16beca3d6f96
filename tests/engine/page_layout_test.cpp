// Whole pages of known layout read with the page's layout (mode bit 0x200):
// columns, heads, pictures, side boxes, turned pages and tables come out in
// the order a person reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "inkread.hpp"
#include "layout_pages.h"
#include "render.h"
#include "test_support.h"
#include "texts.h"

namespace {

// The non-blank lines of a text, trimmed, runs of blanks as one.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::string kept;
        for (const char c : line) {
            if (c == '\r') continue;
            if (c == ' ' && (kept.empty() || kept.back() == ' ')) continue;
            kept += c;
        }
        while (!kept.empty() && kept.back() == ' ') kept.pop_back();
        if (!kept.empty()) lines.push_back(kept);
    }
    return lines;
}

// Reads the page with the layout, UTF-8 out.
std::string read_with_layout(const GreyPage& page) {
    const EngineResult r = run_engine_on(page, {"-m", "512", "-f", "UTF8"});
    EXPECT_EQ(r.status, INKREAD_OK) << r.text;
    return r.text;
}

}  // namespace

// Every kind of page reads line for line in reading order: as many lines as
// printed, each the expected line but for a misread letter or two.
TEST(PageLayout, ReadsEveryKindOfPageInReadingOrder) {
    for (const char* kind : layout_kinds) {
        SCOPED_TRACE(kind);
        const LayoutPage page = make_layout_page(kind, fonts::dejavu_sans, 30, layout_seed(0, 30));
        const std::string text = read_with_layout(page.page);
        const std::vector<std::string> read = lines_of(text);
        ASSERT_EQ(read.size(), page.lines.size()) << text;
        for (size_t i = 0; i < read.size(); ++i) {
            const std::string& expected = page.lines[i];
            EXPECT_LE(edit_distance(expected, read[i]) * 20, expected.size() + 20)
                << "line " << i << "\n  expected: " << expected << "\n  read:     " << read[i];
        }
    }
}

// A page of one column reads exactly as it reads without the layout, in
// every face: the layout changes nothing that one column needs.
TEST(PageLayout, LeavesAPageOfOneColumnAsItWas) {
    for (const TestFont& font : test_fonts) {
        SCOPED_TRACE(font.name);
        RenderOptions options;
        options.pixel_size = 26;
        const GreyPage page = render_text(font.path, texts::prose(), options).page;
        const EngineResult plain = run_engine_on(page, {"-f", "UTF8"});
        EXPECT_EQ(read_with_layout(page), plain.text);
    }
}

// The structured result tells how far the page was turned and puts every
// word on the image as given; a light face on a poor scan, its letters thin
// and broken, still shows which way is up.
TEST(PageLayout, ReportsTheTurnAndPlacesWordsOnTheTurnedImage) {
    struct Face {
        const char* font;
        int size;
        bool degraded;
    };
    for (const Face face : {Face{fonts::dejavu_sans, 30, false}, Face{fonts::liberation_mono, 24, true}})
        for (const int orientation : {90, 180, 270}) {
            SCOPED_TRACE(std::string(face.font) + " turned " + std::to_string(orientation));
            const std::string kind = "turned" + std::to_string(orientation);
            LayoutPage page = make_layout_page(kind, face.font, face.size, layout_seed(4, face.size));
            if (face.degraded) page.page = degrade_page(page.page, layout_degrade_seed(layout_seed(4, face.size)));
            const inkread::Page read =
                inkread::read(inkread::Image::grey(page.page.pixels.data(), page.page.width, page.page.height));
            EXPECT_EQ(read.orientation, orientation);
            EXPECT_EQ(read.width, page.page.width);
            EXPECT_EQ(read.height, page.page.height);
            ASSERT_FALSE(read.words.empty());
            for (const inkread::Word& w : read.words) {
                ASSERT_GE(w.box.x, 0);
                ASSERT_GE(w.box.y, 0);
                ASSERT_LE(w.box.x + w.box.width, page.page.width);
                ASSERT_LE(w.box.y + w.box.height, page.page.height);
                // A word of a page turned a quarter stands taller than wide.
                if ((orientation == 90 || orientation == 270) && w.text.size() >= 4) {
                    EXPECT_GT(w.box.height, w.box.width) << w.text;
                }
            }
        }
}

// Pages with nothing to read in columns end in time and without a fault: a
// blank page gives no text, a page of noise no words, a page turned by 45
// degrees whatever the skew step allows, and a table of a hundred narrow
// columns its rows across.
TEST(PageLayout, FinishesOnPagesWithoutColumns) {
    EXPECT_EQ(lines_of(read_with_layout(GreyPage(800, 600))).size(), 0u);

    GreyPage noise(600, 600);
    std::mt19937 random(3);
    for (uint8_t& p : noise.pixels) p = std::uniform_real_distribution<double>(0, 1)(random) < 0.45 ? 0 : 255;
    for (const std::string& line : lines_of(read_with_layout(noise)))
        EXPECT_EQ(line.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << line;

    RenderOptions options;
    options.pixel_size = 24;
    const GreyPage prose = render_text(fonts::dejavu_sans, texts::prose(), options).page;
    read_with_layout(rotate_page(prose, 45));

    // 20 rows of 100 one-digit columns, each row the digits 0 to 9 over and over.
    std::vector<std::string> rows;
    for (int r = 0; r < 20; ++r) {
        std::string row;
        for (int c = 0; c < 100; ++c) row += std::string(c ? "   " : "") + static_cast<char>('0' + (c + r) % 10);
        rows.push_back(row);
    }
    options.pixel_size = 20;
    const std::vector<std::string> read =
        lines_of(read_with_layout(render_text(fonts::dejavu_mono, rows, options).page));
    ASSERT_EQ(read.size(), rows.size());
    const auto digits = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s.substr(0, 10);
    };
    for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(digits(read[r]), digits(rows[r]));
}
