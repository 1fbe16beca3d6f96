// The tool for batches: workers that print what one worker prints, folders,
// a progress line for a person at a terminal, hOCR and TSV.
#include <IL/il.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "interface_fixture.h"

namespace {

using BatchTest = InterfaceTest;

const std::vector<std::vector<std::string>> texts = {
    {"The first page of the batch", "has two lines of words."},
    {"A second page follows here", "with its own 345 numbers."},
    {"The third one is short", "and plain."},
};

RenderedPage render_page(const std::vector<std::string>& lines) {
    RenderOptions options;
    options.pixel_size = 30;
    return render_text(fonts::liberation_sans, lines, options);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) out.push_back(part);
    return out;
}

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

TEST_F(BatchTest, WorkersPrintWhatOneWorkerPrints) {
    std::string files;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "page" + std::to_string(i) + ".png";
        save_with_devil(render_page(texts[i % texts.size()]).page, IL_PNG, name);
        files += name + " ";
        if (i == 4) files += "missing.png ";  // a failure in the middle
    }
    const ToolResult one = run_tool("-j 1 " + files);
    const ToolResult two = run_tool("-j 2 " + files);
    const ToolResult many = run_tool("--jobs=7 " + files);
    EXPECT_EQ(one.status, 1);
    EXPECT_NE(one.out.find("==> page9.png <=="), std::string::npos);
    EXPECT_EQ(one.err, "inkread: missing.png: Failed to load image: could not open file\n");
    for (const ToolResult* r : {&two, &many}) {
        EXPECT_EQ(r->out, one.out);
        EXPECT_EQ(r->err, one.err);
        EXPECT_EQ(r->status, one.status);
    }
    for (const char* bad : {"-j 0", "-j x", "-j"}) {
        const ToolResult r = run_tool(std::string(bad) + " page0.png");
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_NE(r.err.find("number of workers"), std::string::npos) << bad << ": " << r.err;
    }
}

// A progress file takes every file's progress, from one worker or from
// several; progress on standard output comes with each file's text, in order.
TEST_F(BatchTest, ProgressOfEveryFile) {
    for (int i = 0; i < 3; ++i) save_with_devil(render_page(texts[i]).page, IL_PNG, "p" + std::to_string(i) + ".png");
    std::string counts[2];
    for (int workers : {1, 2}) {
        const ToolResult r = run_tool("-j " + std::to_string(workers) + " -x progress.txt p0.png p1.png p2.png");
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = split(read_file(path("progress.txt")), '\n');
        // Every page reports its phase 0 first and its phase 100 last.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "   0   0"), 3) << workers;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), " 100   0"), 3) << workers;
        counts[workers - 1] = std::to_string(lines.size());
    }
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(run_tool("-j 2 -x - p0.png p1.png p2.png").out, run_tool("-j 1 -x - p0.png p1.png p2.png").out);
}

TEST_F(BatchTest, AFolderIsReadWithItsSubfolders) {
    ASSERT_EQ(std::system(("mkdir -p '" + path("scans/sub") + "'").c_str()), 0);
    save_with_devil(render_page(texts[0]).page, IL_PNG, "scans/b.png");
    save_with_devil(render_page(texts[1]).page, IL_TIF, "scans/sub/a.TIF");
    write_bytes("scans/notes.txt", "not an image");
    const ToolResult r = run_tool("-r scans");
    EXPECT_EQ(r.status, 0) << r.err;
    const ToolResult listed = run_tool("scans/b.png scans/sub/a.TIF");
    EXPECT_EQ(r.out, listed.out);  // sorted by path, the text file left out
    const ToolResult none = run_tool("-r missing-folder");
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("needs a folder"), std::string::npos);
}

// The progress line goes to a terminal only: run under script(1), which gives
// the tool a terminal, and through a pipe.
TEST_F(BatchTest, ProgressShowsOnATerminalOnly) {
    for (int i = 0; i < 3; ++i) save_with_devil(render_page(texts[i]).page, IL_PNG, "p" + std::to_string(i) + ".png");
    const std::string tool = std::string(INKREAD_CLI) + " -j 2 p0.png p1.png p2.png";
    const std::string command = "cd '" + work + "' && script -qec \"" + tool + " >/dev/null\" /dev/null";
    std::string seen;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) seen.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_NE(seen.find("inkread: 3/3 files"), std::string::npos) << seen;
    EXPECT_NE(seen.find("pages/s"), std::string::npos) << seen;

    const ToolResult piped = run_tool("-j 2 p0.png p1.png p2.png");
    EXPECT_EQ(piped.err, "");
}

