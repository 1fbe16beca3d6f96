// The rereading of unsure words, end to end on rendered text: letters that
// small serif print breaks into stems, or that the repairs cut apart, read
// whole; marks, symbols of several pieces and sure neighbours stay as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "render.h"
#include "test_support.h"

namespace {

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string read_line(const char* font, int size, const std::string& line, std::vector<std::string> options = {}) {
    RenderOptions o;
    o.pixel_size = size;
    const EngineResult r = run_engine_on(render_text(font, {line}, o).page, std::move(options));
    EXPECT_EQ(r.status, INKREAD_OK) << r.text;
    return r.text;
}

// Words of arched letters, whose hairlines are lighter than the threshold at
// these sizes, and an m whose top stroke the glued-stroke repair cuts.
const std::string arched = "commands may combine human minimum number summer union";

}  // namespace

// Every word of arched letters reads whole in the serif fonts at 20 to 28 px,
// but for the words still known to misread (an entry that reads right fails,
// so that the table only shrinks).
TEST(WordSegments, ArchedLettersOfSmallSerifPrintReadWhole) {
    const std::map<std::string, std::string> known = {
        {"LiberationSerif 28 minimum", "the second m reads r and n, each surely"},
    };
    const std::vector<std::string> expected = words_of(arched);
    for (const TestFont& font : test_fonts) {
        const std::string name = font.name;
        if (name != "LiberationSerif" && name != "DejaVuSerif") continue;
        for (const int size : {20, 22, 24, 26, 28}) {
            const std::vector<std::string> read = words_of(read_line(font.path, size, arched));
            ASSERT_EQ(read.size(), expected.size()) << name << " " << size;
            for (size_t i = 0; i < expected.size(); ++i) {
                const std::string key = name + " " + std::to_string(size) + " " + expected[i];
                if (known.count(key) != 0)
                    EXPECT_NE(read[i], expected[i]) << key << " now reads right; drop the exception";
                else
                    EXPECT_EQ(read[i], expected[i]) << key;
            }
        }
    }
}

// Mode bit 0x800 leaves the pieces as the passes read them: the stems of the
// m of Liberation Serif at 22 px read apart again.
TEST(WordSegments, ModeBitKeepsThePiecesOfThePasses) {
    const std::string whole = read_line(fonts::liberation_serif, 22, "may combine");
    const std::string pieces = read_line(fonts::liberation_serif, 22, "may combine", {"-m", "2048"});
    EXPECT_EQ(words_of(whole), (std::vector<std::string>{"may", "combine"}));
    EXPECT_EQ(pieces.find("may"), std::string::npos) << pieces;
    EXPECT_EQ(pieces.find("combine"), std::string::npos) << pieces;
}

// What the rereading must not join: a per cent sign of three pieces stays
// one sign, a period stays beside its digit, an r that touches the y after
// it stays an r, and two digits of a fixed pitch stay two.
TEST(WordSegments, SureNeighboursAndSymbolsStayAsTheyAre) {
    struct Case {
        const char* font;
        int size;
        const char* line;
    };
    const Case cases[] = {
        {fonts::dejavu_sans, 30, "19% of 833.90 is 158.44"},
        {fonts::dejavu_serif, 44, "Invoice 2026-12-13, total 1,250.00 and 12.5%"},
        {fonts::liberation_serif, 30, "every morning the river flows west"},
        {fonts::liberation_mono, 20, "12345 67890 13579 24680"},
    };
    for (const Case& c : cases) {
        const std::string read = read_line(c.font, c.size, c.line);
        EXPECT_EQ(words_of(read), words_of(c.line)) << c.line << "\nread: " << read;
    }
}

// Blurred and of lower contrast, the arched letters still read whole at 24 px.
TEST(WordSegments, BlurredSmallSerifPrintReadsWhole) {
    RenderOptions o;
    o.pixel_size = 24;
    const GreyPage page =
        blur_page(render_text(fonts::liberation_serif, {"commands may combine number summer"}, o).page, 0.6);
    const EngineResult r = run_engine_on(page);
    EXPECT_EQ(words_of(r.text), words_of("commands may combine number summer")) << r.text;
}

// Blur closes the eye of a small e, which then reads as a g: a g whose box
// stays above the descender zone is unsure, and the e read again at a darker
// threshold takes its place.
TEST(WordSegments, BlurClosedEyesReadAgainDarker) {
    const std::string line = "the tree here never ever seemed greener";
    RenderOptions o;
    o.pixel_size = 30;
    for (const unsigned seed : {1u, 2u}) {
        const GreyPage page = degrade_page(render_text(fonts::dejavu_serif, {line}, o).page, seed);
        std::vector<std::string> read = words_of(run_engine_on(page).text);
        for (std::string& w : read) w.erase(std::remove_if(w.begin(), w.end(), ::ispunct), w.end());
        for (const char* word : {"the", "here", "never"})
            EXPECT_NE(std::find(read.begin(), read.end(), word), read.end()) << "seed " << seed << ": " << word;
    }
}
