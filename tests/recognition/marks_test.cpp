// Letters with marks end to end: pages of accented letters, each between
// reference letters on its own line, rendered in five fonts at two sizes and
// read by the inkread tool in the ISO8859_1 and UTF8 encodings. The accent
// test of the box driver finds the mark above the body, a recogniser reads
// the body, and the candidates are composed with the mark; ç and Ç carry
// their mark below and are read whole by the rare recogniser.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rendered_glyphs.h"

namespace {

// The letters with marks on the page, UTF-8.
const char* const letters[] = {
    // The common letters of French, German, Spanish and the Nordic languages.
    "\u00E9", "\u00E8", "\u00EA", "\u00EB", "\u00E0", "\u00E2", "\u00E4", "\u00F6", "\u00FC", "\u00F1",
    "\u00ED", "\u00F3", "\u00FA", "\u00E5", "\u00C5", "\u00C9", "\u00DC", "\u00D6", "\u00E7", "\u00C7",
    // Marks on n, N, i, I, h, H.
    "\u00D1", "\u00EC", "\u00EE", "\u00EF", "\u00CD", "\u00CC", "\u00CE", "\u00CF", "\u0144", "\u0143",
    "\u01F9", "\u01F8", "\u0124", "\u0125",
};

// The Liberation fonts have no glyphs for n and N with a grave.
bool font_has(const rendered::Font& font, const std::string& letter) {
    const bool dejavu = std::strncmp(font.name, "DejaVu", 6) == 0;
    return dejavu || (letter != "\u01F9" && letter != "\u01F8");
}

// Letters the engine misreads on the page, with the reason (size 0: both
// sizes; font "*": every font).
struct PageException {
    const char* font;
    int size;
    const char* letter;
    const char* reason;
};

constexpr const char* mark_beside_i =
    "the mark is wider than the dotless i's stem or lies right of it, so joining (rule 1) leaves it a box of its "
    "own, read as ' or ^ beside the i";
constexpr const char* right_dot_beside_i = "the right dot lies beside the stem and stays a box of its own, read as '";
constexpr const char* mark_beside_I =
    "the mark is wider than the I's stem and stays a box of its own (joining rule 1), read as ' or ^ beside l or I";
constexpr const char* mark_as_dot =
    "first attempt, the box still holding the mark: the i recogniser (place 24) takes the mark above the "
    "capital I for the dot of an i, and i composes with the mark";
constexpr const char* ring_on_apex =
    "the ring touches the A's apex: one component with no empty row under the mark, so the accent test finds no "
    "mark, and no rule reads the joined shape";
constexpr const char* high_ring =
    "the ring rises above the line's top row and is taller than a quarter of the line, so joining (rule 1, case "
    "1) leaves it a box of its own, read as O after the a";
constexpr const char* u_in_two =
    "the u renders in two pieces at 24 px (the thin joint of its bowl and right stem stays lighter than the "
    "threshold): two boxes under the mark";
constexpr const char* n_in_two =
    "the n renders in two pieces at 24 px (the thin joint of its arch and left stem stays lighter than the "
    "threshold): the pieces are read as strokes (i, j, l), the mark taken for a dot or composed with one";

const PageException page_exceptions[] = {
    {"*", 0, "\u00C5", ring_on_apex},
    {"DejaVuSans", 40, "\u00E5", high_ring},
    {"DejaVuSerif", 40, "\u00E5", high_ring},
    {"DejaVuSerif", 24, "\u00E5", "the accent test takes the small ring for two dots: read as a with a diaeresis"},
    {"LiberationSerif", 24, "\u00FA", u_in_two},
    {"LiberationSerif", 24, "\u00FC", u_in_two},
    {"DejaVuSans", 0, "\u00ED", mark_beside_i},
    {"LiberationSans", 0, "\u00ED", mark_beside_i},
    {"DejaVuSans", 0, "\u00EC", mark_beside_i},
    {"LiberationSans", 0, "\u00EC", mark_beside_i},
    {"DejaVuSans", 0, "\u00EE", mark_beside_i},
    {"LiberationSans", 24, "\u00EE", mark_beside_i},
    {"DejaVuSans", 0, "\u00EF", mark_beside_i},
    {"LiberationSans", 0, "\u00EF", mark_beside_i},
    {"LiberationSerif", 40, "\u00EF", right_dot_beside_i},
    {"DejaVuSans", 0, "\u00CD", mark_as_dot},
    {"DejaVuSerif", 0, "\u00CD", mark_as_dot},
    {"LiberationSans", 24, "\u00CD", mark_as_dot},
    {"LiberationSans", 40, "\u00CD", mark_beside_I},
    {"LiberationSerif", 0, "\u00CD", mark_as_dot},
    {"LiberationMono", 0, "\u00CD", mark_as_dot},
    {"DejaVuSans", 0, "\u00CC", mark_as_dot},
    {"DejaVuSerif", 0, "\u00CC", mark_as_dot},
    {"LiberationSans", 24, "\u00CC", mark_as_dot},
    {"LiberationSans", 40, "\u00CC", mark_beside_I},
    {"LiberationSerif", 0, "\u00CC", mark_as_dot},
    {"LiberationMono", 0, "\u00CC", mark_as_dot},
    {"DejaVuSans", 0, "\u00CE", mark_beside_I},
    {"DejaVuSerif", 0, "\u00CE", mark_as_dot},
    {"LiberationSans", 24, "\u00CE", mark_beside_I},
    {"LiberationSans", 40, "\u00CE", mark_as_dot},
    {"LiberationSerif", 0, "\u00CE", mark_as_dot},
    {"LiberationMono", 0, "\u00CE", mark_as_dot},
    {"DejaVuSans", 0, "\u00CF", mark_beside_I},
    {"LiberationSans", 0, "\u00CF", mark_beside_I},
    {"LiberationSerif", 24, "\u00F1", n_in_two},
    {"LiberationSerif", 24, "\u0144", n_in_two},
    {"LiberationSerif", 24, "\u0124",
     "the accent test takes the circumflex, broken at 24 px, for two dots; H has no form with a diaeresis"},
    {"DejaVuSans", 24, "\u00D1",
     "the accent test takes the thin 24 px tilde for two dots; N has no form with a diaeresis"},
    {"DejaVuSerif", 24, "\u00D1", "the accent test does not take the 24 px tilde band for a tilde (here a grave)"},
    {"LiberationSerif", 24, "\u0125",
     "the circumflex touches the h's ascender: no empty row parts them, so the accent test finds no mark and no "
     "recogniser reads the joined shape"},
    {"LiberationSerif", 40, "\u00E7",
     "rare recogniser, c-cedilla rule, step 5: right_gap of row H-H/8-1 is 2 < W/4 = 3"},
};

const PageException* find_exception(const char* font, int size, const std::string& letter) {
    for (const PageException& e : page_exceptions)
        if ((std::strcmp(e.font, "*") == 0 || std::strcmp(e.font, font) == 0) && (e.size == 0 || e.size == size) &&
            letter == e.letter)
            return &e;
    return nullptr;
}

// Each letter on its own line between the reference letters h and n, which
// give the line its ascender and x-height rows.
std::string line_of(const std::string& letter) { return "hn " + letter + " nh"; }

std::string without_blanks(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\r' && c != '\n') out += c;
    return out;
}

// The ISO8859_1 bytes of a UTF-8 text of Latin-1 characters.
std::string latin1(const std::string& utf8) {
    std::string out;
    for (char32_t c : utf8_to_u32(utf8)) out += static_cast<char>(c);
    return out;
}

bool is_latin1(const std::string& utf8) {
    for (char32_t c : utf8_to_u32(utf8))
        if (c > 0xFF) return false;
    return true;
}

TEST(LettersWithMarks, ReadThroughTheToolInBothEncodings) {
    for (const rendered::Font& font : rendered::test_fonts()) {
        for (int size : rendered::test_sizes()) {
            std::vector<std::string> shown;
            std::vector<std::string> page_lines;
            for (const char* l : letters) {
                if (!font_has(font, l)) continue;
                shown.push_back(l);
                page_lines.push_back(line_of(l));
            }
            RenderOptions options;
            options.pixel_size = size;
            const RenderedPage page = render_text(font.path, page_lines, options);
            const std::vector<std::string> outputs = tool_outputs_on(page.page, {"-f UTF8", "-f ISO8859_1"});
            const std::vector<std::string> utf8 = split_lines(outputs[0]);
            const std::vector<std::string> iso = split_lines(outputs[1]);

            SCOPED_TRACE(std::string(font.name) + " " + std::to_string(size));
            ASSERT_EQ(utf8.size(), shown.size());
            ASSERT_EQ(iso.size(), shown.size());
            for (size_t i = 0; i < shown.size(); ++i) {
                const std::string& letter = shown[i];
                const std::string expected = without_blanks(line_of(letter));
                const PageException* e = find_exception(font.name, size, letter);
                const char* reason = e != nullptr ? e->reason : nullptr;
                SCOPED_TRACE(letter + " read as \"" + utf8[i] + "\"");
                const bool read_utf8 = without_blanks(utf8[i]) == expected;
                if (reason == nullptr) {
                    EXPECT_TRUE(read_utf8);
                } else {  // a known misread
                    EXPECT_FALSE(read_utf8) << "now read; drop the exception: " << reason;
                }
                // The same reading in the one-byte encoding, where it has the characters.
                if (is_latin1(utf8[i])) {
                    EXPECT_EQ(without_blanks(iso[i]), latin1(without_blanks(utf8[i])));
                }
            }
        }
    }
}

}  // namespace
