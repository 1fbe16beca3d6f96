// Word spaces through the whole engine: numbers keep their digits together
// and letter-spaced words stay whole, in every test face and size, so that
// blanks add no errors to what the letters already have.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/options.h"
#include "inkread.h"
#include "test_support.h"
#include "texts.h"

namespace {

// The text's lines trimmed, runs of blanks as one, empty lines dropped.
std::string collapsed(const std::string& text) {
    std::string out, line;
    auto end_line = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) out += line + "\n";
        line.clear();
    };
    for (const char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            end_line();
        } else if (c != ' ' || (!line.empty() && line.back() != ' ')) {
            line += c;
        }
    }
    end_line();
    return out;
}

std::string without_blanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// The edits that blanks add to a reading: those of the texts as read less
// those left once every blank is taken out of both.
int blank_edits(const std::vector<std::string>& lines, const std::string& read) {
    std::string expected;
    for (const std::string& l : lines) expected += l + "\n";
    const std::string e = collapsed(expected), r = collapsed(read);
    return static_cast<int>(edit_distance(e, r)) - static_cast<int>(edit_distance(without_blanks(e), without_blanks(r)));
}

std::string read_rendered(const char* font, const std::vector<std::string>& lines, int size, double tracking,
                          std::vector<std::string> options = {}) {
    RenderOptions o;
    o.pixel_size = size;
    o.tracking = tracking;
    const EngineResult r = run_engine_on(render_text(font, lines, o).page, std::move(options));
    EXPECT_EQ(r.status, INKREAD_OK) << r.text;
    return r.text;
}

struct Known {
    int blank_edits;
    const char* reason;
};

// Pages whose blanks are still wrong, each with its reason; an entry that
// reads right fails, so that the table only shrinks.
void check_known(std::map<std::string, Known>& known, const std::string& page, int edits, const std::string& read) {
    const auto k = known.find(page);
    if (k == known.end()) {
        EXPECT_EQ(edits, 0) << page << ":\n" << read;
        return;
    }
    EXPECT_LE(edits, k->second.blank_edits) << page << " (" << k->second.reason << "):\n" << read;
    EXPECT_NE(edits, 0) << page << " now reads its blanks right; drop the exception";
}

}  // namespace

// Dates, times, prices and reference numbers at 20 to 60 px (50 px is 12 pt
// at 300 dpi): a narrow 1 in its wide cell, a colon or comma between digits,
// open no word.
TEST(WordSpacesPage, NumbersKeepTheirDigitsTogether) {
    std::map<std::string, Known> known = {
        {"DejaVuSerif 20", {1, "the hook of f in \"of 2021\" reaches over the gap at this size"}},
    };
    for (const TestFont& font : test_fonts) {
        for (const int size : {20, 30, 44, 50, 60}) {
            const std::string page = std::string(font.name) + " " + std::to_string(size);
            const std::string read = read_rendered(font.path, texts::numbers(), size, 0);
            check_known(known, page, blank_edits(texts::numbers(), read), read);
        }
    }
}

// Prose set with a tenth and a quarter of an em between its letters keeps
// its words; the page's one estimate (mode bit 0x400) is still there for a
// caller that asks for it, and breaks such words apart.
TEST(WordSpacesPage, LetterSpacedWordsStayWhole) {
    std::map<std::string, Known> known = {
        {"DejaVuSans 24 0.10", {6, "the gaps beside a narrow l or i pass the word threshold at this size"}},
        {"DejaVuSerif 24 0.10", {2, "one gap beside a narrow letter passes the word threshold"}},
    };
    for (const TestFont& font : test_fonts) {
        for (const int size : {24, 40}) {
            for (const double tracking : {0.10, 0.25}) {
                const std::string page =
                    std::string(font.name) + " " + std::to_string(size) + (tracking < 0.2 ? " 0.10" : " 0.25");
                const std::string read = read_rendered(font.path, texts::prose(), size, tracking);
                check_known(known, page, blank_edits(texts::prose(), read), read);
            }
        }
    }
    const std::string page_estimate = read_rendered(fonts::dejavu_sans, texts::prose(), 40, 0.25,
                                                    {"-m", std::to_string(mode_page_spaces)});
    EXPECT_GT(blank_edits(texts::prose(), page_estimate), 20) << page_estimate;
}

// A table in a fixed-pitch face keeps its columns: each gap comes out as
// as many blanks as it holds empty cells, in a line of short words too.
TEST(WordSpacesPage, AFixedPitchTableKeepsItsColumns) {
    const std::vector<std::string> table = {"Item        Qty    Price", "Apples        3     1.20",
                                            "Pears        12    10.05", "Plums       140   112.50",
                                            "A  B   C    D"};
    for (const char* font : {fonts::liberation_mono, fonts::dejavu_mono}) {
        for (const int size : {20, 30, 44, 60}) {
            const std::string read = read_rendered(font, table, size, 0);
            SCOPED_TRACE(std::string(font) + " " + std::to_string(size) + ":\n" + read);
            std::vector<std::string> lines;
            std::string line;
            for (const char c : read) {
                if (c == '\r') continue;
                if (c != '\n') {
                    line += c;
                    continue;
                }
                while (!line.empty() && line.back() == ' ') line.pop_back();
                lines.push_back(line);
                line.clear();
            }
            EXPECT_EQ(lines, table);
        }
    }
}
