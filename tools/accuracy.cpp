// Accuracy of the engine on pages of known text: renders pages in the test
// fonts and sizes (clean, and degraded like a poor scan), reads real scanned
// pages with their expected text, runs the engine on each page and prints the
// character error rate (CER) per page, a summary per kind of page, and the
// confusions (expected -> read, count), worst first.
//
// Texts are compared with every run of blanks collapsed to one blank, blank
// lines dropped and each line trimmed; the CER is the edit distance between
// the expected and the read text, in characters, over the expected length.
// The points of it that blanks make are the CER less the edits left once
// every blank is taken out of both texts, over the same length.
// An unrecognised character (the engine's marker) reads as '?'. With --count
// only the edits that touch the given characters are counted, over the number
// of those characters expected; lines are then aligned one by one when the
// page came out with as many lines as expected.
//
// --chars keeps the older glyph test: lines of random words made of the given
// characters, compared without blanks.
//
// The layout pages (--text layout, or single kinds such as columns2) are whole
// pages of columns, pictures, side boxes, drawings, running heads, turned
// pages and tables, read with the layout mode bit (0x200) added to the option
// vector; --mode replaces those bits (0 reads them in the plain order, 4 with
// the block cut). Reading order counts in their CER; the share of expected
// words found in the read text, each word as often as expected, does not.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/options.h"
#include "inkread.h"
#include "layout_pages.h"
#include "render.h"
#include "batch.h"
#include "texts.h"

namespace {

constexpr const char* unknown_marker = "#&*!@";
constexpr char32_t unknown_shown = U'?';
constexpr int word_lines = 8;          // lines of the --chars page
constexpr int words_per_line = 6;      // words (or numbers) per line of the --chars page
constexpr unsigned default_seed = 7;   // fixed, so that runs are comparable
constexpr int shown_confusions = 40;   // lines of the confusion list

// What the command line asks of this tool.
struct ToolOptions {
    std::string chars;                 // --chars: the word-grid page of these characters
    std::vector<std::string> kinds;    // prose, digits, symbols, real, layout or a layout kind
    std::vector<int> sizes;            // empty: each kind's own sizes
    std::vector<std::string> conditions = {"clean", "degraded"};
    std::string font;                  // only this font when set
    std::u32string count;              // count only these characters
    std::string real_dir;              // empty: the first of default_real_dirs that exists
    std::string peer;                  // read the pages with this other program instead
    int jobs = 2;
    bool show = false;                 // print the expected and the read text
    std::string errors_file;           // --errors: every page's edits, one line each, for comparing two runs
    int layout_mode = mode_layout;     // --mode: the mode bits added for the layout pages
};

// Where the real pages lie beside the repository: next to the main checkout,
// or two levels up from a worktree.
const char* const default_real_dirs[] = {"/../shared/samples/real-pages", "/../../shared/samples/real-pages"};

std::string real_pages_dir(const ToolOptions& o) {
    if (!o.real_dir.empty()) return o.real_dir;
    for (const char* d : default_real_dirs) {
        const std::string dir = std::string(INKREAD_SOURCE_DIR) + d;
        if (FILE* f = std::fopen((dir + "/phototest.txt").c_str(), "rb")) {
            std::fclose(f);
            return dir;
        }
    }
    return std::string(INKREAD_SOURCE_DIR) + default_real_dirs[0];
}

// One page to read: rendered (font, size, condition), a layout page or a real file.
struct Page {
    std::string kind, font, condition;
    int size = 0;
    double tracking = 0;               // letter spacing, in ems
    const char* font_path = nullptr;
    bool layout = false;               // a layout page of the kind, made when it is read
    unsigned seed = 0;                 // the layout page's seed
    std::vector<std::string> lines;    // expected text, one string per line
    std::string file;                  // a real page read through the library
    std::string expected_file;         // its expected text
    // Results.
    std::u32string expected, read;
    long words = 0, words_found = 0;   // expected words, and those found in the read text
    bool failed = false;
    std::string failure;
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

// Lines of random words: numbers from the digits, words from the other characters.
std::vector<std::string> word_page(const std::string& chars) {
    std::string digits, letters;
    for (char c : chars) (c >= '0' && c <= '9' ? digits : letters) += c;
    Random random{default_seed};
    std::vector<std::string> lines;
    for (int i = 0; i < word_lines; ++i) {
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

// The text as compared: the marker as '?', lines trimmed, runs of blanks as
// one blank, blank lines dropped, lines joined by '\n'; without blanks at all
// when keep_blanks is false.
std::u32string comparable(const std::u32string& text, bool keep_blanks) {
    const std::u32string marker = utf8_to_u32(unknown_marker);
    std::u32string out, line;
    auto end_line = [&] {
        while (!line.empty() && line.back() == U' ') line.pop_back();
        if (!line.empty()) {
            if (!out.empty()) out += keep_blanks ? U"\n" : U"";
            out += line;
        }
        line.clear();
    };
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, marker.size(), marker) == 0) {
            line += unknown_shown;
            i += marker.size();
            continue;
        }
        const char32_t c = text[i++];
        if (c == U'\n') {
            end_line();
        } else if (c == U' ' || c == U'\t' || c == U'\r') {
            if (keep_blanks && !line.empty() && line.back() != U' ') line += U' ';
        } else {
            line += c;
        }
    }
    end_line();
    return out;
}

// One edit of the alignment: a substitution, a lost expected character (read
// empty) or an extra read character (expected empty). 0 stands for empty.
using Confusion = std::pair<char32_t, char32_t>;

// Aligns the read text to the expected one by edit distance; the edits.
std::vector<Confusion> align(const std::u32string& expected, const std::u32string& read) {
    const size_t n = expected.size(), m = read.size();
    std::vector<int> d((n + 1) * (m + 1));
    auto at = [&](size_t i, size_t j) -> int& { return d[i * (m + 1) + j]; };
    for (size_t i = 0; i <= n; ++i) at(i, 0) = static_cast<int>(i);
    for (size_t j = 0; j <= m; ++j) at(0, j) = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j)
            at(i, j) = std::min({at(i - 1, j - 1) + (expected[i - 1] == read[j - 1] ? 0 : 1), at(i - 1, j) + 1,
                                 at(i, j - 1) + 1});
    std::vector<Confusion> edits;
    size_t i = n, j = m;
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 && at(i, j) == at(i - 1, j - 1) + (expected[i - 1] == read[j - 1] ? 0 : 1)) {
            if (expected[i - 1] != read[j - 1]) edits.push_back({expected[i - 1], read[j - 1]});
            --i, --j;
        } else if (i > 0 && at(i, j) == at(i - 1, j) + 1) {
            edits.push_back({expected[i - 1], 0});
            --i;
        } else {
            edits.push_back({0, read[j - 1]});
            --j;
        }
    }
    return edits;
}

