// Bar codes as a camera or a poor scanner sees them: symbols drawn by zint,
// then turned, blurred, shaded, compressed or seen at a slant by ImageMagick,
// read by the whole engine. Every code is read right or not at all; the few
// that are not read stand in a table of known misses with the reason.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"
#include "zint_images.h"

namespace {

// The codes between the markers of an engine text; a row of bars that read
// as nothing (no text at all) is no code.
std::vector<std::string> codes_in(const std::string& text) {
    std::vector<std::string> codes;
    const std::string start = "[BARCODESTART", end = "[BARCODEEND";
    for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at)) {
        const size_t from = at + start.size();
        const size_t to = text.find(end, from);
        if (to == std::string::npos) break;
        if (to > from) codes.push_back(text.substr(from, to - from));
        at = to;
    }
    return codes;
}

// The symbol drawn by zint with a 3-pixel module and a white margin, put
// through ImageMagick with `effect`, written as JPEG of that quality first
// when `jpeg_quality` is not 0, and read back as a grey page.
GreyPage photo(const TempDir& dir, const ZintSymbol& symbol, const std::vector<std::string>& effect, int jpeg_quality) {
    static int serial = 0;
    const std::string base = dir.path + "/photo" + std::to_string(++serial);
    std::vector<std::string> args = {"zint", "-b", symbol.symbology, "--notext", "--scale=1.5", "-o", base + ".png",
                                     "-d", symbol.data};
    if (!run_program(args)) throw std::runtime_error("zint failed for " + symbol.data);
    std::vector<std::string> convert = {"convert", base + ".png", "-bordercolor", "white", "-border", "40",
                                        "-background", "white", "-virtual-pixel", "white"};
    convert.insert(convert.end(), effect.begin(), effect.end());
    convert.insert(convert.end(), {"-colorspace", "Gray", "-depth", "8"});
    if (jpeg_quality > 0) {
        convert.insert(convert.end(), {"-quality", std::to_string(jpeg_quality), base + ".jpg"});
        if (!run_program(convert)) throw std::runtime_error("convert failed");
        convert = {"convert", base + ".jpg", "-colorspace", "Gray", "-depth", "8"};
    }
    convert.push_back(base + ".pgm");
    if (!run_program(convert)) throw std::runtime_error("convert failed");
    return read_pgm_file(base + ".pgm");
}

struct Effect {
    const char* what;
    std::vector<std::string> args;
    int jpeg_quality = 0;
};

struct Symbol {
    const char* what;
    ZintSymbol symbol;
    std::string text;
};

// Codes that are not read (never read wrong), with the reason.
struct KnownMiss {
    const char* symbol;
    const char* effect;
    const char* reason;
};
// (A code turned so far that no row or column crosses all its bars is not
// read: Code 128 "Inkread-42", 450 pixels long and 75 high, at 20 degrees.)
const std::vector<KnownMiss> known_misses = {};

TEST(Photos, EveryCodeIsReadRightOrNotAtAll) {
    const std::string perspective =
        "0,0 0,0  %[fx:w],0 %[fx:w*0.93],%[fx:h*0.12]  0,%[fx:h] 0,%[fx:h]  %[fx:w],%[fx:h] %[fx:w*0.93],%[fx:h*0.88]";
    const Effect effects[] = {
        {"level", {}},
        {"turned 3 degrees", {"-rotate", "3"}},
        {"turned 8 degrees", {"-rotate", "8"}},
        {"turned -8 degrees", {"-rotate", "-8"}},
        {"upright", {"-rotate", "90"}},
        {"upright the other way", {"-rotate", "270"}},
        {"upside down", {"-rotate", "180"}},
        {"blurred", {"-blur", "0x1.2"}},
        {"blurred hard", {"-blur", "0x1.6"}},
        {"turned 20 degrees", {"-rotate", "20"}},
        {"on a gradient", {"-fx", "u*(1-0.6*i/w)"}},
        {"grey on grey", {"+level", "35%,75%"}},
        {"JPEG at quality 20", {}, 20},
        {"at a slant", {"-distort", "Perspective", perspective}},
        {"turned 5 degrees, blurred, JPEG", {"-rotate", "5", "-blur", "0x0.8"}, 40},
    };
    const Symbol symbols[] = {
        {"EAN-13", {"EANX", "978020137962"}, "9780201379624"},
        {"EAN-8", {"EANX", "9638507"}, "96385074"},
        {"Code 128", {"CODE128", "Inkread-42"}, "Inkread-42"},
        {"Code 39", {"CODE39", "PHOTO-39"}, "*PHOTO-39*"},
    };
    std::set<std::pair<std::string, std::string>> expected_misses;
    for (const KnownMiss& k : known_misses) expected_misses.insert({k.symbol, k.effect});
    TempDir dir;
    int read = 0, total = 0;
    // Each effect on two of the four symbologies in turn, so that every pair
    // of EAN or Code 128 with Code 39 or the other EAN meets (and the
    // sanitizer build stays quick).
    constexpr size_t symbol_count = std::size(symbols);
    for (size_t i = 0; i < std::size(effects); ++i) {
        const Effect& e = effects[i];
        for (size_t k : {i % symbol_count, (i + 2) % symbol_count}) {
            const Symbol& s = symbols[k];
            SCOPED_TRACE(std::string(s.what) + ", " + e.what);
            // Box recognition off (mode 256): the bar codes are read all the same, and fast.
            const EngineResult r = run_engine_on(photo(dir, s.symbol, e.args, e.jpeg_quality), {"-m", "256"});
            ASSERT_EQ(r.status, INKREAD_OK);
            const std::vector<std::string> codes = codes_in(r.text);
            for (const std::string& c : codes) EXPECT_EQ(c, s.text) << "a wrong code";
            const bool right = codes.size() == 1 && codes[0] == s.text;
            const bool known = expected_misses.count({s.what, e.what}) > 0;
            EXPECT_TRUE(right || known) << "not read: " << r.text;
            EXPECT_FALSE(right && known) << "now read; drop the exception";
            ++total;
            read += right;
        }
    }
    std::printf("synthetic photos: %d of %d read\n", read, total);
}

}  // namespace
