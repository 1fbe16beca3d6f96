// The C++ interface: a page read from memory or from a file gives the text
// the tool prints, its words and bar codes with boxes on their glyphs, and
// its blocks; the layout asked for becomes the engine's mode bits.
#include <IL/il.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "inkread.hpp"
#include "interface_fixture.h"
#include "../barcode/zint_images.h"

namespace {

using StructuredTest = InterfaceTest;

const std::vector<std::string> prose = {"The quick brown fox jumps over", "the lazy dog at 12:30 today."};

RenderedPage rendered_prose() {
    RenderOptions options;
    options.pixel_size = 36;
    return render_text(fonts::dejavu_sans, prose, options);
}

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool inside(const inkread::Box& outer, const GlyphPlacement& g) {
    return outer.x <= g.left && g.right < outer.x + outer.width && outer.y <= g.top && g.bottom < outer.y + outer.height;
}

TEST_F(StructuredTest, MemoryAndFileGiveTheToolsText) {
    const RenderedPage r = rendered_prose();
    const std::string png = save_with_devil(r.page, IL_PNG, "page.png");
    const inkread::Page from_memory = inkread::read(inkread::Image::grey(r.page.pixels.data(), r.page.width, r.page.height));
    const std::vector<inkread::Page> from_file = inkread::read_file(png);
    const ToolResult tool = run_tool("-f UTF8 page.png");
    ASSERT_EQ(tool.status, 0) << tool.err;
    ASSERT_EQ(from_file.size(), 1u);
    EXPECT_EQ(from_memory.text, tool.out);
    EXPECT_EQ(from_file[0].text, tool.out);
    EXPECT_EQ(from_memory.width, r.page.width);
    EXPECT_EQ(from_memory.height, r.page.height);
    EXPECT_EQ(from_memory.text.substr(0, 9), "The quick");
}

TEST_F(StructuredTest, WordsAreTheTextsWordsWithBoxesOnTheirGlyphs) {
    const RenderedPage r = rendered_prose();
    const inkread::Page page = inkread::read(inkread::Image::grey(r.page.pixels.data(), r.page.width, r.page.height));
    std::vector<std::string> texts;
    for (const inkread::Word& w : page.words) texts.push_back(w.text);
    EXPECT_EQ(texts, words_of(page.text));
    ASSERT_EQ(page.lines.size(), 2u);
    EXPECT_EQ(page.lines[0].words.size() + page.lines[1].words.size(), page.words.size());

    // Each word's box holds the glyphs that were drawn for it, and lies in the image.
    size_t glyph = 0;
    for (const inkread::Word& w : page.words) {
        SCOPED_TRACE(w.text);
        EXPECT_GE(w.box.x, 0);
        EXPECT_GE(w.box.y, 0);
        EXPECT_LE(w.box.x + w.box.width, page.width);
        EXPECT_LE(w.box.y + w.box.height, page.height);
        EXPECT_GE(w.confidence, 0);
        EXPECT_LE(w.confidence, 100);
        // The words are read in order: the first glyph of the word lies in its box.
        while (glyph < r.glyphs.size() && !inside(w.box, r.glyphs[glyph])) ++glyph;
        EXPECT_LT(glyph, r.glyphs.size()) << "no glyph of the word inside its box";
    }
    for (const inkread::Line& l : page.lines)
        for (const inkread::Word& w : l.words) {
            EXPECT_LE(l.box.x, w.box.x);
            EXPECT_GE(l.box.x + l.box.width, w.box.x + w.box.width);
        }
}

TEST_F(StructuredTest, TheBytesOfAFileReadAsTheFile) {
    const RenderedPage r = rendered_prose();
    for (const std::string& file : {save_with_devil(r.page, IL_PNG, "page.png"), save_pgm(r.page, "page.pgm")}) {
        SCOPED_TRACE(file);
        const std::string bytes = read_file(file);
        const std::vector<inkread::Page> pages = inkread::read_bytes(bytes.data(), bytes.size());
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].text, inkread::read_file(file)[0].text);
    }
    const std::string junk = "not an image";
    EXPECT_THROW(inkread::read_bytes(junk.data(), junk.size()), inkread::Error);
}