std::vector<std::u32string> split_lines(const std::u32string& s) {
    std::vector<std::u32string> lines(1);
    for (char32_t c : s) {
        if (c == U'\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    return lines;
}

// What one page counts: characters expected and the edits.
struct Score {
    long chars = 0;
    std::vector<Confusion> edits;
    long edits_without_blanks = 0;  // edits once every blank is taken out of both texts
};

std::u32string without_blanks(const std::u32string& text) {
    std::u32string kept;
    for (char32_t c : text)
        if (c != U' ') kept += c;
    return kept;
}

Score score(const std::u32string& expected, const std::u32string& read, const std::u32string& count) {
    Score s;
    if (count.empty()) {
        s.chars = static_cast<long>(expected.size());
        s.edits = align(expected, read);
        s.edits_without_blanks = static_cast<long>(align(without_blanks(expected), without_blanks(read)).size());
        return s;
    }
    auto counted = [&](char32_t c) { return c != 0 && count.find(c) != std::u32string::npos; };
    for (char32_t c : expected) s.chars += counted(c) ? 1 : 0;
    const std::vector<std::u32string> e = split_lines(expected), r = split_lines(read);
    std::vector<Confusion> all;
    if (e.size() == r.size()) {
        for (size_t i = 0; i < e.size(); ++i) {
            const std::vector<Confusion> line = align(e[i], r[i]);
            all.insert(all.end(), line.begin(), line.end());
        }
    } else {
        all = align(expected, read);
    }
    for (const Confusion& c : all)
        if (counted(c.first) || (c.first == 0 && counted(c.second))) s.edits.push_back(c);
    return s;
}

std::string shown(char32_t c) {
    if (c == 0) return "(none)";
    if (c == U' ') return "' '";
    if (c == U'\n') return "'\\n'";
    return u32_to_utf8(std::u32string(1, c));
}

std::vector<int> parse_sizes(const std::string& list) {
    std::vector<int> sizes;
    for (size_t p = 0; p < list.size();) {
        const size_t comma = list.find(',', p);
        const int size = std::atoi(list.substr(p, comma - p).c_str());
        if (size < 6 || size > 200) return {};
        sizes.push_back(size);
        p = comma == std::string::npos ? list.size() : comma + 1;
    }
    return sizes;
}

std::vector<std::string> parse_list(const std::string& list) {
    std::vector<std::string> items;
    for (size_t p = 0; p < list.size();) {
        const size_t comma = list.find(',', p);
        items.push_back(list.substr(p, comma - p));
        p = comma == std::string::npos ? list.size() : comma + 1;
    }
    return items;
}

bool is_layout_kind(const std::string& kind) {
    return std::find(std::begin(layout_kinds), std::end(layout_kinds), kind) != std::end(layout_kinds);
}

bool parse_options(int argc, char** argv, ToolOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--chars" && has_value) {
            o.chars = argv[++i];
            o.chars.erase(std::remove(o.chars.begin(), o.chars.end(), ' '), o.chars.end());
        } else if (a == "--text" && has_value) {
            o.kinds = parse_list(argv[++i]);
        } else if (a == "--sizes" && has_value) {
            o.sizes = parse_sizes(argv[++i]);
            if (o.sizes.empty()) return false;
        } else if (a == "--conditions" && has_value) {
            o.conditions = parse_list(argv[++i]);
        } else if (a == "--font" && has_value) {
            o.font = argv[++i];
        } else if (a == "--count" && has_value) {
            o.count = utf8_to_u32(argv[++i]);
        } else if (a == "--real" && has_value) {
            o.real_dir = argv[++i];
        } else if (a == "--peer" && has_value) {
            o.peer = argv[++i];
            if (o.peer != "ocrad" && o.peer != "tesseract") return false;
        } else if (a == "--jobs" && has_value) {
            o.jobs = std::clamp(std::atoi(argv[++i]), 1, 64);
        } else if (a == "--errors" && has_value) {
            o.errors_file = argv[++i];
        } else if (a == "--mode" && has_value) {
            char* end = nullptr;
            const long bits = std::strtol(argv[++i], &end, 0);
            if (end == argv[i] || *end != '\0' || bits < 0 || bits > 0xFFFF) return false;
            o.layout_mode = static_cast<int>(bits);
        } else if (a == "--show") {
            o.show = true;
        } else {
            return false;
        }
    }
    if (o.chars.empty() && o.kinds.empty())
        o.kinds = {"prose", "prose2", "small", "digits", "digits2", "numbers", "spaced", "symbols", "real", "layout"};
    for (const std::string& k : o.kinds)
        if (k != "prose" && k != "prose2" && k != "small" && k != "digits" && k != "digits2" && k != "numbers" && k != "spaced" &&
            k != "symbols" && k != "real" && k != "layout" && !is_layout_kind(k))
            return false;
    for (const std::string& c : o.conditions)
        if (c != "clean" && c != "degraded" && c != "bilevel") return false;
    return true;
}

