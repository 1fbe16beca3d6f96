#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/page_blocks.h"
#include "core/box.h"

namespace {

// Letters 10 wide and 20 high, 4 apart, words 12 apart: a page sketched as
// rows of text. Each row is (left, top, words, letters a word); its boxes
// carry the row's tag in group_id so that a test can tell where they went.
constexpr int letter_width = 10, letter_height = 20, letter_gap = 4, word_gap = 12;

struct Row {
    int left, top, words, letters;
    int tag;
};

struct Sketch {
    std::vector<Box> boxes;
    std::vector<const Box*> pointers;

    // The rows as drawn, turned by `slope` (rows drift down that much a
    // column, columns lean left as much a row).
    explicit Sketch(const std::vector<Row>& rows, double slope = 0) {
        for (const Row& r : rows) {
            int x = r.left;
            for (int w = 0; w < r.words; ++w) {
                for (int l = 0; l < r.letters; ++l) {
                    const int cx = x + letter_width / 2, cy = r.top + letter_height / 2;
                    const int dx = static_cast<int>(-slope * cy), dy = static_cast<int>(slope * cx);
                    Box b{};
                    b.left = x + dx;
                    b.right = x + letter_width - 1 + dx;
                    b.top = r.top + dy;
                    b.bottom = r.top + letter_height - 1 + dy;
                    b.group_id = r.tag;
                    b.code = unknown_code;
                    boxes.push_back(b);
                    x += letter_width + letter_gap;
                }
                x += word_gap - letter_gap;
            }
        }
        for (const Box& b : boxes) pointers.push_back(&b);
    }

    // The tags of each block in reading order, one character a row met first
    // in the block ("ab|c" = a block of rows a and b, then a block of c).
    std::string blocks(int skew = 0, int page_width = 2000) const {
        const std::vector<std::vector<int>> cut = cut_into_blocks(pointers, letter_width, letter_height, skew, page_width);
        std::string out;
        for (const std::vector<int>& block : cut) {
            if (!out.empty()) out += '|';
            std::string tags;
            for (const int i : block) {
                const char tag = static_cast<char>('a' + pointers[static_cast<size_t>(i)]->group_id);
                if (tags.find(tag) == std::string::npos) tags += tag;
            }
            std::sort(tags.begin(), tags.end());
            out += tags;
        }
        return out;
    }
};

// Rows of a column: n rows 32 apart from top, each of `words` words.
std::vector<Row> column(int left, int top, int n, int words, int first_tag) {
    std::vector<Row> rows;
    for (int i = 0; i < n; ++i) rows.push_back(Row{left, top + 32 * i, words, 5, first_tag + i});
    return rows;
}

std::vector<Row> joined(std::vector<Row> a, const std::vector<Row>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// Each layout is read in the order a person reads it: whole columns left to
// right, a headline or running head first, a footer last, a table across its
// rows, and one column as one block.
TEST(CutIntoBlocks, ReadsColumnsHeadsAndTablesInReadingOrder) {
    struct Case {
        const char* what;
        std::vector<Row> rows;
        const char* expected;
    };
    // A column of 6 rows of 4 words is 4 * 5 * 14 + 3 * 8 = 304 wide.
    const std::vector<Case> cases = {
        {"one column", column(100, 100, 6, 4, 0), "abcdef"},
        {"two columns with a gutter of 40", joined(column(100, 100, 6, 4, 0), column(444, 100, 6, 4, 6)),
         "abcdef|ghijkl"},
        {"three columns", joined(joined(column(100, 100, 5, 4, 0), column(444, 100, 5, 4, 5)), column(788, 100, 5, 4, 10)),
         "abcde|fghij|klmno"},
        {"a headline across two columns",
         joined({Row{100, 40, 10, 6, 12}}, joined(column(100, 100, 6, 4, 0), column(444, 100, 6, 4, 6))),
         "m|abcdef|ghijkl"},
        {"a page number under two columns",
         joined(joined(column(100, 100, 6, 4, 0), column(444, 100, 6, 4, 6)), {Row{380, 320, 1, 2, 12}}),
         "abcdef|ghijkl|m"},
        {"a table of narrow cells far apart",
         [] {
             std::vector<Row> rows;
             for (int r = 0; r < 6; ++r)
                 for (int c = 0; c < 5; ++c) rows.push_back(Row{100 + 200 * c, 100 + 32 * r, 1, 4, r});
             return rows;
         }(),
         "abcdef"},
        {"a line reaching past the others with a gap before its last words",
         joined(column(100, 100, 5, 4, 0), {Row{100, 260, 4, 5, 5}, Row{430, 260, 3, 5, 5}}), "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Sketch(c.rows).blocks(), c.expected);
    }
}

// A page turned by three degrees still has its gutter: the boxes are set
// straight by the skew before the gaps are looked for.
TEST(CutIntoBlocks, FindsTheGutterOfASkewedPage) {
    const int page_width = 1000;
    const double slope = 0.06;  // the columns lean 36 columns over 20 rows, nearly the gutter's 44
    const Sketch page(joined(column(100, 100, 20, 4, 0), column(444, 100, 20, 4, 20)), slope);
    const std::string straight = page.blocks(static_cast<int>(slope * page_width), page_width);
    EXPECT_EQ(straight.find('|'), 20u) << straight;
    // Read as if straight, the leaning gutter is too narrow to be seen, and
    // the columns do not come out whole.
    EXPECT_NE(page.blocks(0, page_width), straight);
}
