// Accuracy of the engine on rendered text: renders a page of known text in
// each test font and size, runs the engine on it (engine_run on a temporary
// PGM), and prints the character error rate per font and size and a list of
// confusions (expected -> read, count).
//
// The text is made of the characters asked for (--chars): lines of numbers
// from the digits among them and lines of words from the other characters,
// drawn with a fixed seed so that runs compare. Blanks are left out of the
// comparison (word spacing is measured elsewhere): the expected and the read
// page are each taken as one sequence of non-blank characters and aligned by
// edit distance; the CER is the edit distance over the expected length. An
// unrecognised character (the engine's marker) reads as '?'.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "inkread.h"
#include "render.h"

namespace {

// The characters the recognisers built so far cover.
constexpr const char* default_chars = "0123456789lijIJnmhMNH";
constexpr const char* unknown_marker = "#&*!@";
constexpr char unknown_shown = '?';
constexpr int default_lines = 8;       // text lines per page
constexpr int words_per_line = 6;      // words (or numbers) per line
constexpr unsigned default_seed = 7;   // fixed, so that runs are comparable

struct Font {
    const char* name;
    const char* path;
};

const Font test_fonts[] = {
    {"DejaVuSans", fonts::dejavu_sans},         {"DejaVuSerif", fonts::dejavu_serif},
    {"LiberationSans", fonts::liberation_sans}, {"LiberationSerif", fonts::liberation_serif},
    {"LiberationMono", fonts::liberation_mono},
};

struct Options {
    std::string chars = default_chars;
    std::vector<int> sizes = {24, 40};
    int lines = default_lines;
    unsigned seed = default_seed;
    std::string font;  // only this font when set
    bool show = false;  // print the expected and the read text
};

// A small deterministic generator (the same sequence on every platform).
struct Random {
    unsigned state;
    unsigned next() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    }
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<unsigned>(n)); }
};

// Lines of known text: numbers from the digits, words from the other characters.
std::vector<std::string> make_text(const Options& o) {
    std::string digits, letters;
    for (char c : o.chars) (c >= '0' && c <= '9' ? digits : letters) += c;
    Random random{o.seed};
    std::vector<std::string> lines;
    for (int i = 0; i < o.lines; ++i) {
        const bool number_line = !digits.empty() && (letters.empty() || i % 2 == 1);
        const std::string& pool = number_line ? digits : letters;
        std::string line;
        for (int k = 0; k < words_per_line; ++k) {
            if (!line.empty()) line += ' ';
            const int length = 2 + random.below(5);
            for (int n = 0; n < length; ++n) line += pool[random.below(static_cast<int>(pool.size()))];
        }
        lines.push_back(line);
    }
    return lines;
}

// The non-blank characters of a text, the unknown marker as one character.
std::string comparable(const std::string& text) {
    std::string out;
    const std::string marker = unknown_marker;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, marker.size(), marker) == 0) {
            out += unknown_shown;
            i += marker.size();
            continue;
        }
        const char c = text[i++];
        if (c != ' ' && c != '\r' && c != '\n' && c != '\t') out += c;
    }
    return out;
}

// One edit of the alignment: a substitution, a lost expected character (read
// empty) or an extra read character (expected empty).
using Confusion = std::pair<std::string, std::string>;

// Aligns the read sequence to the expected one by edit distance and returns
// the edits (matches left out).
std::vector<Confusion> align(const std::string& expected, const std::string& read) {
    const size_t n = expected.size(), m = read.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
    for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j)
            d[i][j] = std::min({d[i - 1][j - 1] + (expected[i - 1] == read[j - 1] ? 0 : 1), d[i - 1][j] + 1,
                                d[i][j - 1] + 1});
    std::vector<Confusion> edits;
    size_t i = n, j = m;
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && d[i][j] == d[i - 1][j - 1] + (expected[i - 1] == read[j - 1] ? 0 : 1)) {
            if (expected[i - 1] != read[j - 1]) edits.push_back({std::string(1, expected[i - 1]), std::string(1, read[j - 1])});
            --i, --j;
        } else if (i > 0 && d[i][j] == d[i - 1][j] + 1) {
            edits.push_back({std::string(1, expected[i - 1]), ""});
            --i;
        } else {
            edits.push_back({"", std::string(1, read[j - 1])});
            --j;
        }
    }
    return edits;
}

std::string shown(const std::string& s) { return s.empty() ? "(none)" : s; }