// The pages of a run, in the order they are reported.
std::vector<Page> plan(const ToolOptions& o) {
    std::vector<Page> pages;
    auto rendered = [&](const std::string& kind, const std::vector<std::string>& lines, std::vector<int> sizes,
                        const std::vector<std::string>& conditions, double tracking = 0) {
        if (!o.sizes.empty()) sizes = o.sizes;
        for (const std::string& condition : conditions)
            for (const TestFont& font : test_fonts) {
                if (!o.font.empty() && o.font != font.name) continue;
                for (int size : sizes) {
                    Page p;
                    p.kind = kind, p.font = font.name, p.font_path = font.path, p.size = size, p.condition = condition;
                    p.lines = lines;
                    p.tracking = tracking;
                    pages.push_back(p);
                }
            }
    };
    if (!o.chars.empty()) rendered("chars", word_page(o.chars), {24, 40}, {"clean"});
    for (const std::string& kind : o.kinds) {
        if (kind == "prose") rendered("prose", texts::prose(), {20, 30, 40, 50}, o.conditions);
        if (kind == "digits") rendered("digits", texts::digits(), {20, 30, 40, 50}, o.conditions);
        if (kind == "prose2") rendered("prose2", texts::prose2(), {20, 30, 40, 50}, o.conditions);
        // Small print, where serif hairlines grow lighter than the threshold.
        if (kind == "small") rendered("small", texts::prose2(), {20, 22, 24, 26, 28}, o.conditions);
        if (kind == "digits2") rendered("digits2", texts::digits2(), {20, 30, 40, 50}, o.conditions);
        if (kind == "symbols") rendered("symbols", texts::symbols(), {24, 40}, {"clean"});
        if (kind == "numbers") rendered("numbers", texts::numbers(), {20, 30, 44, 60}, o.conditions);
        if (kind == "spaced") {
            // Letter-spaced prose: a tenth and a quarter of an em between letters.
            rendered("spaced10", texts::prose(), {24, 40}, o.conditions, 0.10);
            rendered("spaced25", texts::prose(), {24, 40}, o.conditions, 0.25);
        }
        if (kind == "layout" || is_layout_kind(kind)) {
            // Each page's text follows from its font and size (see layout_seed).
            std::vector<int> sizes = o.sizes.empty() ? std::vector<int>{24, 36} : o.sizes;
            for (const char* name : layout_kinds) {
                if (kind != "layout" && kind != name) continue;
                for (const std::string& condition : o.conditions)
                    for (size_t f = 0; f < std::size(test_fonts); ++f) {
                        if (!o.font.empty() && o.font != test_fonts[f].name) continue;
                        for (int size : sizes) {
                            Page p;
                            p.kind = name, p.font = test_fonts[f].name, p.font_path = test_fonts[f].path;
                            p.size = size, p.condition = condition, p.layout = true, p.seed = layout_seed(f, size);
                            pages.push_back(p);
                        }
                    }
            }
        }
        if (kind == "real") {
            // Both scans of the paragraph share its text.
            for (const char* name : {"phototest.tif", "phototest_2.tif"}) {
                Page p;
                p.kind = "real", p.font = name, p.condition = "scan";
                p.file = real_pages_dir(o) + "/" + name;
                p.expected_file = real_pages_dir(o) + "/phototest.txt";
                pages.push_back(p);
            }
        }
    }
    return pages;
}

