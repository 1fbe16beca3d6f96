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

namespace {

// The page blurred a little and of lower contrast (ink at two thirds), as a
// light or worn print scans.
GreyPage faint(const GreyPage& page) {
    GreyPage out = blur_page(page, 0.7);
    for (uint8_t& p : out.pixels) p = static_cast<uint8_t>(255 - (255 - p) * 2 / 3);
    return out;
}

// The read word standing for each expected word: the same word met within
// the next few read words (a word read in two or three pieces shifts the
// rest), else the read word at the current place ("" past the end).
std::vector<std::string> aligned_words(const std::vector<std::string>& expected, const std::vector<std::string>& read) {
    std::vector<std::string> out;
    size_t at = 0;
    for (const std::string& word : expected) {
        size_t found = at;
        while (found < read.size() && found < at + 3 && read[found] != word) ++found;
        if (found < read.size() && read[found] == word) at = found;
        out.push_back(at < read.size() ? read[at] : "");
        ++at;
    }
    return out;
}

// Words of arched letters and of the pairs that break apart or run together.
const std::string pairs = "turn modern cloud dead savvy wave write art attic fifty flute offer hunt mint";

// Words still misread, by font, size, condition and word; an entry that reads
// right fails, so that the table only shrinks.
const std::map<std::string, std::string> misread_pairs = {
    {"DejaVuSans 16 clean fifty", "read fitty"},         {"DejaVuSans 16 clean offer", "read otfer"},
    {"DejaVuSans 16 faint savvy", "read %vy"},           {"DejaVuSans 16 faint write", "read wrlte"},
    {"DejaVuSans 16 faint attic", "read attlc"},         {"DejaVuSans 16 faint fifty", "read tltcy"},
    {"DejaVuSans 16 faint flute", "read tlute"},         {"DejaVuSans 16 faint offer", "read otter"},
    {"DejaVuSans 16 faint mint", "read mlnt"},           {"DejaVuSans 20 faint fifty", "read fiRy"},
    {"DejaVuSans 20 faint flute", "read fIute"},         {"DejaVuSans 24 faint fifty", "read fiRy"},
    {"DejaVuSerif 16 clean fifty", "read fi0"},          {"DejaVuSerif 16 clean flute", "read nute"},
    {"DejaVuSerif 16 faint turn", "read tum"},           {"DejaVuSerif 16 faint modern", "read modem"},
    {"DejaVuSerif 16 faint savvy", "read wwy"},          {"DejaVuSerif 16 faint write", "read wj#&*!@"},
    {"DejaVuSerif 16 faint attic", "read am'c"},         {"DejaVuSerif 16 faint fifty", "read #&*!@"},
    {"DejaVuSerif 16 faint flute", "read nu#&*!@"},      {"DejaVuSerif 16 faint offer", "read oRfer"},
    {"DejaVuSerif 16 faint hunt", "read h%t"},           {"DejaVuSerif 20 clean flute", "read nute"},
    {"DejaVuSerif 20 faint write", "read wjte"},         {"DejaVuSerif 20 faint fifty", "read M4"},
    {"DejaVuSerif 20 faint flute", "read nute"},         {"DejaVuSerif 24 clean turn", "read tu%"},
    {"DejaVuSerif 24 clean modern", "read mode%"},       {"DejaVuSerif 24 clean write", "read wrjte"},
    {"DejaVuSerif 24 faint turn", "read tu%"},           {"DejaVuSerif 24 faint modern", "read mode%"},
    {"DejaVuSerif 24 faint fifty", "read fiAy"},         {"DejaVuSerif 24 faint flute", "read nute"},
    {"DejaVuSerif 28 faint fifty", "read 6Ay"},          {"LiberationSans 16 clean savvy", "read sa#&*!@"},
    {"LiberationSans 16 clean fifty", "read #&*!@0"},    {"LiberationSans 16 clean flute", "read tIute"},
    {"LiberationSans 16 clean offer", "read ofhr"},      {"LiberationSans 16 faint turn", "read tum"},
    {"LiberationSans 16 faint modern", "read %em"},      {"LiberationSans 16 faint savvy", "read sawy"},
    {"LiberationSans 16 faint write", "read wnle"},      {"LiberationSans 16 faint art", "read an"},
    {"LiberationSans 16 faint attic", "read a#&*!@c"},   {"LiberationSans 16 faint fifty", "read nt4"},
    {"LiberationSans 16 faint flute", "read nule"},      {"LiberationSans 16 faint offer", "read oQr"},
    {"LiberationSans 16 faint hunt", "read hunl"},       {"LiberationSans 16 faint mint", "read mnl"},
    {"LiberationSans 20 clean savvy", "read sawy"},      {"LiberationSans 20 faint cloud", "read cbud"},
    {"LiberationSans 20 faint savvy", "read sawy"},      {"LiberationSans 20 faint write", "read wrile"},
    {"LiberationSans 20 faint art", "read al"},          {"LiberationSans 20 faint attic", "read atti"},
    {"LiberationSans 20 faint fifty", "read fif4"},      {"LiberationSans 24 clean savvy", "read sawy"},
    {"LiberationSans 24 faint savvy", "read sawy"},      {"LiberationSans 24 faint attic", "read anic"},
    {"LiberationSans 28 clean savvy", "read sa#&*!@"},   {"LiberationSans 28 faint savvy", "read sa#&*!@"},
    {"LiberationSans 28 faint art", "read an"},          {"LiberationSans 28 faint fifty", "read fif4"},
    {"LiberationSerif 16 clean turn", "read #&*!@"},     {"LiberationSerif 16 clean modern", "read modem"},
    {"LiberationSerif 16 clean cloud", "read rloud"},    {"LiberationSerif 16 clean savvy", "read %wy"},
    {"LiberationSerif 16 clean write", "read wTite"},    {"LiberationSerif 16 clean art", "read #&*!@"},
    {"LiberationSerif 16 clean attic", "read a#&*!@'r"}, {"LiberationSerif 16 clean fifty", "read hM"},
    {"LiberationSerif 16 clean flute", "read nute"},     {"LiberationSerif 16 clean offer", "read offeT"},
    {"LiberationSerif 16 clean mint", "read mjt"},       {"LiberationSerif 16 faint turn", "read nun"},
    {"LiberationSerif 16 faint modern", "read #&*!@"},   {"LiberationSerif 16 faint cloud", "read #&*!@"},
    {"LiberationSerif 16 faint dead", "read *d"},        {"LiberationSerif 16 faint savvy", "read wry"},
    {"LiberationSerif 16 faint write", "read Mk"},       {"LiberationSerif 16 faint art", "read an"},
    {"LiberationSerif 16 faint attic", "read a&"},       {"LiberationSerif 16 faint fifty", "read q"},
    {"LiberationSerif 16 faint flute", "read Mk"},       {"LiberationSerif 16 faint offer", "read oHn"},
    {"LiberationSerif 16 faint hunt", "read b*t"},       {"LiberationSerif 16 faint mint", "read mlnt"},
    {"LiberationSerif 20 clean turn", "read tum"},       {"LiberationSerif 20 clean modern", "read modem"},
    {"LiberationSerif 20 clean savvy", "read sawy"},     {"LiberationSerif 20 clean art", "read arc"},
    {"LiberationSerif 20 clean flute", "read nute"},     {"LiberationSerif 20 faint turn", "read twn"},
    {"LiberationSerif 20 faint modern", "read modem"},   {"LiberationSerif 20 faint savvy", "read sa#&*!@"},
    {"LiberationSerif 20 faint write", "read %ite"},     {"LiberationSerif 20 faint fifty", "read fihy"},
    {"LiberationSerif 20 faint flute", "read nute"},     {"LiberationSerif 24 clean fifty", "read fihy"},
    {"LiberationSerif 24 faint turn", "read t%"},        {"LiberationSerif 24 faint modern", "read modem"},
    {"LiberationSerif 24 faint savvy", "read %v#&*!@"},  {"LiberationSerif 24 faint fifty", "read fihy"},
    {"LiberationSerif 24 faint flute", "read nute"},     {"LiberationSerif 28 clean turn", "read hIrn"},
    {"LiberationSerif 28 clean flute", "read fLLIte"},   {"LiberationSerif 28 faint turn", "read tum"},
    {"LiberationSerif 28 faint modern", "read modem"},   {"LiberationSerif 28 faint savvy", "read sa#&*!@"},
    {"LiberationSerif 28 faint art", "read an"},         {"LiberationMono 16 faint write", "read wrlte"},
    {"LiberationMono 16 faint attic", "read attlc"},     {"LiberationMono 16 faint fifty", "read flfty"},
    {"LiberationMono 16 faint mint", "read mlnt"},
};

}  // namespace

