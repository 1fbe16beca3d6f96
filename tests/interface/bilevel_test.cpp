// Scanned pages often come already binarised. A page of prose saved as a
// 1-bit TIFF, Group 4 compressed and uncompressed (made with ImageMagick),
// reads as well through the library as the grey page it was made from.
#include <algorithm>
#include <string>
#include <vector>

#include "interface_fixture.h"
#include "texts.h"

namespace {

// The text with every run of blanks, carriage returns and line ends as one blank.
std::string collapsed(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\r' || c == '\n';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Edits between two texts, over the length of the expected one, in per cent.
double error_rate(const std::string& expected, const std::string& read) {
    std::vector<size_t> row(read.size() + 1);
    for (size_t j = 0; j <= read.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= expected.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= read.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (expected[i - 1] == read[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return 100.0 * static_cast<double>(row[read.size()]) / static_cast<double>(expected.size());
}

// Pages dithered by -monochrome that read worse than their grey page: the
// dither leaves one-pixel jags on the edges of strokes, which the edge
// smoothing of 1-bit boxes removes only from strokes five pixels wide or more.
struct DitherMisread {
    const char* font;
    double extra;  // the error rate may exceed the grey page's by this, in points
    const char* reason;
};
const DitherMisread dither_misreads[] = {
    {fonts::dejavu_sans, 2.0,
     "at 30 px the strokes of DejaVu Sans are 3 pixels wide: a jag on an l is taken for the bar of a t (otd, "
     "untocked), a notch between r and n joins them (moming)"},
    {fonts::liberation_serif, 1.0,
     "at 30 px the dither runs a t into the u after it and the pair is cut as r and u (rurns); the jags of a g's "
     "ear read as the bar of a $ (Hardin$)"},
};

TEST_F(InterfaceTest, BilevelTiffPagesReadAsWellAsGreyOnes) {
    const std::vector<std::string> lines(texts::prose().begin(), texts::prose().begin() + 6);
    std::string expected;
    for (const std::string& l : lines) expected += l + "\n";
    expected = collapsed(expected);
    for (const char* font : {fonts::dejavu_sans, fonts::liberation_serif}) {
        SCOPED_TRACE(font);
        RenderOptions options;
        options.pixel_size = 30;
        save_pgm(render_text(font, lines, options).page, "page.pgm");
        // Thresholded to one bit, as a scanner does, and dithered as -monochrome
        // does, each in Group 4 and uncompressed.
        convert("page.pgm -threshold 50% -monochrome -compress Group4 threshold-group4.tif");
        convert("page.pgm -threshold 50% -monochrome -compress None threshold-plain.tif");
        convert("page.pgm -monochrome -compress Group4 dither-group4.tif");
        convert("page.pgm -monochrome -compress None dither-plain.tif");
        auto read = [&](const char* name) { return collapsed(take(OCR(path(name).c_str(), -1))); };
        const double grey = error_rate(expected, read("page.pgm"));
        EXPECT_LT(grey, 1.0);

        // Both compressions give the same page and the same text.
        EXPECT_EQ(read("threshold-group4.tif"), read("threshold-plain.tif"));
        EXPECT_EQ(read("dither-group4.tif"), read("dither-plain.tif"));

        const std::string thresholded = read("threshold-group4.tif");
        EXPECT_LE(error_rate(expected, thresholded), grey) << thresholded;

        const std::string dithered = read("dither-group4.tif");
        const double rate = error_rate(expected, dithered);
        const DitherMisread* known = nullptr;
        for (const DitherMisread& m : dither_misreads)
            if (std::string(m.font) == font) known = &m;
        if (known == nullptr) {
            EXPECT_LE(rate, grey) << dithered;
        } else {
            EXPECT_GT(rate, grey) << "now read; drop the exception: " << known->reason;
            EXPECT_LE(rate, grey + known->extra) << known->reason << "; read as: " << dithered;
        }
    }
}

}  // namespace