std::string read_file(const std::string& path, bool& ok) {
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    ok = f != nullptr;
    if (!ok) return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
}

// The text another OCR program reads from the file (run as a whole process,
// for comparison): ocrad, or tesseract with one thread. The file name is one
// this tool made or was given; it is passed quoted.
std::string run_peer(const std::string& peer, const std::string& file) {
    std::string quoted = "'";
    for (char c : file) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const std::string command = peer == "ocrad" ? "ocrad -F utf8 " + quoted + " 2>/dev/null"
                                                : "OMP_THREAD_LIMIT=1 tesseract " + quoted + " - 2>/dev/null";
    std::string text;
    if (FILE* f = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        pclose(f);
    }
    return text;
}

// The words of a compared text (separated by blanks and line ends), and how
// often each occurs.
std::map<std::u32string, long> word_counts(const std::u32string& text) {
    std::map<std::u32string, long> counts;
    std::u32string word;
    for (char32_t c : text + U' ') {
        if (c != U' ' && c != U'\n') {
            word += c;
        } else if (!word.empty()) {
            ++counts[word];
            word.clear();
        }
    }
    return counts;
}

// Counts the page's expected words and those found in the read text: a word
// expected n times and read m times counts min(n, m) times, wherever it stands.
void count_words(Page& p) {
    const std::map<std::u32string, long> expected = word_counts(p.expected), read = word_counts(p.read);
    for (const auto& [word, n] : expected) {
        p.words += n;
        const auto r = read.find(word);
        if (r != read.end()) p.words_found += std::min(n, r->second);
    }
}

