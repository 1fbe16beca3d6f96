// Bar codes that nobody on this project made: the photographs and scans of
// the shared sample folder (real-barcodes/), each with its expected text,
// read in place through the library's bar-code function. No set may give a
// wrong code, and each must read at least as many as it does now.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "inkread.h"

namespace {

// The shared folder beside the repository; a work tree elsewhere names the
// samples folder in INKREAD_SAMPLES_DIR.
std::string samples_folder() {
    const char* dir = std::getenv("INKREAD_SAMPLES_DIR");
    const std::string root = dir != nullptr && *dir != '\0' ? dir : std::string(INKREAD_SOURCE_DIR) + "/../shared/samples";
    return root + "/real-barcodes";
}

bool exists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The expected texts are UTF-8; the library writes ISO 8859-1.
std::string latin1(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xC0 && c < 0xC4 && i + 1 < utf8.size()) {
            out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The codes of an image, one per line of the library's bar-code text; Code
// 39 without its start and stop asterisks, as the expected texts have it.
std::vector<std::string> codes_of(const std::string& image, bool code39) {
    char* text = OCRBarCodes(image.c_str(), -1);
    std::vector<std::string> codes;
    if (text == nullptr) return codes;
    std::string all = text;
    std::free(text);
    for (size_t at = 0, end; (end = all.find("\r\n", at)) != std::string::npos; at = end + 2) {
        std::string code = all.substr(at, end - at);
        if (code39 && code.size() >= 2 && code.front() == '*' && code.back() == '*') code = code.substr(1, code.size() - 2);
        if (!code.empty()) codes.push_back(code);
    }
    return codes;
}

struct SampleSet {
    const char* folder;
    int images;
    int at_least;  // read right now; the set may only get better
    bool code39;
    // Codes that stand in some images of the set besides the expected one:
    // the photographs of one book show the code of the book below it.
    std::vector<std::string> also_there;
};

TEST(RealBarcodes, EverySetReadsWithoutAWrongCode) {
    const std::string samples = samples_folder();
    if (!exists(samples)) GTEST_SKIP() << "no sample folder at " << samples;
    const SampleSet sets[] = {
        {"code128-1", 7, 7, false, {}},
        {"code39-1", 4, 4, true, {}},
        {"ean8-1", 8, 8, false, {}},
        {"ean13-2", 28, 26, false, {"9784872348880", "1920081045006"}},
    };
    for (const SampleSet& set : sets) {
        const std::string dir = samples + "/" + set.folder;
        int right = 0, images = 0;
        for (int n = 1; n <= 99; ++n) {
            char name[8];
            std::snprintf(name, sizeof name, set.images > 9 ? "%02d" : "%d", n);
            const std::string image = dir + "/" + name + ".png";
            if (!exists(image)) break;
            ++images;
            const std::string expected = latin1(file_text(dir + "/" + name + ".txt"));
            const std::vector<std::string> codes = codes_of(image, set.code39);
            bool found = false;
            for (const std::string& c : codes) {
                found = found || c == expected;
                bool known = c == expected;
                for (const std::string& other : set.also_there) known = known || c == other;
                EXPECT_TRUE(known) << set.folder << "/" << name << ": wrong code " << c;
            }
            right += found;
        }
        EXPECT_EQ(images, set.images) << set.folder;
        EXPECT_GE(right, set.at_least) << set.folder;
        std::printf("%s: %d of %d read\n", set.folder, right, images);
    }
}

}  // namespace
