// The layout. End to end: rendered pages go through the whole engine with
// the recognisers switched off, so every glyph comes out as the unknown
// marker, and the test checks the layout alone: one output line per text
// line, and the words of each line as runs of markers between blanks. On
// pages made by hand: the layout record's blocks, paragraphs and orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "box_lists.h"
#include "output/layout.h"
#include "page_setup.h"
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

TEST(Layout, ColumnsComeOutAsSeparateBlocks) {
    for (const Style& s : {styles[0], styles[2]}) {
        SCOPED_TRACE(s.font);
        const GreyPage page = two_column_page(s.font, s.size);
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

namespace {

// ---- collect_layout on pages made by hand ----

// Adds a text line on line-table entry `entry`: character boxes 8 x 10
// pixels, 2 apart, from (left, top), a space box 10 wide for each blank, and
// the line break; the entry's rows run from top to top + 12.
void add_text_line(PageScope& s, int entry, int left, int top, const std::string& text) {
    int x = left;
    for (const char c : text) {
        const int width = c == ' ' ? 10 : 8;
        add_box(s, x, top, x + width - 1, top + 9, static_cast<uint16_t>(c))->line = entry;
        x += width + 2;
    }
    add_box(s, x, top, x, top + 9, 10)->line = entry;
    set_table_line(s.page.lines, entry, top, top + 3, top + 9, top + 12, left, x);
}

PageLayout layout_of(PageScope& s) {
    PageLayout layout;
    collect_layout(s.page, s.options, &layout);
    return layout;
}

RectLTRB rect(const LayoutRect& r) { return {r.left, r.top, r.right, r.bottom}; }

std::vector<std::string> texts_of(const PageLayout& layout, const LayoutBlock& block) {
    std::vector<std::string> texts;
    for (const int i : block.lines) texts.push_back(layout.lines[static_cast<size_t>(i)].text);
    return texts;
}

TEST(LayoutRecord, LinesGoIntoTheirBlocksInReadingOrderAndLeftoversIntoALastOne) {
    PageScope s;
    set_blank_page(s, 300, 200);
    set_sentinel(s.page.lines);
    add_text_line(s, 1, 10, 10, "ab cd");
    add_text_line(s, 2, 10, 30, "ef");
    add_text_line(s, 3, 160, 10, "gh");
    add_text_line(s, 4, 160, 100, "ij");
    set_barcode(s.page, add_box(s, 200, 150, 260, 180), "12345");
    add_box(s, 261, 150, 261, 180, 10);
    // The right column first, then the left one, a picture and the bar code.
    s.page.blocks = {{BlockKind::text, 155, 5, 200, 25, 3, 4},
                     {BlockKind::text, 5, 5, 80, 45, 1, 3},
                     {BlockKind::picture, 20, 60, 120, 140, 0, 0},
                     {BlockKind::barcode, 190, 140, 270, 190, 0, 0}};
    const PageLayout layout = layout_of(s);
    ASSERT_EQ(layout.blocks.size(), 5u);
    const std::vector<BlockKind> kinds = {BlockKind::text, BlockKind::text, BlockKind::picture, BlockKind::barcode,
                                          BlockKind::text};
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(layout.blocks[i].kind, kinds[i]) << "block " << i;
    EXPECT_EQ(texts_of(layout, layout.blocks[0]), std::vector<std::string>{"gh"});
    EXPECT_EQ(texts_of(layout, layout.blocks[1]), (std::vector<std::string>{"ab cd", "ef"}));
    EXPECT_TRUE(layout.blocks[2].lines.empty() && layout.blocks[2].paragraphs.empty());
    EXPECT_EQ(rect(layout.blocks[2].box), (RectLTRB{20, 60, 120, 140}));
    EXPECT_EQ(layout.blocks[3].barcodes, std::vector<int>{0});
    EXPECT_EQ(layout.barcodes[0].data, "12345");
    // The line in no block of the page's: a text block of its own, its rectangle the line's.
    EXPECT_EQ(texts_of(layout, layout.blocks[4]), std::vector<std::string>{"ij"});
    EXPECT_EQ(rect(layout.blocks[4].box), (RectLTRB{160, 100, 177, 109}));
    ASSERT_EQ(layout.blocks[1].paragraphs.size(), 1u);
    EXPECT_EQ(rect(layout.blocks[1].paragraphs[0].box), (RectLTRB{10, 10, 59, 39}));
}

TEST(LayoutRecord, WithoutThePagesBlocksAllLinesFormOneTextBlock) {
    PageScope s;
    set_blank_page(s, 300, 200);
    set_sentinel(s.page.lines);
    add_text_line(s, 1, 10, 10, "ab");
    add_text_line(s, 2, 160, 10, "cd");
    const PageLayout layout = layout_of(s);
    ASSERT_EQ(layout.blocks.size(), 1u);
    EXPECT_EQ(layout.blocks[0].kind, BlockKind::text);
    EXPECT_EQ(texts_of(layout, layout.blocks[0]), (std::vector<std::string>{"ab", "cd"}));
    EXPECT_EQ(rect(layout.blocks[0].box), (RectLTRB{10, 10, 177, 19}));

    // A page of a bar code alone has no line and no block.
    PageScope code;
    set_blank_page(code, 300, 200);
    set_barcode(code.page, add_box(code, 20, 20, 120, 60), "77");
    EXPECT_TRUE(layout_of(code).blocks.empty());
    EXPECT_EQ(layout_of(code).barcodes.size(), 1u);
}

// Lines 13 rows high (with their descender zone) every 20 rows leave gaps of
// 7 rows; character boxes are 8 wide.
struct ParagraphCase {
    const char* what;
    std::vector<std::pair<int, int>> lines;  // left, top
    std::vector<int> starts;                 // the lines that begin a paragraph
};

const ParagraphCase paragraph_cases[] = {
    {"evenly set lines", {{10, 10}, {10, 30}, {10, 50}, {10, 70}}, {0}},
    {"a blank line", {{10, 10}, {10, 30}, {10, 63}, {10, 83}}, {0, 2}},
    {"a gap wider by a third of a line stays", {{10, 10}, {10, 30}, {10, 54}, {10, 74}}, {0}},
    {"first-line indents", {{26, 10}, {10, 30}, {10, 50}, {26, 70}, {10, 90}}, {0, 3}},
    {"an indent of one character width stays", {{10, 10}, {10, 30}, {18, 50}, {10, 70}}, {0}},
    {"centred lines", {{40, 10}, {30, 30}, {40, 50}, {35, 70}}, {0}},
    {"a line higher than the one before", {{10, 10}, {10, 30}, {10, 50}, {160, 10}, {160, 30}}, {0, 3}},
    {"a single line", {{10, 10}}, {0}},
};

TEST(LayoutRecord, ParagraphsBeginAtWideGapsAndIndents) {
    for (const ParagraphCase& c : paragraph_cases) {
        SCOPED_TRACE(c.what);
        PageScope s;
        set_blank_page(s, 300, 200);
        set_sentinel(s.page.lines);
        s.page.stats.avg_width = 8;
        for (size_t i = 0; i < c.lines.size(); ++i)
            add_text_line(s, static_cast<int>(i) + 1, c.lines[i].first, c.lines[i].second, "abc de");
        const PageLayout layout = layout_of(s);
        ASSERT_EQ(layout.blocks.size(), 1u);
        // The paragraphs follow each other and cover the block's lines.
        std::vector<int> starts;
        int end = 0;
        for (const LayoutParagraph& p : layout.blocks[0].paragraphs) {
            EXPECT_EQ(p.first_line, end);
            EXPECT_LT(p.first_line, p.end_line);
            starts.push_back(p.first_line);
            end = p.end_line;
        }
        EXPECT_EQ(end, static_cast<int>(c.lines.size()));
        EXPECT_EQ(starts, c.starts);
    }
}

// A word on a page 100 x 40 upright, whose text stood turned on the image.
struct TurnedCase {
    int orientation;
    int width, height;  // of the image
    RectLTRB box;       // the word's on the image
};

const TurnedCase turned_cases[] = {
    {0, 100, 40, {10, 5, 29, 14}},
    {90, 40, 100, {5, 70, 14, 89}},
    {180, 100, 40, {70, 25, 89, 34}},
    {270, 40, 100, {25, 10, 34, 29}},
};

TEST(LayoutRecord, RectanglesLieOnTheImageAsGiven) {
    for (const TurnedCase& c : turned_cases) {
        SCOPED_TRACE(c.orientation);
        PageScope s;
        set_blank_page(s, 100, 40);
        set_sentinel(s.page.lines);
        s.page.orientation = c.orientation;
        add_box(s, 10, 5, 29, 14, 'a')->line = 1;
        set_barcode(s.page, add_box(s, 10, 5, 29, 14), "5");
        add_box(s, 30, 5, 30, 14, 10);
        const PageLayout layout = layout_of(s);
        EXPECT_EQ(layout.orientation, c.orientation);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.height, c.height);
        ASSERT_EQ(layout.lines.size(), 1u);
        ASSERT_EQ(layout.blocks.size(), 1u);
        ASSERT_EQ(layout.blocks[0].paragraphs.size(), 1u);
        for (const LayoutRect& r : {layout.lines[0].words[0].box, layout.lines[0].box, layout.barcodes[0].box,
                                    layout.blocks[0].box, layout.blocks[0].paragraphs[0].box})
            EXPECT_EQ(rect(r), c.box);
    }
}

}  // namespace
