// Accuracy of the engine on pages of known text: renders pages in the test
// fonts and sizes (clean, and degraded like a poor scan), reads real scanned
// pages with their expected text, runs the engine on each page and prints the
// character error rate (CER) per page, a summary per kind of page, and the
// confusions (expected -> read, count), worst first.
//
// Texts are compared with every run of blanks collapsed to one blank, blank
// lines dropped and each line trimmed; the CER is the edit distance between
// the expected and the read text, in characters, over the expected length.
// An unrecognised character (the engine's marker) reads as '?'. With --count
// only the edits that touch the given characters are counted, over the number
// of those characters expected; lines are then aligned one by one when the
// page came out with as many lines as expected.
//
// --chars keeps the older glyph test: lines of random words made of the given
// characters, compared without blanks.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "inkread.h"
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

struct Options {
    std::string chars;                 // --chars: the word-grid page of these characters
    std::vector<std::string> kinds;    // prose, digits, symbols, real
    std::vector<int> sizes;            // empty: each kind's own sizes
    std::vector<std::string> conditions = {"clean", "degraded"};
    std::string font;                  // only this font when set
    std::u32string count;              // count only these characters
    std::string real_dir;              // empty: the first of default_real_dirs that exists
    std::string peer;                  // read the pages with this other program instead
    int jobs = 2;
    bool show = false;                 // print the expected and the read text
    std::string errors_file;           // --errors: every page's edits, one line each, for comparing two runs
};

// Where the real pages lie beside the repository: next to the main checkout,
// or two levels up from a worktree.
const char* const default_real_dirs[] = {"/../shared/samples/real-pages", "/../../shared/samples/real-pages"};

