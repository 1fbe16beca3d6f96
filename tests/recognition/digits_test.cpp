// The digit recogniser on rendered digits in five fonts at two sizes, on a
// few drawn edge cases, and end to end on a page of numbers, dates and prices
// read by the inkread tool with and without the digits-only option.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/candidates.h"
#include "recognition/recognisers.h"
#include "rendered_glyphs.h"

namespace {

using rendered::TestGlyph;

// Rendered digits the rules as written do not read, with the rule and the
// measurement that fails.
struct Exception {
    const char* font;
    int size;
    char digit;
    const char* reason;
};

const Exception digit_exceptions[] = {
    {"DejaVuSans", 24, '1',
     "rule for 1, step 12 (top profile): at threshold 160 the flat flag's end lies in the stem's top row "
     "(mt = bz = 0); the droop shows only at the driver's darker threshold"},
    {"DejaVuSans", 24, '2',
     "rule for 2, step 2: the top stroke reaches column W/9 = 1 of row 0 but not the right corner (columns "
     "W-1-W/9..W-1), so the two corner tests differ"},
    {"DejaVuSerif", 24, '2',
     "rule for 2, step 2: the ball terminal puts ink both in row 0 at columns 0..W/9 and in row 3H/16 at "
     "columns 0..W/2"},
    {"LiberationSerif", 24, '2', "rule for 2, step 2: the ball terminal, as in DejaVu Serif at 24 px"},
};

const Exception* find_exception(const char* font, int size, char digit) {
    for (const Exception& e : digit_exceptions)
        if (std::strcmp(e.font, font) == 0 && e.size == size && e.digit == digit) return &e;
    return nullptr;
}

TEST(DigitRecogniser, ReadsRenderedDigitsAsThemselves) {
    for (const rendered::Font& font : rendered::test_fonts()) {
        for (int size : rendered::test_sizes()) {
            rendered::Line& line = rendered::line_for(font, size);
            for (char digit = '0'; digit <= '9'; ++digit) {
                std::unique_ptr<TestGlyph> g = rendered::make_glyph(line, digit);
                ASSERT_NE(g, nullptr);
                recognise_digit(&g->context);
                const Exception* e = find_exception(font.name, size, digit);
                SCOPED_TRACE(std::string(font.name) + " " + std::to_string(size) + " '" + digit +
                             "': " + rendered::candidates_text(g->box));
                if (e == nullptr) {
                    EXPECT_EQ(g->box.code, digit);
                    EXPECT_GE(g->box.candidates.weight[0], 80);
                } else {
                    EXPECT_NE(g->box.code, digit) << "now read; drop the exception: " << e->reason;
                }
            }
        }
    }
}

TEST(DigitRecogniser, FiveTwoAndThreeAtFullWeightEndTheRecogniser) {
    rendered::Line& line = rendered::line_for(rendered::test_fonts()[2], 40);  // Liberation Sans
    for (char digit : {'5', '2', '3'}) {
        std::unique_ptr<TestGlyph> g = rendered::make_glyph(line, digit);
        EXPECT_EQ(recognise_digit(&g->context), digit);
        ASSERT_EQ(g->box.candidates.count, 1) << rendered::candidates_text(g->box);
        EXPECT_EQ(g->box.candidates.weight[0], 100);
    }
}

// A filter without digits keeps the candidates out, but a 3 still ends the recogniser with 3.
TEST(DigitRecogniser, FilteredThreeIsStillReturned) {
    std::unique_ptr<TestGlyph> g = rendered::make_glyph(rendered::line_for(rendered::test_fonts()[0], 40), '3');
    g->state.char_filter = "a-z";
    EXPECT_EQ(recognise_digit(&g->context), '3');
    EXPECT_EQ(g->box.candidates.count, 0);
}

// Rule for 1, step 12: a flat flag whose end droops by a sixteenth of the
// height or less, down to a single row (DejaVu Sans at 40 and 44 px), still
// makes a 1 when the stem stands upright, below the weight of an l; a 7 with
// a speck over its bar, whose stem slants, gets no 1 from such a droop.
TEST(DigitRecogniser, AFlagThatDroopsALittle) {
    const std::vector<const char*> one = {
        "....#######.......", "###########.......", "###########.......", "####...####.......",
        ".......####.......", ".......####.......", ".......####.......", ".......####.......",
        ".......####.......", ".......####.......", ".......####.......", ".......####.......",
        ".......####.......", ".......####.......", ".......####.......", ".......####.......",
        ".......####.......", ".......####.......", ".......####.......", ".......####.......",
        ".......####.......", ".......####.......", ".......####.......", ".......####.......",
        ".......####.......", ".......####.......", ".#################", ".#################",
        ".#################"};
    const std::vector<const char*> seven = {
        ".....##......#......", ".###################", ".###################", "####################",
        ".###............####", ".##.............###.", ".##............####.", "..#............####.",
        "..............####..", "..............####..", ".............####...", ".............####...",
        ".............###....", "............####....", "............###.....", "............###.....",
        "...........####.....", "...........###......", "..........###.......", "..........###.......",
        ".........####.......", ".........###........", "........####........", "........####........",
        ".......####.........", ".......###..........", ".......###..........", "......####..........",
        "......####..........", "......###..........."};
    std::unique_ptr<rendered::Drawn> d1 = rendered::draw_glyph(one, 1, 9, 30, 38);
    d1->glyph.context.tall = 1;
    recognise_digit(&d1->glyph.context);
    const int w1 = candidate_weight(&d1->glyph.box, '1');
    EXPECT_GT(w1, 0) << rendered::candidates_text(d1->glyph.box);
    EXPECT_LT(w1, 99) << rendered::candidates_text(d1->glyph.box);

    // DejaVu Sans at 44 px: the flag droops by one row of 32.
    std::vector<const char*> one_44 = {".....#######.......", "..##########.......", "############.......",
                                       "######.#####.......", "##......####......."};
    for (int y = 5; y < 29; ++y) one_44.push_back("........####.......");
    for (int y = 29; y < 32; ++y) one_44.push_back("###################");
    std::unique_ptr<rendered::Drawn> d44 = rendered::draw_glyph(one_44, 1, 9, 32, 40);
    d44->glyph.context.tall = 1;
    recognise_digit(&d44->glyph.context);
    EXPECT_GT(candidate_weight(&d44->glyph.box, '1'), 0) << rendered::candidates_text(d44->glyph.box);

    std::unique_ptr<rendered::Drawn> d7 = rendered::draw_glyph(seven, 1, 9, 31, 39);
    d7->glyph.context.tall = 1;
    recognise_digit(&d7->glyph.context);
    EXPECT_EQ(candidate_weight(&d7->glyph.box, '1'), 0) << rendered::candidates_text(d7->glyph.box);
}

// Rule for 1, step 6: the foot's halves are measured from the stem's middle
// column; on a stem two pixels wide that is its left column, and a foot
// centred under the stem (Liberation Serif at 20 px) is still symmetric.
TEST(DigitRecogniser, AFootUnderAStemOfEvenWidth) {
    const std::vector<const char*> one = {"...#...", ".###...", "#.##...", "..##...", "..##...", "..##...", "..##...",
                                          "..##...", "..##...", "..##...", "..##...", "..##...", "#######"};
    std::unique_ptr<rendered::Drawn> d = rendered::draw_glyph(one, 2, 6, 15, 19);
    d->glyph.context.tall = 1;
    recognise_digit(&d->glyph.context);
    EXPECT_EQ(d->glyph.box.code, '1') << rendered::candidates_text(d->glyph.box);
}

// Drawn boxes: a box lower than 4 rows gets no digit, a box 2 pixels wide at most a 1.
TEST(DigitRecogniser, TinyBoxesGetNoRingDigit) {
    struct Case {
        const char* what;
        std::vector<const char*> rows;
    };
    const std::vector<Case> cases = {
        {"three rows", {"#####", "#...#", "#####"}},
        {"two columns", {"##", "##", "##", "##", "##", "##", "##", "##", "##", "##"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<rendered::Drawn> d = rendered::draw_glyph(c.rows);
        d->glyph.context.tall = 1;
        recognise_digit(&d->glyph.context);
        const Box& box = d->glyph.box;
        SCOPED_TRACE(std::string(c.what) + ": " + rendered::candidates_text(box));
        for (int i = 0; i < box.candidates.count; ++i) {
            const int code = box.candidates.code[i];
            EXPECT_TRUE(code == '1' || code < '0' || code > '9');
        }
        if (c.rows.size() < 4) {
            EXPECT_EQ(box.candidates.count, 0);
        }
    }
}

// ---- End to end through the inkread tool ----

// Digits the engine leaves unread on the page (for the reasons of the table above).
struct PageException {
    const char* font;
    int size;
    char digit;
};
const PageException page_exceptions[] = {
    {"LiberationSerif", 24, '2'},
};

// Numbers, dates and prices, one to a line.
const std::vector<std::string> digits_page = {"4096", "31415", "12.05.2024", "2024-05-12", "7.99", "120.50", "8765"};

std::string without_blanks(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\r' && c != '\n') out += c;
    return out;
}

// Lines the whole engine misreads although the digit recogniser reads their
// digits (or leaves them unread as above): what is read, blanks left out, and
// why (digits_only false: only without the digits-only option).
struct LineMisread {
    const char* font;
    int size;
    size_t line;
    const char* read;
    const char* reason;
};

constexpr const char* ball_two_as_Z =
    "the z rule (place 16) takes the ball-terminal 2, which the digit rule leaves unread, for Z at the driver's "
    "retry with a thicker threshold; a 0 between Z's then has letters on both sides and context correction "
    "makes it O";
const LineMisread line_misreads[] = {
    {"LiberationSerif", 24, 2, "1Z.05.ZOZ4", ball_two_as_Z},
    {"LiberationSerif", 24, 3, "ZOZ4-05-1Z", ball_two_as_Z},
    {"LiberationSerif", 24, 5, "1Z0.50",
     "the z rule (place 16) takes the ball-terminal 2, which the digit rule leaves unread, for Z at the driver's "
     "retry with a thicker threshold"},
};

const LineMisread* find_line_misread(const char* font, int size, size_t line) {
    for (const LineMisread& m : line_misreads)
        if (std::strcmp(m.font, font) == 0 && m.size == size && m.line == line) return &m;
    return nullptr;
}

TEST(DigitRecogniser, ReadsDigitsPageThroughTheTool) {
    for (const rendered::Font& font : rendered::test_fonts()) {
        for (int size : rendered::test_sizes()) {
            RenderOptions options;
            options.pixel_size = size;
            const RenderedPage page = render_text(font.path, digits_page, options);
            const std::vector<std::string> runs = {"", "-n 1"};  // all characters, then digits only
            const std::vector<std::string> outputs = tool_outputs_on(page.page, runs);
            for (size_t run = 0; run < runs.size(); ++run) {
                const bool digits_only = run == 1;
                const std::vector<std::string> read = split_lines(outputs[run]);
                SCOPED_TRACE(std::string(font.name) + " " + std::to_string(size) + " " + runs[run]);
                ASSERT_EQ(read.size(), digits_page.size());
                for (size_t i = 0; i < digits_page.size(); ++i) {
                    std::string expected;
                    for (char c : without_blanks(digits_page[i])) {
                        bool unread = false;
                        for (const PageException& e : page_exceptions)
                            if (std::strcmp(e.font, font.name) == 0 && e.size == size && e.digit == c) unread = true;
                        if (!unread) expected += c;
                    }
                    const LineMisread* m = digits_only ? nullptr : find_line_misread(font.name, size, i);
                    if (m == nullptr) {
                        EXPECT_EQ(without_blanks(read[i]), expected) << "read: " << read[i];
                    } else {
                        EXPECT_NE(without_blanks(read[i]), expected) << "now read; drop the exception: " << m->reason;
                        EXPECT_EQ(without_blanks(read[i]), m->read) << m->reason;
                    }
                }
            }
        }
    }
}

// Letters on the page are not read as digits in digits-only mode.
TEST(DigitRecogniser, DigitsOnlyModeReadsNoLetters) {
    RenderOptions options;
    options.pixel_size = 40;
    const RenderedPage page = render_text(fonts::liberation_sans, {"nmh 2024 MNH"}, options);
    const std::vector<std::string> outputs = tool_outputs_on(page.page, {"", "-n 1"});
    const std::vector<std::string> plain = split_lines(outputs[0]);
    const std::vector<std::string> digits = split_lines(outputs[1]);
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(digits.size(), 1u);
    EXPECT_EQ(without_blanks(plain[0]), "nmh2024MNH");
    EXPECT_EQ(without_blanks(digits[0]), "2024");
}

}  // namespace