// Reads one page: a rendered page through engine_run on a temporary PGM
// (UTF-8 out, unknown characters marked), a real page through OCR.
void read_page(Page& p, const ToolOptions& o) {
    std::string expected_text, read_text;
    if (!p.file.empty()) {
        bool ok = false;
        expected_text = read_file(p.expected_file, ok);
        if (!ok) {
            p.failed = true;
            p.failure = "no " + p.expected_file;
            return;
        }
        std::u32string wide;
        if (!o.peer.empty()) {
            // The peers read anymaps; ImageMagick converts the scan.
            const std::string pnm = make_temp_file(".pgm");
            const std::string command = "convert '" + p.file + "' '" + pnm + "' 2>/dev/null";
            if (std::system(command.c_str()) == 0) read_text = run_peer(o.peer, pnm);
            std::remove(pnm.c_str());
            wide = utf8_to_u32(read_text);
        } else {
            char* out = OCR(p.file.c_str(), -1);
            read_text = out != nullptr ? out : "";
            std::free(out);
            // OCR's text is ISO 8859-1: widen it byte by byte.
            for (unsigned char c : read_text) wide.push_back(c);
        }
        p.expected = comparable(utf8_to_u32(expected_text), true);
        p.read = comparable(wide, true);
        if (read_text.rfind("#ERROR", 0) == 0) p.failed = true, p.failure = read_text;
        return;
    }
    GreyPage page;
    unsigned degrade_seed = static_cast<unsigned>(p.size * 7 + p.font.size());
    if (p.layout) {
        try {
            LayoutPage made = make_layout_page(p.kind, p.font_path, p.size, p.seed);
            page = std::move(made.page);
            p.lines = std::move(made.lines);
        } catch (const std::exception& e) {
            p.failed = true;
            p.failure = e.what();
            return;
        }
        degrade_seed = layout_degrade_seed(p.seed);
    } else {
        RenderOptions r;
        r.pixel_size = p.size;
        r.tracking = p.tracking;
        page = render_text(p.font_path, p.lines, r).page;
    }
    if (p.condition == "degraded") page = degrade_page(page, degrade_seed);
    if (p.condition == "bilevel") page = dither_page(page);
    const std::string path = make_temp_file(".pgm");
    write_pgm_file(path, page);
    for (const std::string& line : p.lines) expected_text += line + "\n";
    const bool blanks = p.kind != "chars";
    p.expected = comparable(utf8_to_u32(expected_text), blanks);
    if (!o.peer.empty()) {
        p.read = comparable(utf8_to_u32(run_peer(o.peer, path)), blanks);
        std::remove(path.c_str());
        count_words(p);
        return;
    }
    const int mode_bits = mode_unknown_marker | (p.layout ? o.layout_mode : 0);
    std::string arg0 = "accuracy", mode = "-m", bits = std::to_string(mode_bits), format = "-f", utf8 = "UTF8",
                file = path;
    char* argv[] = {arg0.data(), mode.data(), bits.data(), format.data(), utf8.data(), file.data()};
    char* out = nullptr;
    const int status = engine_run(6, argv, &out);
    std::remove(path.c_str());
    read_text = out != nullptr ? out : "";
    std::free(out);
    if (status != INKREAD_OK) {
        p.failed = true;
        p.failure = read_text;
        return;
    }
    p.read = comparable(utf8_to_u32(read_text), blanks);
    count_words(p);
}

std::string confusion_list(const std::map<Confusion, int>& confusions, size_t limit, const char* separator) {
    std::vector<std::pair<int, Confusion>> sorted;
    for (const auto& [c, n] : confusions) sorted.push_back({-n, c});
    std::sort(sorted.begin(), sorted.end());
    std::string list;
    for (size_t i = 0; i < sorted.size() && i < limit; ++i) {
        const auto& [n, c] = sorted[i];
        list += separator + shown(c.first) + "->" + shown(c.second) + ":" + std::to_string(-n);
    }
    return list;
}

double rate(long errors, long chars) { return chars == 0 ? 0.0 : 100.0 * static_cast<double>(errors) / chars; }

}  // namespace

