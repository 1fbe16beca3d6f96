// The inkread tool over the library interface: any image format, rectangles,
// bar codes only, several files, the engine's options and the layout passed
// through; its hOCR and TSV on pages made by hand.
#include <IL/il.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats.h"
#include "interface_fixture.h"

namespace {

using ToolTest = InterfaceTest;

// The text as the tool prints it: lines end in "\n".
std::string printed(const std::string& text) { return replace_all(text, "\r\n", "\n"); }

GreyPage page_of(const std::string& text) {
    RenderOptions options;
    options.pixel_size = 24;
    options.margin = 12;
    return render_text(fonts::dejavu_sans, {text}, options).page;
}

TEST_F(ToolTest, HelpDocumentsTheToolOptions) {
    const ToolResult help = run_tool("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"Usage: inkread", "--part X,Y,W,H", "--barcodes", "--layout auto|plain|blocks", "PNG",
                             "JPEG", "TIFF", "GIF", "BMP", "PCX", "PNM", "multi-page", "* * *", "standard input",
                             "-f FORMAT", "exit status is 1"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

TEST_F(ToolTest, ReadsImagesLikeTheLibrary) {
    const std::string png = save_with_devil(page_of("Tool 42"), IL_PNG, "page.png");
    const std::string pgm = save_pgm(page_of("Tool 42"), "page.pgm");
    // The tool reads the layout unless asked otherwise: the library with mode bit 512.
    Options options = library_options();
    options.mode = mode_layout;
    const std::string want = markers_to_brackets(recognise_image(png.c_str(), -1, options).text);

    const ToolResult one = run_tool("page.png");
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, printed(want));
    EXPECT_EQ(one.err, "");

    // An anymap on standard input.
    const ToolResult piped = run_tool("-", pgm);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, printed(want));

    // Engine options reach the engine.
    options.mode = 264 | mode_layout;
    options.out_format = format_utf8;
    const ToolResult with_options = run_tool("-m 264 -f UTF8 page.png");
    EXPECT_EQ(with_options.status, 0) << with_options.err;
    EXPECT_EQ(with_options.out, printed(markers_to_brackets(recognise_image(png.c_str(), -1, options).text)));
}

// DevIL and the libraries it pulls in are loaded only for a file that needs
// them: a run over anymaps starts without them.
TEST_F(ToolTest, DevilIsLoadedOnlyForImagesThatNeedIt) {
    save_with_devil(page_of("Tool 42"), IL_PNG, "page.png");
    save_pgm(page_of("Tool 42"), "page.pgm");
    std::string texts[2];
    for (const bool png : {false, true}) {
        const std::string file = png ? "page.png" : "page.pgm";
        const ToolResult r = run_command("cd '" + work + "' && LD_DEBUG=libs " + INKREAD_CLI + " " + file + " 2>'" +
                                             path("libs.txt") + "'",
                                         path("libs.txt"));
        EXPECT_EQ(r.status, 0) << file;
        EXPECT_EQ(r.err.find("libIL.so") != std::string::npos, png) << file;
        texts[png] = r.out;
    }
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_NE(texts[0].find("42"), std::string::npos) << texts[0];
}

TEST_F(ToolTest, TheSamplePageLineByLine) {
    // The page the README's first command reads, against its whole text.
    const std::string sample = std::string(INKREAD_SOURCE_DIR) + "/samples/page";
    std::vector<std::string> expected = split_lines(read_file(sample + ".txt"));
    // The bar code lies on no text line: its line comes before the text lines.
    const auto code = std::find_if(expected.begin(), expected.end(), [](const std::string& l) { return l[0] == '['; });
    ASSERT_NE(code, expected.end());
    std::rotate(expected.begin(), code, code + 1);

    const ToolResult png = run_tool(sample + ".png");
    EXPECT_EQ(png.status, 0) << png.err;
    EXPECT_EQ(png.err, "");
    const std::vector<std::string> got = split_lines(png.out);
    ASSERT_EQ(got.size(), expected.size()) << png.out;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "line " << i;
}

TEST_F(ToolTest, RectanglesAndBarCodes) {
    const GreyPage page = page_of("Part 7 of 9");
    const std::string bmp = save_with_devil(page, IL_BMP, "page.bmp");
    const ToolResult part = run_tool("--part 2,3,60,20 page.bmp");
    EXPECT_EQ(part.status, 0) << part.err;
    EXPECT_EQ(part.out, printed(take(OCRpart(bmp.c_str(), -1, 2, 3, 60, 20))));
    EXPECT_EQ(run_tool("--part=2,3,60,20 page.bmp").out, part.out);

    const ToolResult outside = run_tool("--part " + std::to_string(page.width) + ",0,1,1 page.bmp");
    EXPECT_EQ(outside.status, 1);
    EXPECT_EQ(outside.err, "inkread: page.bmp: Invalid startX\n");

    for (const char* bad : {"--part 1,2,3", "--part 1,2,3,x", "--part", "--part 1,2,3,4,5", "--part 1,,3,4"}) {
        const ToolResult r = run_tool(std::string(bad) + " page.bmp");
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_NE(r.err.find("--part needs X,Y,W,H"), std::string::npos) << bad << ": " << r.err;
    }

    const ToolResult codes = run_tool("--barcodes page.bmp");
    EXPECT_EQ(codes.status, 0);
    EXPECT_EQ(codes.out, printed(take(OCRBarCodes(bmp.c_str(), -1))));
}

TEST_F(ToolTest, SeveralFilesAndFailures) {
    save_with_devil(page_of("first 1"), IL_PNG, "a.png");
    save_with_devil(page_of("second 2"), IL_TIF, "b.tif");
    write_bytes("bad.png", "not an image");
    const ToolResult a = run_tool("a.png"), b = run_tool("b.tif");
    const ToolResult both = run_tool("a.png bad.png -i b.tif missing.gif");
    EXPECT_EQ(both.status, 1);
    EXPECT_EQ(both.out, "==> a.png <==\n" + a.out + "==> b.tif <==\n" + b.out);
    EXPECT_EQ(both.err,
              "inkread: bad.png: Failed to load image: invalid value\n"
              "inkread: missing.gif: Failed to load image: could not open file\n");

    const ToolResult unknown = run_tool("-q 1 a.png");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(unknown.err.find("unknown option -q"), std::string::npos);
    const ToolResult no_value = run_tool("a.png -f");
    EXPECT_EQ(no_value.status, 1);
    EXPECT_NE(no_value.err.find("-f needs a value"), std::string::npos);
}

TEST_F(ToolTest, OutputAndMessagesToFiles) {
    save_with_devil(page_of("to a file 5"), IL_PNG, "a.png");
    const ToolResult direct = run_tool("a.png");
    const ToolResult redirected = run_tool("-o out.txt -e err.txt a.png missing.png");
    EXPECT_EQ(redirected.status, 1);
    EXPECT_EQ(redirected.out, "");
    EXPECT_EQ(read_file(path("out.txt")), "==> a.png <==\n" + direct.out);
    EXPECT_EQ(read_file(path("err.txt")), "inkread: missing.png: Failed to load image: could not open file\n");
}

struct LayoutOption {
    const char* options;
    const char* engine_mode;  // the -m the engine runs with
};

const LayoutOption layout_options[] = {
    {"", "512"}, {"--layout auto", "512"}, {"--layout=plain", "0"}, {"--layout blocks", "4"}, {"-m 4", "4"},
};

TEST_F(ToolTest, TheLayoutOptionChoosesTheEnginesOrder) {
    const std::string page = save_pgm(two_column_page(fonts::dejavu_sans, 20), "columns.pgm");
    for (const LayoutOption& c : layout_options) {
        SCOPED_TRACE(c.options);
        const ToolResult r = run_tool(std::string(c.options) + " columns.pgm");
        EXPECT_EQ(r.status, 0) << r.err;
        const EngineResult engine = run_engine({"-m", c.engine_mode, page});
        EXPECT_EQ(r.out, printed(markers_to_brackets(replace_all(engine.text, "#&*!@", " "))));
    }
    for (const char* bad : {"--layout columns", "--layout=", "--layout"}) {
        const ToolResult r = run_tool("columns.pgm " + std::string(bad));
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_NE(r.err.find("--layout needs auto, plain or blocks"), std::string::npos) << bad << ": " << r.err;
    }
}

// ---- hOCR and TSV of a page made by hand ----

inkread::Line line_of(const std::string& word, int x, int y) {
    return inkread::Line{word, {x, y, 30, 10}, {inkread::Word{word, {x, y, 30, 10}, 90}}};
}

// Two text blocks (the first of two paragraphs, the second of one line)
// with a picture between them, a bar-code block, and a bar code in no block
// that comes first in the page's list.
inkread::Page page_with_blocks(int orientation) {
    inkread::Page page;
    page.width = 400;
    page.height = 300;
    page.orientation = orientation;
    const inkread::Barcode code{"123", "Code128", {200, 150, 80, 40}}, loose{"9", "EAN8", {300, 250, 50, 30}};
    page.barcodes = {loose, code};
    using Kind = inkread::BlockKind;
    page.blocks = {
        {Kind::text,
         {10, 10, 100, 60},
         {line_of("one", 10, 10), line_of("two", 10, 30), line_of("three", 10, 50)},
         {{{10, 10, 30, 10}, 0, 1}, {{10, 30, 30, 30}, 1, 3}},
         {}},
        {Kind::picture, {20, 100, 100, 80}, {}, {}, {}},
        {Kind::text, {200, 10, 100, 30}, {line_of("four", 200, 10)}, {{{200, 10, 30, 10}, 0, 1}}, {}},
        {Kind::barcode, {190, 140, 100, 60}, {}, {}, {code}},
    };
    for (const inkread::Block& b : page.blocks) page.lines.insert(page.lines.end(), b.lines.begin(), b.lines.end());
    return page;
}

// The value of an attribute of a tag's text, "" when it has none.
std::string attribute(const std::string& tag, const std::string& name) {
    const size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos) return "";
    const size_t from = at + name.size() + 3;
    return tag.substr(from, tag.find('"', from) - from);
}