TEST_F(StructuredTest, AnRgbBufferWithAWideStrideReadsAsGrey) {
    const RenderedPage r = rendered_prose();
    const int stride = 3 * r.page.width + 17;
    std::vector<uint8_t> rgb(static_cast<size_t>(stride) * r.page.height, 0xAB);
    for (int y = 0; y < r.page.height; ++y)
        for (int x = 0; x < r.page.width; ++x)
            for (int c = 0; c < 3; ++c) rgb[static_cast<size_t>(y) * stride + 3 * x + c] = r.page.at(x, y);
    const inkread::Page grey = inkread::read(inkread::Image::grey(r.page.pixels.data(), r.page.width, r.page.height));
    const inkread::Page colour = inkread::read(inkread::Image::rgb(rgb.data(), r.page.width, r.page.height, stride));
    EXPECT_EQ(colour.text, grey.text);
    ASSERT_EQ(colour.words.size(), grey.words.size());
    for (size_t i = 0; i < grey.words.size(); ++i) EXPECT_EQ(colour.words[i].box.x, grey.words[i].box.x);
}

TEST_F(StructuredTest, ABarCodeHasItsDataAndItsPlace) {
    const TempDir dir;
    const GreyPage symbol = zint_image(dir, {"CODE128", "INK-77"}, 3);
    const GreyPage page = page_with_symbol(symbol, 30);
    const inkread::Page read = inkread::read(inkread::Image::grey(page.pixels.data(), page.width, page.height));
    ASSERT_EQ(read.barcodes.size(), 1u) << read.text;
    const inkread::Barcode& code = read.barcodes[0];
    EXPECT_EQ(code.data, "INK-77");
    EXPECT_EQ(code.symbology, "Code128");
    EXPECT_NE(read.text.find("[INK-77]"), std::string::npos) << read.text;
    // The box covers the symbol's bars, which lie at the margin.
    EXPECT_LE(code.box.x, 30 + 3 * 10);
    EXPECT_GE(code.box.x, 30 - 2);
    EXPECT_GE(code.box.x + code.box.width, 30 + symbol.width - 3 * 10);
    EXPECT_TRUE(read.words.empty());
}

// Latin-1 letters (FNC4 in Code 128) come out in UTF-8 in the data and the
// text, and the text takes the encoding the options ask for, as the tool's -f.
TEST_F(StructuredTest, ABarCodesLatinLettersAreUtf8AndTheTextTakesTheEncodingAsked) {
    const TempDir dir;
    const GreyPage page = page_with_symbol(zint_image(dir, {"CODE128", "Gr\u00fc\u00dfe"}, 3), 30);
    const inkread::Image image = inkread::Image::grey(page.pixels.data(), page.width, page.height);
    const inkread::Page read = inkread::read(image);
    ASSERT_EQ(read.barcodes.size(), 1u) << read.text;
    EXPECT_EQ(read.barcodes[0].data, "Gr\u00fc\u00dfe");
    EXPECT_NE(read.text.find("[Gr\u00fc\u00dfe]"), std::string::npos) << read.text;

    inkread::Options latin1;
    latin1.encoding = inkread::Encoding::latin1;
    const inkread::Page in_latin1 = inkread::read(image, latin1);
    EXPECT_NE(in_latin1.text.find("[Gr\xfc\xdf" "e]"), std::string::npos) << in_latin1.text;
    EXPECT_EQ(in_latin1.barcodes[0].data, "Gr\u00fc\u00dfe");  // the data stays UTF-8
    EXPECT_EQ(inkread::encode(in_latin1.barcodes[0].data, inkread::Encoding::latin1), "Gr\xfc\xdf" "e");
    inkread::Options html;
    html.encoding = inkread::Encoding::html;
    EXPECT_NE(inkread::read(image, html).text.find("[Gr&uuml;&szlig;e]"), std::string::npos);
    EXPECT_EQ(inkread::encode("Gr\u00fc\u00dfe", inkread::Encoding::html), "Gr&uuml;&szlig;e");
}

TEST_F(StructuredTest, FailuresThrowTheToolsMessage) {
    const std::string missing = path("missing.png");
    try {
        inkread::read_file(missing);
        FAIL() << "no exception";
    } catch (const inkread::Error& e) {
        const ToolResult tool = run_tool("'" + missing + "'");
        // The tool prints "inkread: FILE: reason"; the exception says "FILE: reason".
        EXPECT_EQ("inkread: " + std::string(e.what()) + "\n", tool.err);
    }
    const uint8_t pixel = 0;
    EXPECT_THROW(inkread::read(inkread::Image::grey(nullptr, 10, 10)), inkread::Error);
    EXPECT_THROW(inkread::read(inkread::Image::grey(&pixel, 0, 10)), inkread::Error);
    EXPECT_THROW(inkread::read(inkread::Image::grey(&pixel, 10, 10, 5)), inkread::Error);
    EXPECT_THROW(inkread::read(inkread::Image{&pixel, 1, 1, 0, 2}), inkread::Error);
}