int main(int argc, char** argv) {
    ToolOptions o;
    if (!parse_options(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: accuracy [--text prose,prose2,small,digits,digits2,numbers,spaced,symbols,real,layout]\n"
                     "                [--chars CHARS] [--sizes 20,30,40,50] [--conditions clean,degraded,bilevel] [--font NAME]\n"
                     "                [--count CHARS] [--real DIR] [--peer ocrad|tesseract] [--mode BITS] [--jobs N]\n"
                     "                [--show] [--errors FILE]\n"
                     "layout kinds (each also a --text of its own):");
        for (const char* kind : layout_kinds) std::fprintf(stderr, " %s", kind);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<Page> pages = plan(o);

    // Pages are read and scored by o.jobs threads (aligning the thousands of
    // characters of a whole page takes a good part of its time).
    std::vector<Score> scores(pages.size());
    run_in_order<Score>(
        pages.size(), o.jobs,
        [&](size_t i) {
            read_page(pages[i], o);
            return pages[i].failed ? Score{} : score(pages[i].expected, pages[i].read, o.count);
        },
        [&](size_t i, Score& s) { scores[i] = std::move(s); });

    struct Sum {
        long chars = 0, errors = 0, errors_without_blanks = 0;
        long words = 0, words_found = 0;
        bool layout = false;
    };
    std::map<std::string, Sum> sums;         // by kind and condition
    std::map<std::string, Sum> layout_sums;  // the layout pages by condition, and all of them
    std::map<Confusion, int> all_confusions;
    FILE* edits_out = o.errors_file.empty() ? nullptr : std::fopen(o.errors_file.c_str(), "w");
    std::printf("%-15s %-16s %4s %-9s %6s %6s %7s %6s  %s\n", "text", "font", "px", "condition", "chars", "errors",
                "CER %", "blanks", "confusions (expected->read:count); layout pages: words found %");
    for (size_t i = 0; i < pages.size(); ++i) {
        const Page& p = pages[i];
        if (p.failed) {
            std::printf("%-15s %-16s %4d %-9s  failed: %s\n", p.kind.c_str(), p.font.c_str(), p.size, p.condition.c_str(),
                        p.failure.c_str());
            continue;
        }
        const Score& s = scores[i];
        std::map<Confusion, int> confusions;
        for (const Confusion& e : s.edits) ++confusions[e], ++all_confusions[e];
        if (edits_out != nullptr)
            for (const auto& [c, n] : confusions)
                std::fprintf(edits_out, "%s\t%s\t%d\t%s\t%s\t%s\t%d\n", p.kind.c_str(), p.font.c_str(), p.size,
                             p.condition.c_str(), shown(c.first).c_str(), shown(c.second).c_str(), n);
        char found[32] = "";
        if (p.layout) std::snprintf(found, sizeof found, " words %6.2f", rate(p.words_found, p.words));
        const long errors = static_cast<long>(s.edits.size());
        std::printf("%-15s %-16s %4d %-9s %6ld %6ld %7.2f %6.2f%s %s\n", p.kind.c_str(), p.font.c_str(), p.size,
                    p.condition.c_str(), s.chars, errors, rate(errors, s.chars),
                    rate(errors - s.edits_without_blanks, s.chars), found, confusion_list(confusions, 8, " ").c_str());
        if (o.show) std::printf("  expected:\n%s\n  read:\n%s\n", u32_to_utf8(p.expected).c_str(), u32_to_utf8(p.read).c_str());
        for (Sum* sum : {&sums[p.kind + " " + p.condition], p.layout ? &layout_sums["layout " + p.condition] : nullptr,
                         p.layout ? &layout_sums["layout (all)"] : nullptr}) {
            if (sum == nullptr) continue;
            sum->chars += s.chars;
            sum->errors += static_cast<long>(s.edits.size());
            sum->errors_without_blanks += s.edits_without_blanks;
            sum->words += p.words;
            sum->words_found += p.words_found;
            sum->layout = p.layout;
        }
    }
    if (edits_out != nullptr) std::fclose(edits_out);
    std::printf(
        "\nsummary (CER %%, and the points of it that blanks make; layout pages also the share of expected words "
        "found):\n");
    auto print_sum = [](const std::string& name, const Sum& sum) {
        std::printf("  %-26s %7.2f  (%ld of %ld)  blanks %5.2f", name.c_str(), rate(sum.errors, sum.chars), sum.errors,
                    sum.chars, rate(sum.errors - sum.errors_without_blanks, sum.chars));
        if (sum.layout)
            std::printf("  words found %6.2f (%ld of %ld)", rate(sum.words_found, sum.words), sum.words_found,
                        sum.words);
        std::printf("\n");
    };
    Sum all;
    for (const auto& [name, sum] : sums) {
        print_sum(name, sum);
        all.chars += sum.chars;
        all.errors += sum.errors;
        all.errors_without_blanks += sum.errors_without_blanks;
    }
    for (const auto& [name, sum] : layout_sums) print_sum(name, sum);
    print_sum("all", all);
    std::printf("\nconfusions over all pages (expected -> read, count):%s\n",
                confusion_list(all_confusions, shown_confusions, "\n  ").c_str());
    return 0;
}