// The elements of an XHTML fragment as "class:id{children}", read tag by tag;
// a closing tag that closes no open element is named.
std::string outline(const std::string& html) {
    std::string out;
    std::vector<std::string> open;
    for (size_t i = html.find('<'); i != std::string::npos; i = html.find('<', i)) {
        const size_t end = html.find('>', i);
        const std::string tag = html.substr(i + 1, end - i - 1);
        i = end;
        if (tag[0] == '/') {
            if (open.empty() || open.back() != tag.substr(1)) return out + " unbalanced </" + tag + ">";
            open.pop_back();
            out += "}";
            continue;
        }
        open.push_back(tag.substr(0, tag.find(' ')));
        out += attribute(tag, "class") + ":" + attribute(tag, "id") + "{";
    }
    return open.empty() ? out : out + " unclosed";
}

TEST(ToolFormats, HocrNestsParagraphsInBlocksWithPicturesAndBarCodesInTheirPlaces) {
    const inkread::Page page = page_with_blocks(0);
    const std::string hocr = hocr_page(OutputPage{"a.png", 0, &page}, 1);
    EXPECT_EQ(outline(hocr),
              "ocr_page:page_1{"
              "ocr_carea:block_1_1{"
              "ocr_par:par_1_1{ocr_line:line_1_1{ocrx_word:word_1_1_1{}}}"
              "ocr_par:par_1_2{ocr_line:line_1_2{ocrx_word:word_1_2_1{}}ocr_line:line_1_3{ocrx_word:word_1_3_1{}}}}"
              "ocr_image:block_1_2{}"
              "ocr_carea:block_1_3{ocr_par:par_1_3{ocr_line:line_1_4{ocrx_word:word_1_4_1{}}}}"
              "ocr_float:block_1_4{ocrx_barcode:barcode_1_2{}}"
              "ocrx_barcode:barcode_1_1{}}");
    EXPECT_NE(hocr.find("<div class=\"ocr_image\" id=\"block_1_2\" title=\"bbox 20 100 120 180\"></div>"),
              std::string::npos)
        << hocr;
    EXPECT_NE(hocr.find("<p class=\"ocr_par\" id=\"par_1_2\" title=\"bbox 10 30 40 60\">"), std::string::npos) << hocr;
    EXPECT_NE(hocr.find("title=\"bbox 200 150 280 190; x_symbology Code128\">123</span>"), std::string::npos) << hocr;
    // The header names every class the pages may hold.
    for (const char* type : {"ocr_carea", "ocr_par", "ocr_image", "ocr_float"})
        EXPECT_NE(hocr_head("1").find(type), std::string::npos) << type;
}