std::string real_pages_dir(const Options& o) {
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

// One page to read: rendered (font, size, condition) or a real file.
struct Page {
    std::string kind, font, condition;
    int size = 0;
    const char* font_path = nullptr;
    std::vector<std::string> lines;    // expected text, one string per line
    std::string file;                  // a real page read through the library
    std::string expected_file;         // its expected text
    // Results.
    std::u32string expected, read;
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
};

Score score(const std::u32string& expected, const std::u32string& read, const std::u32string& count) {
    Score s;
    if (count.empty()) {
        s.chars = static_cast<long>(expected.size());
        s.edits = align(expected, read);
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

// Degrades a rendered page like a poor scan; the seed varies the details.
GreyPage degrade(const GreyPage& page, unsigned seed) {
    const double skew = (seed % 2 == 0 ? 1 : -1) * (0.4 + 0.1 * (seed % 5));  // 0.4 to 0.8 degrees
    GreyPage p = rotate_page(page, skew);
    p = blur_page(p, 0.6);
    p = lower_contrast(p, 60, 225);
    p = add_noise(p, 14, seed);
    return add_specks(p, 30, seed + 1);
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

bool parse_options(int argc, char** argv, Options& o) {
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
        } else if (a == "--show") {
            o.show = true;
        } else {
            return false;
        }
    }
    if (o.chars.empty() && o.kinds.empty()) o.kinds = {"prose", "prose2", "digits", "digits2", "symbols", "real"};
    for (const std::string& k : o.kinds)
        if (k != "prose" && k != "prose2" && k != "digits" && k != "digits2" && k != "symbols" && k != "real")
            return false;
    for (const std::string& c : o.conditions)
        if (c != "clean" && c != "degraded" && c != "bilevel") return false;
    return true;
}

// The pages of a run, in the order they are reported.
std::vector<Page> plan(const Options& o) {
    std::vector<Page> pages;
    auto rendered = [&](const std::string& kind, const std::vector<std::string>& lines, std::vector<int> sizes,
                        const std::vector<std::string>& conditions) {
        if (!o.sizes.empty()) sizes = o.sizes;
        for (const std::string& condition : conditions)
            for (const TestFont& font : test_fonts) {
                if (!o.font.empty() && o.font != font.name) continue;
                for (int size : sizes) {
                    Page p;
                    p.kind = kind, p.font = font.name, p.font_path = font.path, p.size = size, p.condition = condition;
                    p.lines = lines;
                    pages.push_back(p);
                }
            }
    };
    if (!o.chars.empty()) rendered("chars", word_page(o.chars), {24, 40}, {"clean"});
    for (const std::string& kind : o.kinds) {
        if (kind == "prose") rendered("prose", texts::prose(), {20, 30, 40, 50}, o.conditions);
        if (kind == "digits") rendered("digits", texts::digits(), {20, 30, 40, 50}, o.conditions);
        if (kind == "prose2") rendered("prose2", texts::prose2(), {20, 30, 40, 50}, o.conditions);
        if (kind == "digits2") rendered("digits2", texts::digits2(), {20, 30, 40, 50}, o.conditions);
        if (kind == "symbols") rendered("symbols", texts::symbols(), {24, 40}, {"clean"});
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

// Reads one page: a rendered page through engine_run on a temporary PGM
// (UTF-8 out, unknown characters marked), a real page through OCR.
void read_page(Page& p, const Options& o) {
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
    RenderOptions r;
    r.pixel_size = p.size;
    GreyPage page = render_text(p.font_path, p.lines, r).page;
    if (p.condition == "degraded") page = degrade(page, static_cast<unsigned>(p.size * 7 + p.font.size()));
    if (p.condition == "bilevel") page = dither_page(page);
    const std::string path = make_temp_file(".pgm");
    write_pgm_file(path, page);
    for (const std::string& line : p.lines) expected_text += line + "\n";
    const bool blanks = p.kind != "chars";
    p.expected = comparable(utf8_to_u32(expected_text), blanks);
    if (!o.peer.empty()) {
        p.read = comparable(utf8_to_u32(run_peer(o.peer, path)), blanks);
        std::remove(path.c_str());
        return;
    }
    std::string arg0 = "accuracy", mode = "-m", unknown = "8", format = "-f", utf8 = "UTF8", file = path;
    char* argv[] = {arg0.data(), mode.data(), unknown.data(), format.data(), utf8.data(), file.data()};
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
    Options o;
    if (!parse_options(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: accuracy [--text prose,prose2,digits,digits2,symbols,real] [--chars CHARS] [--sizes 20,30,40,50]\n"
                     "                [--conditions clean,degraded,bilevel] [--font NAME] [--count CHARS] [--real DIR]\n"
                     "                [--peer ocrad|tesseract] [--jobs N] [--show] [--errors FILE]\n");
        return 2;
    }
    std::vector<Page> pages = plan(o);

    // Pages are read by o.jobs threads.
    run_in_order<bool>(
        pages.size(), o.jobs, [&](size_t i) { return read_page(pages[i], o), true; }, [](size_t, bool&) {});

    struct Sum {
        long chars = 0, errors = 0;
    };
    std::map<std::string, Sum> sums;  // by kind and condition
    std::map<Confusion, int> all_confusions;
    FILE* edits_out = o.errors_file.empty() ? nullptr : std::fopen(o.errors_file.c_str(), "w");
    std::printf("%-8s %-16s %4s %-9s %6s %6s %7s  %s\n", "text", "font", "px", "condition", "chars", "errors", "CER %",
                "confusions (expected->read:count)");
    for (const Page& p : pages) {
        if (p.failed) {
            std::printf("%-8s %-16s %4d %-9s  failed: %s\n", p.kind.c_str(), p.font.c_str(), p.size, p.condition.c_str(),
                        p.failure.c_str());
            continue;
        }
        const Score s = score(p.expected, p.read, o.count);
        std::map<Confusion, int> confusions;
        for (const Confusion& e : s.edits) ++confusions[e], ++all_confusions[e];
        if (edits_out != nullptr)
            for (const auto& [c, n] : confusions)
                std::fprintf(edits_out, "%s\t%s\t%d\t%s\t%s\t%s\t%d\n", p.kind.c_str(), p.font.c_str(), p.size,
                             p.condition.c_str(), shown(c.first).c_str(), shown(c.second).c_str(), n);
        std::printf("%-8s %-16s %4d %-9s %6ld %6zu %7.2f %s\n", p.kind.c_str(), p.font.c_str(), p.size,
                    p.condition.c_str(), s.chars, s.edits.size(), rate(static_cast<long>(s.edits.size()), s.chars),
                    confusion_list(confusions, 8, " ").c_str());
        if (o.show) std::printf("  expected:\n%s\n  read:\n%s\n", u32_to_utf8(p.expected).c_str(), u32_to_utf8(p.read).c_str());
        Sum& sum = sums[p.kind + " " + p.condition];
        sum.chars += s.chars;
        sum.errors += static_cast<long>(s.edits.size());
    }
    if (edits_out != nullptr) std::fclose(edits_out);
    std::printf("\nsummary (CER %%):\n");
    long chars = 0, errors = 0;
    for (const auto& [name, sum] : sums) {
        std::printf("  %-18s %7.2f  (%ld of %ld)\n", name.c_str(), rate(sum.errors, sum.chars), sum.errors, sum.chars);
        chars += sum.chars;
        errors += sum.errors;
    }
    std::printf("  %-18s %7.2f  (%ld of %ld)\n", "all", rate(errors, chars), errors, chars);
    std::printf("\nconfusions over all pages (expected -> read, count):%s\n",
                confusion_list(all_confusions, shown_confusions, "\n  ").c_str());
    return 0;
}
