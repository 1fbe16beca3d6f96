// The recognisers of letters with bowls and curves (e E, B b, D d, r R, g G,
// s S) on rendered glyphs in five fonts at two sizes, through the dispatcher,
// and on rendered glyphs edited into the edge cases of their rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/candidates.h"
#include "edited_glyphs.h"
#include "recognition/dispatcher.h"
#include "recognition/recognisers.h"
#include "rendered_glyphs.h"

namespace {

using rendered::Recogniser;
using rendered::TestGlyph;

const char* const bowl_letters = "e E B b D d R r G g S s";

const std::vector<rendered::Recogniser> bowl_recognisers = {
    {'e', recognise_e}, {'E', recognise_e}, {'B', recognise_b}, {'b', recognise_b},
    {'D', recognise_d}, {'d', recognise_d}, {'R', recognise_r}, {'r', recognise_r},
    {'G', recognise_g}, {'g', recognise_g}, {'S', recognise_s}, {'s', recognise_s},
};

// Rendered letters the rules as written do not read, with the rule, the step
// and the measurement that fails.
const std::vector<rendered::KnownMisread> bowl_exceptions = {
    {"LiberationSerif", 24, 'G',
     "form G, step 4: the staircase walk (3, 1) from the bowl's inner left side climbs the inner contour to the "
     "top terminal, whose serif hangs down at columns 13..14, and leaves the 15 by 16 box on the right at row 0 "
     "instead of at the top; recognise_c adds nothing either (the bar's inner corner in the lower half)"},
};

// Each letter is read as itself by its recogniser, or the reason is known.
TEST(BowlRecognisers, ReadRenderedLettersAsThemselves) {
    rendered::expect_read_as_themselves(bowl_letters, bowl_recognisers, bowl_exceptions);
}

// The whole chain reads them too: no recogniser asked earlier (e and E come
// first, m, S and s, G and g, the round letters and the digits among the
// others) takes one of them.
TEST(BowlRecognisers, ReadRenderedLettersThroughTheDispatcher) {
    rendered::expect_read_through_dispatcher(bowl_letters, U"eEBbDdRrGgSs", bowl_exceptions);
}

// What a recogniser of this file proposes for other letters and digits with
// 95 or more, and why the chain still reads them.
struct Claim {
    const char* font;
    char shown;     // the character rendered
    char proposed;  // what the recogniser proposes
    const char* why;
};

const Claim known_claims[] = {
    {"DejaVuSans", 'b', 'D',
     "form D at 100: the b's stem and bowl fill the box like a D's (one hole over most of the height, square "
     "top right corner of the bowl); the B/b recogniser is asked before D/d and ends the chain with b"},
    {"DejaVuSans", 'f', 'r', "form r: a stem with an arm; the f recogniser, asked second, is not built yet"},
    {"DejaVuSerif", 'f', 'r', "as in DejaVu Sans"},
    {"LiberationSans", 'f', 'r', "as in DejaVu Sans"},
    {"LiberationSerif", 'f', 'r', "as in DejaVu Sans"},
    {"LiberationMono", 'f', 'r', "as in DejaVu Sans"},
    {"DejaVuSerif", 'I', 'r',
     "form r at 96: the top serif reaches right of the stem like an r's arm and the stem stands left of "
     "(W + left_gap - right_gap)/2 < w/2; step 6 rejects a wide serif only when left_gap(h/4) > 3w/8"},
    {"LiberationMono", 'I', 'r', "as in DejaVu Serif"},
};

TEST(BowlRecognisers, ClaimOtherCharactersOnlyAsKnown) {
    const std::string others = "eEBbDdRrGgSsCcOoQqAafItnmhMNH0123456789";
    std::string spaced;
    for (char c : others) spaced += std::string(1, c) + " ";
    for (const rendered::Font& font : rendered::test_fonts()) {
        rendered::Line& line = rendered::line_for(font, 40, spaced);
        for (const Recogniser& r : bowl_recognisers) {
            for (char shown : others) {
                if (static_cast<char32_t>(shown) == r.code) continue;
                std::unique_ptr<TestGlyph> g = rendered::make_glyph(line, shown);
                r.recognise(&g->context);
                bool known = false;
                for (const Claim& c : known_claims)
                    if (std::strcmp(c.font, font.name) == 0 && c.shown == shown && static_cast<char32_t>(c.proposed) == r.code)
                        known = true;
                SCOPED_TRACE(std::string(font.name) + " '" + shown + "' by the " + rendered::shown(r.code) +
                             " recogniser: " + rendered::candidates_text(g->box));
                if (known)
                    EXPECT_GE(candidate_weight(&g->box, r.code), 95) << "no longer proposed; drop the claim";
                else
                    EXPECT_LT(candidate_weight(&g->box, r.code), 95);
            }
        }
    }
}

// ---- Edge cases on edited glyphs (DejaVu Sans at 40 px) ----

rendered::Line& sans40() { return rendered::line_for(rendered::test_fonts()[0], 40, bowl_letters); }

// The first ink run of each row in [from, to] cleared: a cut through the left side.
void cut_left_side(edited::Rows& rows, int from, int to) {
    for (int y = from; y <= to; ++y) {
        std::string& row = rows[static_cast<size_t>(y)];
        size_t x = row.find('#');
        while (x < row.size() && row[x] == '#') row[x++] = '.';
    }
}

// The last ink run of each row in [from, to] cleared: a cut through the right side.
void cut_right_side(edited::Rows& rows, int from, int to) {
    for (int y = from; y <= to; ++y) {
        std::string& row = rows[static_cast<size_t>(y)];
        size_t x = row.rfind('#');
        while (x != std::string::npos && row[x] == '#') row[x--] = '.';
    }
}

struct EdgeCase {
    const char* what;
    char letter;  // rendered, then edited
    uint16_t (*recognise)(GlyphContext*);
    void (*edit)(edited::Rows&);
    int holes;     // the edited glyph's hole count
    char refused;  // the letter it no longer gets
};

const EdgeCase bowl_edge_cases[] = {
    {"a d whose bowl is cut open on the left", 'd', recognise_d,
     [](edited::Rows& r) {
         cut_left_side(r, static_cast<int>(r.size()) * 2 / 3 - 1, static_cast<int>(r.size()) * 2 / 3 + 1);
     },
     0, 'd'},
    {"an E with a hole punched into its stem", 'E', recognise_e, [](edited::Rows& r) { edited::punch_holes(r, 1); }, 1,
     'E'},
    {"a B whose upper bowl is cut open", 'B', recognise_b,
     [](edited::Rows& r) { cut_right_side(r, static_cast<int>(r.size()) / 4 - 1, static_cast<int>(r.size()) / 4 + 1); },
     1, 'B'},
    {"a G with two holes", 'G', recognise_g, [](edited::Rows& r) { edited::punch_holes(r, 2); }, 2, 'G'},
    {"a g with four holes", 'g', recognise_g, [](edited::Rows& r) { edited::punch_holes(r, 3); }, 4, 'g'},
    {"an S with two holes", 'S', recognise_s, [](edited::Rows& r) { edited::punch_holes(r, 2); }, 2, 'S'},
    {"an r turned round (its stem right of the centre)", 'r', recognise_r,
     [](edited::Rows& r) {
         for (std::string& row : r) row = std::string(row.rbegin(), row.rend());
     },
     0, 'r'},
};

TEST(BowlRecognisers, RefuseTheEdgeCasesOfTheirRules) {
    for (const EdgeCase& c : bowl_edge_cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TestGlyph> original = rendered::make_glyph(sans40(), c.letter);
        c.recognise(&original->context);
        ASSERT_EQ(original->box.code, c.letter) << "unedited: " << rendered::candidates_text(original->box);

        edited::Rows rows = edited::rows_of(*original);
        c.edit(rows);
        std::unique_ptr<rendered::Drawn> d = edited::draw(rows, *original);
        ASSERT_EQ(d->glyph.context.hole_count, c.holes);
        c.recognise(&d->glyph.context);
        EXPECT_EQ(candidate_weight(&d->glyph.box, c.refused), 0) << rendered::candidates_text(d->glyph.box);
    }
}

// Each form adds its own letter: a letter read by one form gets nothing from
// the other. e, E and b end the recogniser with their letter when certain;
// the others answer the box's code, here a certain candidate held before.
TEST(BowlRecognisers, EachFormAddsItsOwnLetter) {
    struct Case {
        char letter;
        uint16_t (*recognise)(GlyphContext*);
        char other;     // the other form's letter, not added
        bool returned;  // the recogniser answers its own letter
    };
    const Case cases[] = {
        {'e', recognise_e, 'E', true},  {'E', recognise_e, 'e', true},  {'B', recognise_b, 'b', false},
        {'b', recognise_b, 'B', true},  {'D', recognise_d, 'd', false}, {'d', recognise_d, 'D', false},
        {'r', recognise_r, 'R', false}, {'R', recognise_r, 'r', false}, {'S', recognise_s, 's', false},
        {'s', recognise_s, 'S', false}, {'G', recognise_g, 'g', false}, {'g', recognise_g, 'G', false},
    };
    constexpr int held = '#';
    for (const Case& c : cases) {
        std::unique_ptr<TestGlyph> g = rendered::make_glyph(sans40(), c.letter);
        add_candidate(&g->box, held, 100, nullptr);
        const int result = c.recognise(&g->context);
        SCOPED_TRACE(std::string(1, c.letter) + ": " + rendered::candidates_text(g->box));
        EXPECT_EQ(candidate_weight(&g->box, c.letter), 100);
        EXPECT_EQ(candidate_weight(&g->box, c.other), 0);
        EXPECT_EQ(result, c.returned ? c.letter : held);
    }
}

// A capital whose box does not reach the ascender zone loses weight, and an
// S becomes an s.
TEST(BowlRecognisers, CapitalsNotTallAreWeaker) {
    struct Case {
        char letter, read;
        int weight;
    };
    const Case cases[] = {{'E', 'E', 98}, {'B', 'B', 99}, {'D', 'D', 99},
                          {'R', 'R', 98}, {'G', 'G', 90}, {'S', 's', 100}};
    for (const Case& c : cases) {
        std::unique_ptr<TestGlyph> g = rendered::make_glyph(sans40(), c.letter);
        ASSERT_EQ(g->context.tall, 1);
        g->context.tall = 0;
        for (const Recogniser& r : bowl_recognisers)
            if (r.code == static_cast<char32_t>(c.letter)) r.recognise(&g->context);
        EXPECT_EQ(g->box.code, c.read) << c.letter << ": " << rendered::candidates_text(g->box);
        EXPECT_EQ(candidate_weight(&g->box, c.read), c.weight) << c.letter << ": " << rendered::candidates_text(g->box);
    }
}

}  // namespace

