#include "analysis/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "box_lists.h"
#include "page_setup.h"
#include "render.h"
#include "test_support.h"

namespace {

using Rect = RectLTRB;

struct Rows {
    int top, mean, base, bottom;
    bool operator==(const Rows&) const = default;
};

std::vector<Rows> rows_of(const LineTable& t) {
    std::vector<Rows> out;
    for (int i = 1; i < t.count; ++i) out.push_back({t.top[i], t.mean[i], t.base[i], t.bottom[i]});
    return out;
}

std::string show(const std::vector<Rows>& rows) {
    std::string s;
    for (const Rows& r : rows)
        s += "{" + std::to_string(r.top) + "," + std::to_string(r.mean) + "," + std::to_string(r.base) + "," +
             std::to_string(r.bottom) + "} ";
    return s;
}

// Boxes of width 10 every 16 columns across the page, 20 rows high, their
// tops drifting down by slope_percent rows per 100 columns.
std::vector<Rect> drifting_row(int width, int slope_percent, int step = 16, int box_width = 10) {
    std::vector<Rect> out;
    for (int x = 0; x + box_width <= width; x += step) {
        const int top = 100 + x * slope_percent / 100;
        out.push_back({x, top, x + box_width - 1, top + 19});
    }
    return out;
}

TEST(EstimateSkew, FromTheOuterQuartersOfTheDensestRow) {
    struct Case {
        const char* name;
        int width;
        std::vector<Rect> boxes;
        int preset;  // skew in the table before the estimate
        int expected;
    };
    std::vector<Case> cases;
    // Tops 100 .. 107 over 400 columns: the lowest-reaching outer boxes are the
    // first of each quarter, bottoms 119 and 125, 313 columns apart:
    // 6 * 400 / 313 = 7 from the bottoms and from the tops alike.
    cases.push_back({"drift of seven rows", 400, drifting_row(400, 2), 0, 7});
    {
        // The right box's top raised to 96: the estimate from the tops,
        // -4 * 400 / 313 = -5, is smaller and wins.
        std::vector<Rect> boxes = drifting_row(400, 2);
        for (Rect& r : boxes)
            if (r.left == 304) r.top = 96;
        cases.push_back({"smaller estimate from the tops", 400, boxes, 0, -5});
    }
    {
        // A rule over more than half the page: the skew keeps its value.
        std::vector<Rect> boxes = drifting_row(400, 2);
        boxes.push_back({20, 10, 319, 10});
        cases.push_back({"rule keeps the value", 400, boxes, 3, 3});
    }
    {
        // A page 100 columns wide never skips the estimate for a rule:
        // (126 - 119) * 100 / 81 = 8.
        std::vector<Rect> boxes = drifting_row(100, 10, 6, 4);
        boxes.push_back({0, 10, 99, 10});
        cases.push_back({"narrow page ignores the rule", 100, boxes, 0, 8});
    }
    {
        // Ten boxes on the densest row: 4 left, 2 middle, 4 right.
        std::vector<Rect> boxes;
        for (int x : {0, 16, 32, 48, 180, 200, 310, 330, 350, 370}) boxes.push_back({x, 100, x + 9, 119 + x / 40});
        cases.push_back({"ten boxes are too few", 400, boxes, 0, 0});
    }
    {
        // Three boxes in the left quarter on every row.
        std::vector<Rect> boxes;
        for (const Rect& r : drifting_row(400, 2))
            if (r.left != 0) boxes.push_back(r);
        boxes.erase(boxes.begin(), boxes.begin() + 2);
        cases.push_back({"three in a quarter", 400, boxes, 0, 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageScope scope;
        set_blank_page(scope, c.width, 300);
        for (const Rect& r : c.boxes) add_box(scope, r.left, r.top, r.right, r.bottom);
        scope.page.lines.skew = c.preset;
        estimate_skew(scope.page, scope.options);
        EXPECT_EQ(scope.page.lines.skew, c.expected);
    }
}

TEST(EstimateSkew, DrawsTheSkewLineIntoTheDebugCopy) {
    PageScope scope;
    PageScope& job = scope;
    set_blank_page(job, 400, 300);
    for (const Rect& r : drifting_row(400, 2)) add_box(job, r.left, r.top, r.right, r.bottom);
    std::vector<uint8_t> debug(400 * 300, 0x3F);
    job.page.debug_image.pixmap = Pixmap{debug.data(), 400, 300, 1};
    job.options.verbose = verbose_debug_image;
    estimate_skew(job.page, job.options);
    ASSERT_EQ(job.page.lines.skew, 7);
    // The densest row is 108; the line is drawn at columns whose bit 5 is set
    // and whose two low bits are not both 0.
    EXPECT_EQ(debug[108 * 400 + 33], 0xC0 | 32);
    EXPECT_EQ(debug[(108 + 7 * 359 / 400) * 400 + 359], 0xC0 | 32);
    EXPECT_EQ(debug[108 * 400 + 32], 0xC0);  // low bits 0
    EXPECT_EQ(debug[108 * 400 + 1], 0xC0);   // first half of the period
    EXPECT_EQ(debug[0], 0xC0);               // white page AND 0xC0
}

// One text line of eight boxes: ascender, x-height and descender boxes with
// top 20, mean 25, base 34 and bottom 39, moved down by dy.
std::vector<Rect> text_line(int dy, int x0 = 10) {
    const Rect shapes[4] = {{0, 20, 9, 34}, {0, 25, 9, 34}, {0, 25, 9, 39}, {0, 25, 9, 34}};
    std::vector<Rect> out;
    for (int k = 0; k < 8; ++k) {
        const Rect& s = shapes[k % 4];
        const int x = x0 + 12 * k;
        out.push_back({x, s.top + dy, x + 9, s.bottom + dy});
    }
    return out;
}

TEST(FindLines, ReferenceRowsOfTypicalLines) {
    struct Case {
        const char* name;
        std::vector<Rect> boxes;
        int skew;
        std::vector<Rows> expected;
    };
    std::vector<Case> cases;
    {
        std::vector<Rect> boxes = text_line(0);
        for (const Rect& r : text_line(40)) boxes.push_back(r);
        cases.push_back({"two lines with both zones", boxes, 0, {{20, 25, 34, 39}, {60, 65, 74, 79}}});
    }
    {
        // Capitals 15 rows high against d = 9 (two capitals, six x-height
        // boxes of 8 rows): the mean and bottom rows are invented from d.
        // The x-height line is lower than d: its zones come from its own height.
        std::vector<Rect> boxes = {{10, 20, 19, 34}, {22, 20, 31, 34}};
        for (int k = 0; k < 6; ++k) boxes.push_back({10 + 12 * k, 60, 19 + 12 * k, 67});
        cases.push_back({"capitals and x-height only", boxes, 0, {{20, 22, 34, 36}, {60, 62, 67, 69}}});
    }
    {
        // Capitals alone: d = 15 and the line is not taller than d.
        std::vector<Rect> boxes;
        for (int k = 0; k < 4; ++k) boxes.push_back({10 + 12 * k, 20, 19 + 12 * k, 34});
        cases.push_back({"capitals alone", boxes, 0, {{20, 24, 34, 38}}});
    }
    {
        // An accent above an x-height line gives the line its top row.
        std::vector<Rect> boxes = {{12, 24, 15, 26}};
        for (int k = 0; k < 4; ++k) boxes.push_back({10 + 12 * k, 30, 19 + 12 * k, 37});
        cases.push_back({"accent gives the top", boxes, 0, {{24, 30, 37, 41}}});
    }
    {
        // The same two lines drifting down 10 rows over the 200 columns: the
        // rows are stored as at column 0.
        std::vector<Rect> boxes;
        for (int dy : {0, 40}) {
            for (Rect r : text_line(dy)) {
                const int d = 10 * r.left / 200;
                r.top += d;
                r.bottom += d;
                boxes.push_back(r);
            }
        }
        cases.push_back({"skewed lines", boxes, 10, {{20, 25, 34, 39}, {60, 65, 74, 79}}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageScope scope;
        set_blank_page(scope, 200, 100);
        for (const Rect& r : c.boxes) add_box(scope, r.left, r.top, r.right, r.bottom);
        scope.page.lines.skew = c.skew;
        find_lines(scope.page, 0, 0, 200, 100);
        EXPECT_EQ(rows_of(scope.page.lines), c.expected) << show(rows_of(scope.page.lines));
        const LineTable& t = scope.page.lines;
        EXPECT_EQ(t.left[0], 200);
        EXPECT_EQ(t.right[0], 0);
    }
}

// Three text lines of x-height and descender boxes that drift down 12 rows
// over the 400 columns of the page, each box carrying its line's rows as a
// skew of `assumed` puts them; the skew measured from the lines is 12.
struct DriftingLines {
    PageScope scope;
    explicit DriftingLines(int assumed) {
        PageScope& job = scope;
        set_blank_page(job, 400, 200);
        job.page.lines.count = 4;
        job.page.lines.skew = assumed;
        for (int line = 1; line <= 3; ++line) {
            const int mean = 50 * line, base = mean + 10, bottom = base + 4;
            for (int x = 10; x + 9 < 400; x += 14) {
                const int drift = 12 * (x + 4) / 400, offset = assumed * (x + 4) / 400;
                const bool descends = (x / 14) % 4 == 2;
                Box* b = add_box(job, x, mean + drift, x + 9, (descends ? bottom : base) + drift);
                set_line(b, line, mean - 5 + offset, mean + offset, base + offset, bottom + offset);
            }
        }
    }
};

TEST(RefineSkew, MeasuresTheDriftOfTheLinesAndFindsThemAgain) {
    DriftingLines page(0);
    PageScope& s = page.scope;
    EXPECT_TRUE(refine_skew(s.page, s.options).ok());
    EXPECT_NEAR(s.page.lines.skew, 12, 1);
    // The lines are found again under the new skew, and every box is on one.
    ASSERT_EQ(s.page.lines.count, 4);
    for (int line = 1; line <= 3; ++line) EXPECT_NEAR(s.page.lines.mean[line], 50 * line, 1) << line;
    for (const Box* b : boxes_of(s)) {
        EXPECT_GT(b->line, 0);
        EXPECT_NEAR(b->rows.mean, 50 * b->line + 12 * (b->left + b->right) / 2 / 400, 1);
    }
}

TEST(RefineSkew, KeepsAnEstimateThatFits) {
    DriftingLines page(12);
    EXPECT_TRUE(refine_skew(page.scope.page, page.scope.options).ok());
    EXPECT_EQ(page.scope.page.lines.skew, 12);
    // The lines stay as they were: not found again.
    EXPECT_EQ(page.scope.page.lines.count, 4);
    EXPECT_EQ(page.scope.page.lines.mean[1], 0);
}

TEST(RefineSkew, NeedsBoxesFarApart) {
    // One short line: no two boxes an eighth of the page apart.
    PageScope scope;
    set_blank_page(scope, 400, 100);
    scope.page.lines.count = 2;
    for (int x = 10; x < 50; x += 12) set_line(add_box(scope, x, 40 + x / 10, x + 9, 50 + x / 10), 1, 35, 40, 50, 54);
    EXPECT_TRUE(refine_skew(scope.page, scope.options).ok());
    EXPECT_EQ(scope.page.lines.skew, 0);
    EXPECT_EQ(scope.page.lines.count, 2);
}

TEST(FindLines, ExtentOfEachLine) {
    PageScope scope;
    set_blank_page(scope, 200, 100);
    for (const Rect& r : text_line(0, 10)) add_box(scope, r.left, r.top, r.right, r.bottom);
    for (const Rect& r : text_line(40, 50)) add_box(scope, r.left, r.top, r.right, r.bottom);
    find_lines(scope.page, 0, 0, 200, 100);
    const LineTable& t = scope.page.lines;
    ASSERT_EQ(t.count, 3);
    EXPECT_EQ(t.left[1], 10);
    EXPECT_EQ(t.right[1], 10 + 12 * 7 + 9);
    EXPECT_EQ(t.left[2], 50);
    EXPECT_EQ(t.right[2], 50 + 12 * 7 + 9);
}

TEST(FindLines, RegionsTooLowOrWithoutBodiesGiveNoLines) {
    PageScope scope;
    set_blank_page(scope, 200, 100);
    for (const Rect& r : text_line(0)) add_box(scope, r.left, r.top, r.right, r.bottom);
    find_lines(scope.page, 0, 20, 200, 4);  // fewer than five rows
    EXPECT_EQ(scope.page.lines.count, 1);         // only the sentinel
    find_lines(scope.page, 0, 0, 200, 30);  // no box ends inside the region
    EXPECT_EQ(scope.page.lines.count, 1);
}

TEST(FindLines, StopsAtTheTableSize) {
    // 1,100 one-box lines: 1,023 are stored, and a second region adds none
    // (the table has no room for an entry 1,024).
    PageScope scope;
    const int n = 1100;
    set_blank_page(scope, 40, 20 * n + 20);
    for (int i = 0; i < n; ++i) add_box(scope, 10, 20 * i + 5, 19, 20 * i + 14);
    find_lines(scope.page, 0, 0, 40, 20 * n + 20);
    EXPECT_EQ(scope.page.lines.count, max_lines);
    find_lines(scope.page, 0, 0, 40, 20 * n + 20);
    EXPECT_EQ(scope.page.lines.count, max_lines);
}

// Two columns of eight lines: boxes 12 rows high every 30 rows, the left
// column at columns 10 .. 103, the right one at 146 .. 239.
void two_columns(PageScope& job) {
    set_blank_page(job, 260, 280);
    for (int line = 0; line < 8; ++line) {
        for (int column : {10, 146})
            for (int k = 0; k < 8; ++k) add_box(job, column + 12 * k, 20 + 30 * line, column + 12 * k + 9, 31 + 30 * line);
    }
}

TEST(SegmentBlocks, ColumnsBecomeBlocksOfTheirOwn) {
    PageScope scope;
    two_columns(scope);
    scope.options.mode = mode_blocks;
    find_text_lines(scope.page, scope.options);
    const LineTable& t = scope.page.lines;
    ASSERT_EQ(t.count, 1 + 16);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(t.left[i], 10) << i;
        EXPECT_EQ(t.right[i], 103) << i;
        EXPECT_EQ(t.top[i], 20 + 30 * (i - 1)) << i;
    }
    for (int i = 9; i <= 16; ++i) {
        EXPECT_EQ(t.left[i], 146) << i;
        EXPECT_EQ(t.right[i], 239) << i;
        EXPECT_EQ(t.top[i], 20 + 30 * (i - 9)) << i;
    }
}

TEST(SegmentBlocks, WithoutTheModeBitLinesRunAcrossColumns) {
    PageScope scope;
    two_columns(scope);
    find_text_lines(scope.page, scope.options);
    const LineTable& t = scope.page.lines;
    ASSERT_EQ(t.count, 1 + 8);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(t.left[i], 10);
        EXPECT_EQ(t.right[i], 239);
    }
}

TEST(SegmentBlocks, OneBlockEqualsTheLinesOfItsBoundingRectangle) {
    std::vector<Rect> boxes = text_line(0, 30);
    LineTable by_blocks{}, by_lines{};
    {
        PageScope scope;
        set_blank_page(scope, 200, 100);
        for (const Rect& r : boxes) add_box(scope, r.left, r.top, r.right, r.bottom);
        EXPECT_EQ(segment_blocks(scope.page, 0, 0, 200, 100, 0), 0);
        by_blocks = scope.page.lines;
    }
    {
        PageScope scope;
        set_blank_page(scope, 200, 100);
        for (const Rect& r : boxes) add_box(scope, r.left, r.top, r.right, r.bottom);
        find_lines(scope.page, 30, 20, 12 * 7 + 10, 20);  // columns 30 .. 123, rows 20 .. 39
        by_lines = scope.page.lines;
    }
    ASSERT_EQ(by_blocks.count, 2);
    ASSERT_EQ(by_lines.count, 2);
    EXPECT_EQ(rows_of(by_blocks), rows_of(by_lines));
    EXPECT_EQ(by_blocks.left[1], by_lines.left[1]);
    EXPECT_EQ(by_blocks.right[1], by_lines.right[1]);
}

TEST(SegmentBlocks, BoundsAndSmallBlocks) {
    PageScope scope;
    set_blank_page(scope, 200, 256);
    add_box(scope, 10, 100, 13, 120);  // one block four columns wide
    EXPECT_EQ(segment_blocks(scope.page, 0, 0, 200, 256, 1001), -1);
    EXPECT_EQ(segment_blocks(scope.page, 0, 0, 200, 1, 0), 0);  // a sliver at the top edge
    EXPECT_EQ(segment_blocks(scope.page, 0, 0, 200, 256, 0), 0);
    EXPECT_EQ(scope.page.lines.count, 0);  // the line finder never ran
}

TEST(FindTextLines, DrawsTheGuideLinesIntoTheDebugCopy) {
    PageScope scope;
    PageScope& job = scope;
    set_blank_page(job, 200, 100);
    for (const Rect& r : text_line(0)) add_box(job, r.left, r.top, r.right, r.bottom);
    std::vector<uint8_t> debug(200 * 100, 0);
    job.page.debug_image.pixmap = Pixmap{debug.data(), 200, 100, 1};
    job.options.verbose = verbose_debug_image;
    find_text_lines(job.page, job.options);
    ASSERT_EQ(job.page.lines.count, 2);
    auto at = [&](int x, int y) { return debug[y * 200 + x]; };
    EXPECT_EQ(at(11, 34), 32);  // base line on odd columns
    EXPECT_EQ(at(12, 34), 0);
    EXPECT_EQ(at(14, 25), 32);  // mean line where x AND 3 is 2
    EXPECT_EQ(at(12, 20), 32);  // top and bottom where x AND 7 is 4
    EXPECT_EQ(at(12, 39), 32);
    EXPECT_EQ(at(13, 20), 0);
    EXPECT_EQ(at(103, 34), 0);  // the extent's last column is not drawn
}

}  // namespace

// A table of numbers whose first column stands far from the left edge, on a
// page turned a little either way: every row is found, so each reads on a
// line of its own with its numbers in order, but for a misread digit or two.
TEST(FindLines, RowsOfATableFarFromTheLeftEdgeOnASkewedPage) {
    const std::vector<std::string> rows = {"6422   48   826   14867", "562   20449   33   44992",
                                           "872   5545   220764   30215", "195   872   671   521592"};
    RenderOptions o;
    o.pixel_size = 24;
    o.x_offset = 400;
    const GreyPage page = render_text(fonts::dejavu_sans, rows, o).page;
    for (const double degrees : {0.7, -0.7}) {
        SCOPED_TRACE(degrees);
        const EngineResult r = run_engine_on(rotate_page(page, degrees), {"-m", "0"});
        std::vector<std::string> read;
        std::string line;
        for (const char c : r.text) {
            if (c == '\r' || c == ' ') continue;
            if (c != '\n') line += c;
            else if (!line.empty()) read.push_back(line), line.clear();
        }
        std::vector<std::string> expected;
        for (std::string row : rows) {
            row.erase(std::remove(row.begin(), row.end(), ' '), row.end());
            expected.push_back(row);
        }
        ASSERT_EQ(read.size(), expected.size()) << r.text;
        for (size_t i = 0; i < read.size(); ++i) EXPECT_LE(edit_distance(read[i], expected[i]), 3u) << r.text;
    }
}
