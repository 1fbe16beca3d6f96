// The engine's bar-code markers as the host sees them: between brackets, or
// the bar codes alone, one a line.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "interface/gif_frames.h"
#include "interface/interface.h"

namespace {

TEST(Markers, ReplaceAllGoesLeftToRightWithoutOverlap) {
    struct Case {
        const char* text;
        const char* find;
        const char* replacement;
        const char* want;
    };
    const Case cases[] = {
        {"", "#&*!@", " ", ""},
        {"abc", "#&*!@", " ", "abc"},
        {"#&*!@b#&*!@#&*!@", "#&*!@", " ", " b  "},
        {"aaa", "aa", "b", "ba"},
        {"aaaa", "aa", "aab", "aabaab"},  // replacements are not searched again
        {"xyz", "xyz", "", ""},
        {"abc", "", "-", "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(replace_all(c.text, c.find, c.replacement), c.want) << c.text;
}

TEST(Markers, BarCodesBetweenBracketsOrAlone) {
    struct Case {
        std::string engine_text;
        std::string with_brackets;
        std::string barcodes;
    };
    const Case cases[] = {
        {"", "", ""},
        {"no bar code\r\n", "no bar code\r\n", ""},
        {"[BARCODESTART12345[BARCODEEND word\r\n", "[12345] word\r\n", "12345\r\n"},
        {"[BARCODESTART12345[BARCODEEND", "[12345]", "12345\r\n"},
        {"a [BARCODESTARTAB-1[BARCODEEND b\r\n[BARCODESTART978[BARCODEEND\r\n", "a [AB-1] b\r\n[978]\r\n",
         "AB-1\r\n978\r\n"},
        // A start without an end gives nothing, here and after an earlier code.
        {"[BARCODESTART123", "[123", ""},
        {"[BARCODESTART1[BARCODEEND [BARCODESTART2", "[1] [2", "1\r\n"},
        // An end without a start is left as a bracket and not extracted.
        {"x[BARCODEEND y", "x] y", ""},
        {"[BARCODESTART[BARCODEEND", "[]", "\r\n"},
        {"#ERROR: Failed to load image", "#ERROR: Failed to load image", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine_text);
        EXPECT_EQ(markers_to_brackets(c.engine_text), c.with_brackets);
        EXPECT_EQ(extract_barcodes(c.engine_text), c.barcodes);
    }
}

TEST(Markers, HeapTextsAreCopies) {
    char* text = heap_text(std::string_view("ab\0c", 4).substr(0, 2));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "ab");
    std::free(text);
}

// A GIF's blocks, built byte by byte: a picture of w x h and frames at (left, top) of fw x fh.
std::vector<uint8_t> gif(int w, int h, std::vector<std::array<int, 4>> frames, bool global_table = true) {
    std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
    auto u16 = [&](int v) { b.push_back(v & 0xFF), b.push_back((v >> 8) & 0xFF); };
    u16(w), u16(h);
    b.push_back(global_table ? 0x80 : 0x00), b.push_back(0), b.push_back(0);
    if (global_table) b.insert(b.end(), 6, 0);  // two colours
    // A graphic control extension, as animations have.
    b.insert(b.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});
    for (const auto& f : frames) {
        b.push_back(0x2C);
        u16(f[0]), u16(f[1]), u16(f[2]), u16(f[3]);
        b.push_back(0x81);  // a local table of four colours
        b.insert(b.end(), 12, 0);
        b.insert(b.end(), {2, 3, 0x44, 0x01, 0x05, 0});  // code size, one sub-block, end
    }
    b.push_back(0x3B);
    return b;
}

TEST(GifFrames, FramesBeyondThePictureAreFound) {
    struct Case {
        std::vector<uint8_t> bytes;
        GifFrames want;
    };
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G'};
    std::vector<uint8_t> cut = gif(10, 10, {{0, 0, 10, 10}, {5, 5, 6, 5}});
    cut.resize(cut.size() - 30);  // the second frame is cut off
    const Case cases[] = {
        {png, GifFrames::not_gif},
        {{}, GifFrames::not_gif},
        {{'G', 'I', 'F', '8', '9'}, GifFrames::fit},
        {gif(10, 10, {{0, 0, 10, 10}}), GifFrames::fit},
        {gif(10, 10, {{0, 0, 10, 10}, {9, 9, 1, 1}}), GifFrames::fit},
        {gif(10, 10, {{0, 0, 10, 10}}, false), GifFrames::fit},
        {gif(10, 10, {{0, 0, 11, 10}}), GifFrames::outside},
        {gif(10, 10, {{0, 0, 10, 10}, {5, 5, 6, 5}}), GifFrames::outside},
        {gif(10, 10, {{0, 0, 10, 10}, {0, 1, 10, 10}}), GifFrames::outside},
        {gif(10, 10, {{65535, 0, 65535, 1}}), GifFrames::outside},
        {cut, GifFrames::fit},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(check_gif_frames(cases[i].bytes), cases[i].want) << i;
}

}  // namespace
