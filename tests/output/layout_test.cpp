// End-to-end layout: rendered pages go through the whole engine with the
// recognisers switched off, so every glyph comes out as the unknown marker,
// and the test checks the layout alone: one output line per text line, and
// the words of each line as runs of markers between blanks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// No box recognition (0x100), the unknown marker for unread boxes (0x08), no
// splitting of unknown boxes (0x10), no context correction (0x20).
const std::vector<std::string> layout_options = {"-m", "312"};
const std::string marker = "#&*!@";

// Ascenders and descenders give every line its four rows; i and j dots are
// joined to their stems.
const std::vector<std::string> page_text = {
    "Pack my box with five dozen liquor mugs",
    "The quick brown fox jumps over",
    "the lazy dog in the field",
    "while six big men were away",
};

// Number of blank-separated words of each line.
std::vector<int> words_of(const std::vector<std::string>& lines) {
    std::vector<int> out;
    for (const std::string& line : lines) {
        int words = 0;
        bool in_word = false;
        for (char c : line) {
            if (c != ' ' && !in_word) ++words;
            in_word = c != ' ';
        }
        out.push_back(words);
    }
    return out;
}

// Checks that every word of the output is a run of whole markers.
void expect_only_markers(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        size_t i = 0;
        while (i < line.size()) {
            if (line[i] == ' ') {
                ++i;
                continue;
            }
            ASSERT_EQ(line.compare(i, marker.size(), marker), 0) << "in line \"" << line << "\"";
            i += marker.size();
        }
    }
}

// Number of markers (glyphs) of every word of each line, as "4 2 3|5 4|".
std::string glyphs_of_words(const std::vector<std::string>& lines, const std::string& glyph) {
    std::string out;
    for (const std::string& line : lines) {
        size_t i = 0;
        while (i < line.size()) {
            if (line[i] == ' ') {
                ++i;
                continue;
            }
            int n = 0;
            while (i < line.size() && line[i] != ' ') {
                i += glyph.size();
                ++n;
            }
            out += std::to_string(n) + " ";
        }
        out += "|";
    }
    return out;
}

struct Style {
    const char* font;
    int size;
};

const Style styles[] = {
    {fonts::dejavu_sans, 20},
    {fonts::dejavu_sans, 40},
    {fonts::liberation_serif, 20},
    {fonts::liberation_serif, 40},
};

// Runs the engine on the page and checks its lines against the text's words.
void expect_layout(const GreyPage& page, const std::vector<std::string>& text, const std::vector<std::string>& options) {
    const EngineResult r = run_engine_on(page, options);
    ASSERT_EQ(r.status, INKREAD_OK) << r.text;
    const std::vector<std::string> lines = split_lines(r.text);
    EXPECT_EQ(lines.size(), text.size()) << r.text;
    EXPECT_EQ(words_of(lines), words_of(text)) << r.text;
    expect_only_markers(lines);
}

TEST(Layout, OneOutputLinePerTextLineAndItsWords) {
    for (const Style& s : styles) {
        SCOPED_TRACE(std::string(s.font) + " at " + std::to_string(s.size) + " px");
        RenderOptions o;
        o.pixel_size = s.size;
        expect_layout(render_text(s.font, page_text, o).page, page_text, layout_options);
    }
}

TEST(Layout, OneMarkerPerGlyph) {
    // The sans font's letters neither touch nor break at these sizes: every
    // letter is one box (the dots of i and j joined to their stems).
    for (const Style& s : {styles[0], styles[1]}) {
        SCOPED_TRACE(std::to_string(s.size) + " px");
        RenderOptions o;
        o.pixel_size = s.size;
        const EngineResult r = run_engine_on(render_text(s.font, page_text, o).page, layout_options);
        ASSERT_EQ(r.status, INKREAD_OK) << r.text;
        EXPECT_EQ(glyphs_of_words(split_lines(r.text), marker), glyphs_of_words(page_text, "x")) << r.text;
    }
}

TEST(Layout, PageSkewedByHalfADegree) {
    for (const Style& s : styles) {
        for (double degrees : {0.5, -0.5}) {
            SCOPED_TRACE(std::string(s.font) + " at " + std::to_string(s.size) + " px, " + std::to_string(degrees) +
                         " degrees");
            RenderOptions o;
            o.pixel_size = s.size;
            expect_layout(rotate_page(render_text(s.font, page_text, o).page, degrees), page_text, layout_options);
        }
    }
}

// Two columns of eight lines each, side by side. The gutter between the ink
// of the two columns is wider than twice the gap between lines and narrower
// than a fifth of the column height: that makes the cut a vertical one.
const std::vector<std::string> left_column = {
    "Many small words",   "stand in this",     "left column of",  "the page and",
    "make short lines",   "that end before",   "the wide gap",    "in the middle",
};
const std::vector<std::string> right_column = {
    "The right column",   "holds more lines",  "of plain words",  "that a reader",
    "takes after the",    "first column is",   "done with all",   "of its lines",
};

GreyPage two_column_page(const Style& s) {
    RenderOptions o;
    o.pixel_size = s.size;
    o.margin = 20;
    const RenderedPage left = render_text(s.font, left_column, o);
    const RenderedPage right = render_text(s.font, right_column, o);
    int left_ink_end = 0, right_ink_start = right.page.width;
    for (const GlyphPlacement& g : left.glyphs) left_ink_end = std::max(left_ink_end, g.right);
    for (const GlyphPlacement& g : right.glyphs) right_ink_start = std::min(right_ink_start, g.left);
    const int gutter = 11 * s.size / 5;
    const int x = left_ink_end + 1 + gutter - right_ink_start;
    GreyPage page(x + right.page.width, std::max(left.page.height, right.page.height));
    paste(page, left.page, 0, 0);
    paste(page, right.page, x, 0);
    return page;
}

TEST(Layout, ColumnsComeOutAsSeparateBlocks) {
    for (const Style& s : {styles[0], styles[2]}) {
        SCOPED_TRACE(s.font);
        const GreyPage page = two_column_page(s);
        // With blocks (0x04): the left column's lines first, then the right one's.
        std::vector<std::string> blocks = left_column;
        blocks.insert(blocks.end(), right_column.begin(), right_column.end());
        std::vector<std::string> options = layout_options;
        options.insert(options.end(), {"-m", "4"});
        expect_layout(page, blocks, options);
        // Without: every output line runs across both columns.
        std::vector<std::string> across;
        for (size_t i = 0; i < left_column.size(); ++i) across.push_back(left_column[i] + " " + right_column[i]);
        expect_layout(page, across, layout_options);
    }
}

}  // namespace

// A single short line keeps its word spaces: a few characters of a
// proportional font do not pass for a fixed pitch, and those of a fixed-pitch
// font still do.
TEST(Layout, AShortLineKeepsItsWordSpaces) {
    for (const char* font : {fonts::dejavu_sans, fonts::dejavu_serif, fonts::liberation_sans, fonts::liberation_serif,
                             fonts::liberation_mono}) {
        for (const char* line : {"one three seven 345", "Hello world", "mono is the font in use"}) {
            SCOPED_TRACE(std::string(font) + ": " + line);
            RenderOptions o;
            o.pixel_size = 32;
            const EngineResult r = run_engine_on(render_text(font, {line}, o).page, {});
            EXPECT_EQ(r.text, std::string(line) + "\r\n");
        }
    }
}