namespace {

// Form r, step 5: a serif r whose stem stands one column in from the left
// (its foot serif) passes the test of the left gap at 5h/8 when that gap
// reaches w/8 (DejaVu Serif at 20 px, 9 x 10 pixels: the gap is 1 = w/8).
TEST(BowlRecognisers, ASmallSerifR) {
    const std::vector<const char*> r = {"###..####", ".####..##", ".###...##", ".##......", ".##......",
                                        ".##......", ".##......", ".##......", ".##......", "#####...."};
    std::unique_ptr<rendered::Drawn> d = rendered::draw_glyph(r, 0, 2, 12, 16);
    recognise_r(&d->glyph.context);
    EXPECT_EQ(d->glyph.box.code, 'r') << rendered::candidates_text(d->glyph.box);
}

// A t of small serif print (Liberation Serif at 22 px): the stem's tip over a
// bar, a foot turning right. The r and c rules leave it; the chain reads t.
TEST(BowlRecognisers, ASmallSerifTIsNoR) {
    const std::vector<const char*> t = {"..#...", "..#...", "######", ".##...", ".##...", ".##...",
                                        ".##...", ".##...", ".##...", ".##...", "..##..", "..####"};
    std::unique_ptr<rendered::Drawn> d = rendered::draw_glyph(t, 0, 3, 13, 17);
    recognise_r(&d->glyph.context);
    EXPECT_NE(d->glyph.box.code, 'r') << rendered::candidates_text(d->glyph.box);
    std::unique_ptr<rendered::Drawn> e = rendered::draw_glyph(t, 0, 3, 13, 17);
    const int read = recognise_glyph(&e->glyph.box, &e->glyph.image, e->glyph.context.threshold, e->glyph.state);
    EXPECT_EQ(read, 't') << rendered::candidates_text(e->glyph.box);
}

}  // namespace