TEST_F(StructuredTest, EveryPageOfAFileAndAPartOfOne) {
    RenderOptions options;
    options.pixel_size = 36;
    const RenderedPage one = render_text(fonts::liberation_sans, {"one three five 345"}, options);
    const RenderedPage two = render_text(fonts::liberation_sans, {"two four six 678"}, options);
    save_pgm(one.page, "p1.pgm");
    save_pgm(two.page, "p2.pgm");
    convert("p1.pgm p2.pgm pages.tif");
    const std::vector<inkread::Page> pages = inkread::read_file(path("pages.tif"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(words_of(pages[0].text), (std::vector<std::string>{"one", "three", "five", "345"}));
    EXPECT_EQ(words_of(pages[1].text), (std::vector<std::string>{"two", "four", "six", "678"}));
    // The part up to the middle of the gap after "one three".
    const int cut = (one.glyphs[7].right + one.glyphs[8].left) / 2;
    const inkread::Page part = inkread::read_file_part(path("p1.pgm"), inkread::Box{0, 0, cut, one.page.height});
    EXPECT_EQ(part.width, cut);
    EXPECT_EQ(words_of(part.text), (std::vector<std::string>{"one", "three"}));
}

inkread::Image grey_image(const GreyPage& page) {
    return inkread::Image::grey(page.pixels.data(), page.width, page.height);
}

struct LayoutCase {
    inkread::Layout layout;
    int mode;                 // the caller's own mode bits
    const char* engine_mode;  // what the engine runs with
};

const LayoutCase layout_cases[] = {
    {inkread::Layout::plain, 0, "0"},
    {inkread::Layout::blocks, 0, "4"},
    {inkread::Layout::automatic, 0, "512"},
    {inkread::Layout::automatic, 4, "4"},  // the caller's bit 4 keeps asking for the older block cut
    {inkread::Layout::plain, 4, "4"},      // plain adds nothing to the caller's bits
};

TEST_F(StructuredTest, TheLayoutBecomesTheEnginesModeBits) {
    const GreyPage page = two_column_page(fonts::dejavu_sans, 20);
    std::vector<std::string> texts;
    for (const LayoutCase& c : layout_cases) {
        SCOPED_TRACE(c.engine_mode);
        inkread::Options options;
        options.layout = c.layout;
        options.mode = c.mode;
        options.encoding = inkread::Encoding::latin1;
        texts.push_back(inkread::read(grey_image(page), options).text);
        const EngineResult engine = run_engine_on(page, {"-m", c.engine_mode});
        ASSERT_EQ(engine.status, INKREAD_OK);
        EXPECT_EQ(texts.back(), replace_all(markers_to_brackets(replace_all(engine.text, "#&*!@", " ")), "\r\n", "\n"));
    }
    EXPECT_NE(texts[0], texts[1]) << "the page does not tell the plain order from the block cut";
}

TEST_F(StructuredTest, ThePagesLinesFormItsTextBlockAndParagraph) {
    const RenderedPage r = rendered_prose();
    for (const inkread::Layout layout : {inkread::Layout::automatic, inkread::Layout::plain}) {
        inkread::Options options;
        options.layout = layout;
        const inkread::Page page = inkread::read(grey_image(r.page), options);
        EXPECT_EQ(page.orientation, 0);
        ASSERT_EQ(page.blocks.size(), 1u);
        const inkread::Block& block = page.blocks[0];
        EXPECT_EQ(block.kind, inkread::BlockKind::text);
        ASSERT_EQ(block.lines.size(), page.lines.size());
        for (size_t i = 0; i < block.lines.size(); ++i) {
            EXPECT_EQ(block.lines[i].text, page.lines[i].text);
            const inkread::Box& b = block.box;
            const inkread::Box& l = block.lines[i].box;
            EXPECT_TRUE(b.x <= l.x && l.x + l.width <= b.x + b.width && b.y <= l.y && l.y + l.height <= b.y + b.height);
        }
        // Two lines set alike are one paragraph, as large as the block.
        ASSERT_EQ(block.paragraphs.size(), 1u);
        EXPECT_EQ(block.paragraphs[0].first_line, 0);
        EXPECT_EQ(block.paragraphs[0].end_line, 2);
        EXPECT_EQ(block.paragraphs[0].box.width, block.box.width);
        EXPECT_EQ(block.paragraphs[0].box.height, block.box.height);
    }
}

}  // namespace