// The five fonts at 16 to 28 px, clean and faint: every word reads as
// printed, but for the words still known to misread.
TEST(WordSegments, PairsThatBreakOrTouchReadAsPrinted) {
    const std::vector<std::string> expected = words_of(pairs);
    std::string unknown_misreads;
    for (const TestFont& font : test_fonts) {
        for (const int size : {16, 20, 24, 28}) {
            RenderOptions o;
            o.pixel_size = size;
            const GreyPage clean = render_text(font.path, {pairs}, o).page;
            for (const bool is_faint : {false, true}) {
                const std::string text = run_engine_on(is_faint ? faint(clean) : clean).text;
                const std::vector<std::string> read = aligned_words(expected, words_of(text));
                for (size_t i = 0; i < expected.size(); ++i) {
                    const std::string key = std::string(font.name) + " " + std::to_string(size) +
                                            (is_faint ? " faint " : " clean ") + expected[i];
                    const bool known = misread_pairs.count(key) != 0;
                    if (known) {
                        EXPECT_NE(read[i], expected[i]) << key << " now reads right; drop the exception";
                    } else if (read[i] != expected[i]) {
                        unknown_misreads += "    {\"" + key + "\", \"read " + read[i] + "\"},\n";
                    }
                }
            }
        }
    }
    EXPECT_TRUE(unknown_misreads.empty()) << "misread:\n" << unknown_misreads;
}