TEST(ToolFormats, HocrGivesTheTextAngleOfATurnedPage) {
    for (const int orientation : {0, 90, 180, 270}) {
        const inkread::Page page = page_with_blocks(orientation);
        const std::string hocr = hocr_page(OutputPage{"a.png", 2, &page}, 3);
        const std::string angle = orientation != 0 ? "; textangle " + std::to_string(orientation) : "";
        EXPECT_EQ(hocr.substr(0, hocr.find('\n')),
                  "  <div class=\"ocr_page\" id=\"page_3\" title=\"image &quot;a.png&quot;; bbox 0 0 400 300; "
                  "ppageno 2" + angle + "\">");
    }
}

TEST(ToolFormats, TsvNumbersTheBlockAndParagraphOfEveryWord) {
    const inkread::Page page = page_with_blocks(0);
    EXPECT_EQ(tsv_header(), "page\tblock\tpar\tline\tword\tleft\ttop\twidth\theight\tconf\ttext\n");
    EXPECT_EQ(tsv_rows(OutputPage{"a.png", 0, &page}, 2),
              "2\t1\t1\t1\t1\t10\t10\t30\t10\t90\tone\n"
              "2\t1\t2\t2\t1\t10\t30\t30\t10\t90\ttwo\n"
              "2\t1\t2\t3\t1\t10\t50\t30\t10\t90\tthree\n"
              "2\t3\t3\t4\t1\t200\t10\t30\t10\t90\tfour\n");
}

}  // namespace