bool parse_options(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--chars" && has_value) {
            o.chars = argv[++i];
        } else if (a == "--sizes" && has_value) {
            o.sizes.clear();
            std::string list = argv[++i];
            for (size_t p = 0; p < list.size();) {
                const size_t comma = list.find(',', p);
                const int size = std::atoi(list.substr(p, comma - p).c_str());
                if (size < 6 || size > 200) return false;
                o.sizes.push_back(size);
                p = comma == std::string::npos ? list.size() : comma + 1;
            }
        } else if (a == "--lines" && has_value) {
            o.lines = std::atoi(argv[++i]);
            if (o.lines < 1 || o.lines > 100) return false;
        } else if (a == "--seed" && has_value) {
            o.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--font" && has_value) {
            o.font = argv[++i];
        } else if (a == "--show") {
            o.show = true;
        } else {
            return false;
        }
    }
    o.chars.erase(std::remove(o.chars.begin(), o.chars.end(), ' '), o.chars.end());
    return !o.chars.empty() && !o.sizes.empty();
}

// Runs the engine on the page; the read text, or the failure's reason.
bool read_page(const GreyPage& page, std::string& text) {
    const std::string path = make_temp_file(".pgm");
    write_pgm_file(path, page);
    std::string arg0 = "accuracy", mode = "-m", unknown = "8", file = path;
    char* argv[] = {arg0.data(), mode.data(), unknown.data(), file.data()};
    char* out = nullptr;
    const int status = engine_run(4, argv, &out);
    std::remove(path.c_str());
    text = out != nullptr ? out : "";
    std::free(out);
    return status == INKREAD_OK;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse_options(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: accuracy [--chars CHARS] [--sizes 24,40] [--lines N] [--seed N] [--font NAME] [--show]\n");
        return 2;
    }
    const std::vector<std::string> text = make_text(o);
    std::string expected_text;
    for (const std::string& line : text) expected_text += line + "\n";
    const std::string expected = comparable(expected_text);

    std::map<Confusion, int> all_confusions;
    long all_chars = 0, all_errors = 0;
    std::printf("%-16s %4s %6s %6s %7s  %s\n", "font", "px", "chars", "errors", "CER %", "confusions (expected->read:count)");
    for (const Font& font : test_fonts) {
        if (!o.font.empty() && o.font != font.name) continue;
        for (int size : o.sizes) {
            RenderOptions r;
            r.pixel_size = size;
            const RenderedPage page = render_text(font.path, text, r);
            std::string read_text;
            if (!read_page(page.page, read_text)) {
                std::printf("%-16s %4d  engine failed: %s\n", font.name, size, read_text.c_str());
                continue;
            }
            const std::vector<Confusion> edits = align(expected, comparable(read_text));
            std::map<Confusion, int> confusions;
            for (const Confusion& e : edits) ++confusions[e], ++all_confusions[e];
            std::vector<std::pair<int, Confusion>> sorted;
            for (const auto& [c, n] : confusions) sorted.push_back({-n, c});
            std::sort(sorted.begin(), sorted.end());
            std::string list;
            for (const auto& [n, c] : sorted) list += " " + shown(c.first) + "->" + shown(c.second) + ":" + std::to_string(-n);
            const double cer = expected.empty() ? 0.0 : 100.0 * static_cast<double>(edits.size()) / expected.size();
            std::printf("%-16s %4d %6zu %6zu %7.2f %s\n", font.name, size, expected.size(), edits.size(), cer, list.c_str());
            if (o.show) {
                std::printf("  expected:\n%s  read:\n%s", expected_text.c_str(), read_text.c_str());
            }
            all_chars += static_cast<long>(expected.size());
            all_errors += static_cast<long>(edits.size());
        }
    }
    std::printf("%-16s %4s %6ld %6ld %7.2f\n", "all", "", all_chars, all_errors,
                all_chars == 0 ? 0.0 : 100.0 * static_cast<double>(all_errors) / static_cast<double>(all_chars));

    std::vector<std::pair<int, Confusion>> sorted;
    for (const auto& [c, n] : all_confusions) sorted.push_back({-n, c});
    std::sort(sorted.begin(), sorted.end());
    std::printf("\nconfusions over all fonts and sizes (expected -> read, count):\n");
    for (const auto& [n, c] : sorted) std::printf("  %s -> %s  %d\n", shown(c.first).c_str(), shown(c.second).c_str(), -n);
    return 0;
}
