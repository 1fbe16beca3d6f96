// Punctuation through the whole engine: marks that arrive in pieces (the two
// dots of a colon, the two strokes of a double quote) come out whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "inkread.h"
#include "test_support.h"

namespace {

// The marks of a text in order, everything else left out.
std::string marks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (std::string(".,:;'\"-=").find(c) != std::string::npos) out += c;
    return out;
}

std::string read_rendered(const char* font, int size, const std::string& line) {
    RenderOptions options;
    options.pixel_size = size;
    const EngineResult r = run_engine_on(render_text(font, {line}, options).page);
    EXPECT_EQ(r.status, INKREAD_OK);
    return r.text;
}

TEST(PunctuationPage, MarksInPiecesComeOutWhole) {
    const std::string line = "12: 34; \"56\" 78, 90. 1-2 '3' 4=5";
    for (const char* font : {fonts::dejavu_sans, fonts::dejavu_serif, fonts::liberation_sans, fonts::liberation_serif,
                             fonts::liberation_mono}) {
        for (int size : {24, 40}) {
            const std::string text = read_rendered(font, size, line);
            SCOPED_TRACE(std::string(font) + " " + std::to_string(size) + ": " + text);
            EXPECT_EQ(marks(text), marks(line));
        }
    }
}

}  // namespace
