// A page of symbol-rich lines (prices, an e-mail address, formulas, French,
// German, Spanish and Danish words) rendered in five fonts at two sizes and
// read by the inkread tool in the UTF8 encoding. The characters that are
// neither ASCII letters nor digits are counted: the read page is aligned with
// the expected one by edit distance (blanks left out), and each such
// character counts as read when the alignment matches it with itself. The
// signs of the bracket, sign and rare recognisers and the letters with marks
// whose base letters are read are checked one by one; the rate over all the
// counted characters (punctuation and letters of other recognisers among
// them) is printed for each font and size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "rendered_glyphs.h"

namespace {

const std::vector<std::string> page_text = {
    "Preis: 12,50 \u20AC + 3 % = 12,88 \u20AC",
    "Total: $19.99 (inkl. 7 % MwSt.)",
    "E-Mail: jean.dupont@exemple.fr",
    "x + y = 2 * z; a / b < c > d",
    "if (a) {b} else [c] \\ d # 5 | e & f",
    "Stra\u00DFe, Gr\u00F6\u00DFe \u00A7 12 & Ma\u00DF",
    "Se\u00F1or N\u00FA\u00F1ez, ma\u00F1ana y a\u00F1os",
    "\u00C7a va, gar\u00E7on ? Tr\u00E8s bien !",
    "\u00C6ble, \u00D8re, s\u00F8ster, \u00E6r\u00F8",
    "R = 47 \u03A9, 50 \u00A2 \u2022 Liste",
};

bool counted(char32_t c) {
    const bool ascii_letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return !ascii_letter && !(c >= '0' && c <= '9') && c != ' ';
}

std::u32string without_blanks(const std::u32string& s) {
    std::u32string out;
    for (char32_t c : s)
        if (c != ' ' && c != '\r' && c != '\n') out += c;
    return out;
}

// For each character of the expected text, whether the edit-distance
// alignment with the read text matches it with the same character.
std::vector<bool> matched(const std::u32string& expected, const std::u32string& read) {
    const size_t n = expected.size(), m = read.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
    for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j)
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (expected[i - 1] == read[j - 1] ? 0 : 1)});
    std::vector<bool> ok(n, false);
    for (size_t i = n, j = m; i > 0;) {
        if (j > 0 && expected[i - 1] == read[j - 1] && d[i][j] == d[i - 1][j - 1]) {
            ok[i - 1] = true;
            --i, --j;
        } else if (j > 0 && d[i][j] == d[i - 1][j - 1] + 1) {
            --i, --j;
        } else if (d[i][j] == d[i - 1][j] + 1) {
            --i;
        } else {
            --j;
        }
    }
    return ok;
}

struct Count {
    int seen = 0, read = 0;
};

// The characters checked one by one.
const std::u32string checked =
    U"<>/\\()[]{}\u00DF+$&?!*@\u00A7\u00E6\u00C6\u00F8\u00D8\u00A2\u20AC\u00E7\u00C7#\u2022|%\u03A9\u00F1";

// Checked characters the engine does not read everywhere on the page, with
// the reason (size 0: both sizes; font "*": every font).
struct Exception {
    const char* font;
    int size;
    char32_t code;
    const char* reason;
};

constexpr const char* open_ampersand = "the upper loop of the & is open (one hole); neither & rule fits";
constexpr const char* marked_zero = "the digit recogniser (place 32) reads it as a marked zero with 100";
constexpr const char* six_arms = "six arms round a vertical bar: neither asterisk form fits (see the glyph tests)";
constexpr const char* n_in_two = "the n renders in two pieces at 24 px, read as strokes under the tilde (see the marks test)";
constexpr const char* two_holes_at = "the ring of the @ closes on the a's stem: more than one hole";

