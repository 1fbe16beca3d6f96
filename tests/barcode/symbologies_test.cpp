// The decoders fed width rows directly. Rows are built from symbol values and
// digits with the pattern tables; that the tables match the standards is
// checked against an independent writer in the zint tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "barcode/detect.h"
#include "barcode/symbologies.h"

namespace {

std::string marked(const std::string& text) { return "[BARCODESTART" + text + "[BARCODEEND"; }

// Appends the widths of a pattern of module digits, each times the module width.
void append_pattern(std::vector<int>& row, const char* pattern, int module) {
    for (const char* p = pattern; *p != '\0'; ++p) row.push_back((*p - '0') * module);
}

// Code 128 row: the values (start included), then the check symbol (unless
// given) and the stop; the space after the last bar is 0.
std::vector<int> code128_row(const std::vector<int>& values, int module, int check = -1) {
    if (check < 0) {
        int sum = values[0];
        for (size_t i = 1; i < values.size(); ++i) sum += static_cast<int>(i) * values[i];
        check = sum % 103;
    }
    std::vector<int> row;
    for (int v : values) append_pattern(row, code128_patterns[v], module);
    append_pattern(row, code128_patterns[check], module);
    append_pattern(row, code128_patterns[106], module);
    row.push_back(0);
    return row;
}

// Parity of the six left digits of EAN-13 by leading digit, as the standard
// sets them ('o' odd, 'e' even).
const char* const parities[10] = {"oooooo", "ooeoee", "ooeeoe", "ooeeeo", "oeooee",
                                  "oeeooe", "oeeeoo", "oeoeoe", "oeoeeo", "oeeoeo"};

// EAN/UPC row from its digits: 13 digits give EAN-13 (the first one in the
// parity of the left half), 12 UPC-A, 8 EAN-8. parity overrides the left half's.
std::vector<int> ean_row(const std::string& digits, int module, std::string parity = "") {
    std::string body = digits;
    if (digits.size() == 13) {
        if (parity.empty()) parity = parities[digits[0] - '0'];
        body = digits.substr(1);
    }
    if (parity.empty()) parity.assign(body.size() / 2, 'o');
    std::vector<int> row;
    append_pattern(row, "111", module);
    for (size_t i = 0; i < body.size(); ++i) {
        if (i == body.size() / 2) append_pattern(row, "11111", module);
        const int m = body[i] - '0' + (i < parity.size() && parity[i] == 'e' ? 10 : 0);
        append_pattern(row, ean_patterns[m], module);
    }
    append_pattern(row, "111", module);
    row.push_back(0);
    return row;
}

// Code 39 row: each character's nine elements (narrow 1, wide `wide`
// modules) and a narrow gap; the gap after the last character is 0.
std::vector<int> code39_row(const std::string& text, int module, int wide = 3) {
    std::vector<int> row;
    for (char c : text) {
        const char* entry = nullptr;
        for (const char* e : code39_table)
            if (e[0] == c) entry = e;
        for (int i = 0; i < 9; ++i) {
            const char flag = i % 2 == 0 ? entry[1 + i / 2] : entry[6 + i / 2];
            row.push_back((flag == '-' ? wide : 1) * module);
        }
        row.push_back(module);
    }
    row.back() = 0;
    return row;
}

constexpr int set_a = 103, set_b = 104, set_c = 105;
int b(char c) { return c - 32; }  // value of a printable character in sets A and B

TEST(Code128, ReadsCodeSetsShiftsAndControlCharacters) {
    struct Case {
        const char* what;
        std::vector<int> values;
        std::string text;
    };
    const Case cases[] = {
        {"set C digit pairs", {set_c, 12, 34}, "1234"},
        {"set C keeps leading zeros", {set_c, 1, 0, 99}, "010099"},
        {"set B text", {set_b, b('H'), b('i'), b('!')}, "Hi!"},
        {"set B value 95 is character 127", {set_b, 95}, "\x7f"},
        {"set A control character as caret and letter", {set_a, b('A'), 64 + 13, b('B')}, "A^MB"},
        {"set A first and last control characters", {set_a, 64, 95}, "^@^_"},
        {"shift in B reads one symbol in A", {set_b, b('a'), 98, 64 + 9, b('b')}, "a^Ib"},
        {"shift in A reads one symbol in B", {set_a, b('A'), 98, b('a'), 64 + 10}, "Aa^J"},
        {"switches B to C to A to B", {set_b, b('x'), 99, 42, 101, 64 + 13, 100, b('y')}, "x42^My"},
        {"function symbols add nothing", {set_b, 102, b('a'), 96, 97, b('b')}, "ab"},
        {"a start symbol alone gives the empty code", {set_b}, ""},
        {"a first symbol that is no start symbol leaves set A", {39, b('A'), 64 + 1}, "A^A"},
    };
    for (const Case& c : cases) {
        for (int module : {1, 2, 3}) {
            const std::vector<int> row = code128_row(c.values, module);
            EXPECT_EQ(decode_code128(row), marked(c.text)) << c.what << ", module " << module;
        }
    }
}

TEST(Code128, ToleratesUnevenEdges) {
    // Module 3 with every bar one pixel wider and every space one narrower,
    // as a dark print spreads the ink.
    std::vector<int> row = code128_row({set_b, b('O'), b('k'), b('1')}, 3);
    for (size_t i = 0; i + 1 < row.size(); ++i) row[i] += i % 2 == 0 ? 1 : -1;
    EXPECT_EQ(decode_code128(row), marked("Ok1"));
}

TEST(Code128, RefusesARowWhoseCheckSymbolDoesNotMatch) {
    const std::vector<int> values = {set_b, b('C'), b('a'), b('t')};
    // The check symbol of another text.
    EXPECT_EQ(decode_code128(code128_row(values, 2, 0)), "");
    // One bar edge moved by a module: that symbol is read as a neighbouring
    // value, and only the check symbol tells.
    std::vector<int> damaged = code128_row(values, 2);
    damaged[6 + 2] += 2;  // the second bar of 'C'
    damaged[6 + 3] -= 2;
    EXPECT_EQ(decode_code128(damaged), "");
    // The same misread with a check symbol that fits it is accepted, so the
    // refusal above is the check's.
    int misread = -1;
    for (int check = 0; check < 103 && misread < 0; ++check) {
        std::vector<int> row = damaged;
        std::vector<int> fitting = code128_row(values, 2, check);
        std::copy(fitting.end() - 14, fitting.end(), row.end() - 14);
        if (!decode_code128(row).empty()) misread = check;
    }
    EXPECT_GE(misread, 0);
}

TEST(Code128, RefusesRowsOfTheWrongShape) {
    const std::vector<int> good = code128_row({set_b, b('a'), b('b')}, 2);
    ASSERT_EQ(decode_code128(good), marked("ab"));
    // A bar count that is not 3k + 1.
    std::vector<int> more = good;
    more.insert(more.end() - 1, {2, 2});
    EXPECT_EQ(decode_code128(more), "");
    // Fewer than 10 bars.
    EXPECT_EQ(decode_code128(std::vector<int>(good.end() - 14, good.end())), "");
    // A first bar no wider than the elements after it.
    std::vector<int> start = good;
    start[0] = 2;
    start[1] = 2;
    EXPECT_EQ(decode_code128(start), "");
    // Too short for its bar count: less than a pixel a module.
    EXPECT_EQ(decode_code128(std::vector<int>(40, 1)), "");
    EXPECT_EQ(decode_code128({}), "");
}

TEST(Ean, ReadsEan13WithItsLeadingDigitUpcAAndEan8) {
    struct Case {
        std::string digits;
        std::string text;
    };
    const Case cases[] = {
        {"5901234123457", "5901234123457"},  // EAN-13, leading digit 5 from the parity
        {"4006381333931", "4006381333931"},  // leading digit 4
        {"9780201379624", "9780201379624"},  // leading digit 9
        {"1234567890128", "1234567890128"},  // leading digit 1
        {"036000291452", "036000291452"},    // UPC-A: left half all odd, 12 digits
        {"0036000291452", "036000291452"},   // the same as EAN-13 with leading 0
        {"96385074", "96385074"},            // EAN-8
        {"12345670", "12345670"},
    };
    for (const Case& c : cases)
        for (int module : {1, 2, 3, 4}) EXPECT_EQ(decode_ean(ean_row(c.digits, module)), marked(c.text)) << c.digits;
}

TEST(Ean, RefusesFailedChecksAndBadParityOrGuards) {
    // Wrong check digits.
    EXPECT_EQ(decode_ean(ean_row("5901234123458", 2)), "");
    EXPECT_EQ(decode_ean(ean_row("036000291453", 2)), "");
    EXPECT_EQ(decode_ean(ean_row("96385075", 2)), "");
    // Two digits swapped in an EAN-8: the weighted check catches it.
    EXPECT_EQ(decode_ean(ean_row("69385074", 2)), "");
    // A left half whose parity belongs to no leading digit (first digit even).
    EXPECT_EQ(decode_ean(ean_row("036000291452", 2, "eooooo")), "");
    // A middle guard element three modules wide.
    std::vector<int> guard = ean_row("5901234123457", 2);
    guard[30 - 3] = 6;
    EXPECT_EQ(decode_ean(guard), "");
    // Shapes: an odd bar count, an odd digit count, too narrow a row.
    std::vector<int> row = ean_row("96385074", 2);
    row.insert(row.end() - 1, {2, 2});
    EXPECT_EQ(decode_ean(row), "");
    EXPECT_EQ(decode_ean(std::vector<int>(2 * 28, 2)), "");  // 28 bars: 11 digits
    EXPECT_EQ(decode_ean(std::vector<int>(2 * 22, 1)), "");
}

TEST(Code39, ReadsTheThreeWidestOfNine) {
    struct Case {
        std::string text;
        int wide;
    };
    const Case cases[] = {{"*AB*", 3}, {"*AB*", 2}, {"*0123456789*", 3}, {"*-. $/+%*", 3}, {"*XYZ*", 5}};
    for (const Case& c : cases)
        for (int module : {1, 2, 3}) EXPECT_EQ(decode_code39(code39_row(c.text, module, c.wide)), marked(c.text));
}

TEST(Code39, UnmatchedAndTiedElements) {
    std::vector<int> row = code39_row("*A*", 2);
    // Wide first, second and third bar: no character has that.
    for (int i = 0; i < 9; ++i) row[10 + i] = i == 0 || i == 2 || i == 4 ? 6 : 2;
    EXPECT_EQ(decode_code39(row), marked("*?*"));
    // Nine equal elements: the first three count as the widest (bar 1, space 1, bar 2), which is W.
    for (int i = 0; i < 9; ++i) row[10 + i] = 4;
    EXPECT_EQ(decode_code39(row), marked("*W*"));
    // Shapes: 10 bars are too few, 16 not a multiple of 5.
    EXPECT_EQ(decode_code39(std::vector<int>(20, 2)), "");
    EXPECT_EQ(decode_code39(std::vector<int>(32, 2)), "");
}

TEST(Code39, OrderByWidthKeepsTheOrderOfEqualWidths) {
    const int widths[] = {3, 5, 5, 1, 3};
    int order[5];
    order_by_width(widths, order);
    EXPECT_EQ(std::vector<int>(order, order + 5), (std::vector<int>{1, 2, 0, 4, 3}));
}

TEST(BarRow, TriesCode128ThenEanThenCode39) {
    struct Case {
        const char* what;
        std::vector<int> row;
        std::string text;
    };
    const Case cases[] = {
        {"Code 128", code128_row({set_c, 12, 34, 56}, 2), marked("123456")},
        {"EAN-13", ean_row("5901234123457", 2), marked("5901234123457")},
        {"Code 39 of 40 bars, also of Code 128's shape", code39_row("*ABCDEF*", 2), marked("*ABCDEF*")},
        {"Code 128 with a wrong check symbol", code128_row({set_b, b('a'), b('b')}, 2, 7), ""},
        {"six bars", std::vector<int>(12, 2), ""},
    };
    for (const Case& c : cases) {
        int64_t width = 0;
        for (int w : c.row) width += w;
        EXPECT_EQ(decode_bar_row(c.row, static_cast<int>(width)), c.text) << c.what;
    }
    // The box must be wide enough for the bar count: 16 bars of Code 128 need 57 columns.
    const std::vector<int> row = code128_row({set_b, b('a'), b('b')}, 1);
    EXPECT_EQ(decode_bar_row(row, 57), marked("ab"));
    EXPECT_EQ(decode_bar_row(row, 56), "");
}

}  // namespace