TEST_F(BatchTest, HocrIsValidAndItsWordsLieOnTheirGlyphs) {
    const RenderedPage page = render_page(texts[1]);
    save_with_devil(page.page, IL_PNG, "page.png");
    const ToolResult text = run_tool("-f UTF8 page.png");
    const ToolResult hocr = run_tool("--hocr page.png page.png");
    ASSERT_EQ(hocr.status, 0) << hocr.err;
    write_bytes("page.hocr", hocr.out);
    // Python's XML parser reads it, and lists the words with their boxes and
    // the classes of the line, paragraph and block they lie in.
    const std::string script =
        "import sys, xml.dom.minidom as m\n"
        "d = m.parse(sys.argv[1])\n"
        "pages = [e for e in d.getElementsByTagName('div') if e.getAttribute('class') == 'ocr_page']\n"
        "print(len(pages))\n"
        "for s in pages[0].getElementsByTagName('span'):\n"
        "    if s.getAttribute('class') == 'ocrx_word':\n"
        "        t = s.getAttribute('title').split(';')\n"
        "        up = s.parentNode, s.parentNode.parentNode, s.parentNode.parentNode.parentNode\n"
        "        print(s.firstChild.data, t[0].split()[1:], t[1].split()[1], *[e.getAttribute('class') for e in up])\n";
    write_bytes("check.py", script);
    std::string out;
    FILE* pipe = popen(("cd '" + work + "' && python3 check.py page.hocr").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0) << "the XML parser refused the hOCR";
    std::vector<std::string> rows = split(out, '\n');
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], "2");  // two pages, one document
    rows.erase(rows.begin());
    const std::vector<std::string> words = words_of(text.out);
    ASSERT_EQ(rows.size(), words.size()) << out;
    size_t glyph = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::istringstream row(rows[i]);
        std::string word, x0, y0, x1, y1, confidence, line, paragraph, block;
        row >> word >> x0 >> y0 >> x1 >> y1 >> confidence >> line >> paragraph >> block;
        EXPECT_EQ(word, words[i]);
        EXPECT_EQ(line + " " + paragraph + " " + block, "ocr_line ocr_par ocr_carea");
        x0 = x0.substr(2, x0.size() - 3), y0 = y0.substr(1, y0.size() - 3), x1 = x1.substr(1, x1.size() - 3);
        y1 = y1.substr(1, y1.size() - 3);
        const int left = std::stoi(x0), top = std::stoi(y0), right = std::stoi(x1), bottom = std::stoi(y1);
        EXPECT_TRUE(0 <= left && left < right && right <= page.page.width && 0 <= top && bottom <= page.page.height);
        // The glyphs drawn for this word lie inside its box.
        for (size_t n = 0; n < word.size() && glyph < page.glyphs.size(); ++n, ++glyph) {
            const GlyphPlacement& g = page.glyphs[glyph];
            EXPECT_TRUE(left <= g.left && g.right < right && top <= g.top && g.bottom < bottom) << word;
        }
    }
}

TEST_F(BatchTest, TsvHasAHeaderAndARowPerWord) {
    const RenderedPage page = render_page(texts[0]);
    save_with_devil(page.page, IL_PNG, "a.png");
    save_with_devil(render_page(texts[2]).page, IL_PNG, "b.png");
    const ToolResult tsv = run_tool("--tsv a.png b.png");
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    const std::vector<std::string> rows = split(tsv.out, '\n');
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], "page\tblock\tpar\tline\tword\tleft\ttop\twidth\theight\tconf\ttext");
    std::vector<std::string> words;
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string> f = split(rows[i], '\t');
        ASSERT_EQ(f.size(), 11u) << rows[i];
        if (f[0] != "1") continue;
        // Two lines set alike: one block, one paragraph.
        EXPECT_EQ(f[1] + " " + f[2], "1 1") << rows[i];
        words.push_back(f[10]);
        const int left = std::stoi(f[5]), top = std::stoi(f[6]), width = std::stoi(f[7]), height = std::stoi(f[8]);
        EXPECT_TRUE(left >= 0 && top >= 0 && width > 0 && height > 0 && left + width <= page.page.width &&
                    top + height <= page.page.height);
        EXPECT_GE(std::stoi(f[9]), 0);
        EXPECT_LE(std::stoi(f[9]), 100);
    }
    EXPECT_EQ(words, words_of(run_tool("-f UTF8 a.png").out));
    EXPECT_EQ(split(rows.back(), '\t')[0], "2");  // the second file's page is page 2 of the run
}

}  // namespace