const Exception page_exceptions[] = {
    {"*", 0, U'\u00A2', "the bar is upright: column W/2 crosses 1 or 2 strokes, the cent rule needs 3"},
    {"DejaVuSans", 0, U'&', open_ampersand},
    {"DejaVuSerif", 0, U'&', open_ampersand},
    {"DejaVuSans", 24, U'\u00C6', "AE rule, step 1: row 3H/4 crosses once"},
    {"DejaVuSans", 40, U'\u00D8', marked_zero},
    {"DejaVuSerif", 24, U'\u00D8', marked_zero},
    {"LiberationSans", 24, U'\u00D8', marked_zero},
    {"LiberationSerif", 0, U'\u00D8', marked_zero},
    {"LiberationMono", 24, U'\u00D8', marked_zero},
    {"DejaVuSans", 40, U'*', six_arms},
    {"DejaVuSerif", 40, U'*', six_arms},
    {"LiberationSerif", 40, U'*', six_arms},
    {"DejaVuSans", 40, U'\u03A9', "omega rule, step 4: the left leg stands one pixel farther from the middle"},
    {"DejaVuSerif", 24, U'\u03A9', "omega rule, step 2: the curled feet close two small holes"},
    {"LiberationSerif", 24, U'\u00F1', n_in_two},
    {"LiberationSans", 24, U'/',
     "the slash rule does not read this stroke of 7 x 17 pixels; the l rule gives it 97 (a leaning stroke)"},
    {"LiberationSerif", 0, U'/',
     "the parenthesis tests come before the slash tests and take the thin slash: ) at 24 px, ( at 40 px, 98"},
    {"LiberationSerif", 40, U'\\',
     "the ) test comes before the slash tests and has no margin: the stroke bows by a pixel at row H/2"},
    {"LiberationSans", 24, U'@', two_holes_at},
    {"LiberationMono", 24, U'@', two_holes_at},
    {"LiberationSerif", 24, U'@', "the Q recogniser (place 23) reads the @ as Q with 98"},
    {"LiberationSerif", 24, U'$', "dollar rule: the S's top stroke reaches the top right corner"},
    {"LiberationSerif", 24, U'}', "the brace rule's weight 97 (top run at column W-2 short) is below ) with 98"},
    {"LiberationMono", 24, U'{', "the brace rule's weight 97 (top run at column 1 short) is below ( with 98"},
    {"LiberationSerif", 24, U'\u00E6', "ae rule, step 2: the main diagonal crosses ink twice"},
    {"LiberationSerif", 40, U'\u00E7', "c-cedilla rule, step 5: the cedilla comes within W/4 of the right edge"},
};

const Exception* find_exception(const char* font, int size, char32_t code) {
    for (const Exception& e : page_exceptions)
        if ((std::strcmp(e.font, "*") == 0 || std::strcmp(e.font, font) == 0) && (e.size == 0 || e.size == size) &&
            e.code == code)
            return &e;
    return nullptr;
}

TEST(SignsPage, ReadThroughTheTool) {
    std::u32string expected;
    for (const std::string& line : page_text) expected += without_blanks(utf8_to_u32(line));
    for (const rendered::Font& font : rendered::test_fonts()) {
        for (int size : rendered::test_sizes()) {
            RenderOptions options;
            options.pixel_size = size;
            const RenderedPage page = render_text(font.path, page_text, options);
            const std::string text = tool_output_on(page.page, "-f UTF8");
            const std::vector<bool> ok = matched(expected, without_blanks(utf8_to_u32(text)));
            std::map<char32_t, Count> counts;
            for (size_t i = 0; i < expected.size(); ++i) {
                if (!counted(expected[i])) continue;
                counts[expected[i]].seen += 1;
                counts[expected[i]].read += ok[i] ? 1 : 0;
            }
            std::string unread;
            int seen = 0, read = 0;
            for (const auto& [c, n] : counts) {
                seen += n.seen, read += n.read;
                const std::string shown = u32_to_utf8(std::u32string(1, c));
                if (n.read < n.seen) unread += " " + shown + std::to_string(n.seen - n.read);
                if (checked.find(c) == std::u32string::npos) continue;
                const Exception* e = find_exception(font.name, size, c);
                SCOPED_TRACE(std::string(font.name) + " " + std::to_string(size) + " " + shown + " read " +
                             std::to_string(n.read) + " of " + std::to_string(n.seen) + "; read text:\n" + text);
                if (e == nullptr) {
                    EXPECT_EQ(n.read, n.seen);
                } else {
                    EXPECT_LT(n.read, n.seen) << "now read; drop the exception: " << e->reason;
                }
            }
            std::printf("%-16s %2d  errors %2d of %2d (%4.1f%%), unread:%s\n", font.name, size, seen - read, seen,
                        100.0 * (seen - read) / seen, unread.c_str());
        }
    }
}

}  // namespace
