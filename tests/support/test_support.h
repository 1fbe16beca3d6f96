#pragma once
// Helpers shared by the tests: tiny bitmaps drawn as strings, a page with
// options for steps run by hand, and engine runs on rendered pages.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "core/options.h"
#include "core/page.h"
#include "core/pixels.h"
#include "inkread.h"
#include "render.h"

// A grey page drawn as rows of '#' (ink, grey 0) and '.' (background, 255).
inline GreyPage bitmap(const std::vector<const char*>& rows) {
    std::vector<std::string> lines(rows.begin(), rows.end());
    GreyPage page(lines.empty() ? 0 : static_cast<int>(lines[0].size()), static_cast<int>(lines.size()));
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) page.at(x, y) = lines[y][x] == '#' ? 0 : 255;
    return page;
}
inline GreyPage bitmap(std::initializer_list<const char*> rows) { return bitmap(std::vector<const char*>(rows)); }

// A page with the default options, for steps run by hand. The thread's pixel
// reading is plain (no filter, background 0) while the scope lasts and is
// given back at its end.
struct PageScope {
    Page page;
    Options options;
    PageScope() : saved_(pixel_reading) { pixel_reading = PixelReading{}; }
    ~PageScope() { pixel_reading = saved_; }
    PageScope(const PageScope&) = delete;
    PageScope& operator=(const PageScope&) = delete;
    // The page's ink threshold, which a filtered background reads as too, as in a run.
    void set_threshold(int t) {
        page.threshold = t;
        pixel_reading.background = t;
    }

private:
    PixelReading saved_;
};

// The result of one engine_run call.
struct EngineResult {
    int status = INKREAD_FAILED;
    std::string text;
};

inline EngineResult run_engine(std::vector<std::string> args) {
    args.insert(args.begin(), "inkread");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    char* text = nullptr;
    EngineResult r;
    r.status = engine_run(static_cast<int>(argv.size()), argv.data(), &text);
    if (text != nullptr) r.text = text;
    std::free(text);
    return r;
}

// Writes the page to a unique temporary PGM, runs the engine on it with the
// options, removes the file and returns the result.
inline EngineResult run_engine_on(const GreyPage& page, std::vector<std::string> options = {}) {
    const std::string path = make_temp_file(".pgm");
    write_pgm_file(path, page);
    options.push_back(path);
    EngineResult r = run_engine(options);
    std::remove(path.c_str());
    return r;
}

// Runs a command by the shell, its standard output appended to out; the raw
// status pclose gives, or -1 when it could not be started.
inline int run_reading_output(const std::string& command, std::string* out) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out->append(buffer, n);
    return pclose(pipe);
}

// Standard output of a command run by the shell.
inline std::string command_output(const std::string& command) {
    std::string out;
    run_reading_output(command, &out);
    return out;
}

// The whole content of a file; empty when it cannot be read.
inline std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// What a command did: its exit status, its standard output and its standard error.
struct ToolResult {
    int status = -1;
    std::string out, err;
};

// Runs a command by the shell that sends its standard error to err_file; the
// file is read and removed.
inline ToolResult run_command(const std::string& command, const std::string& err_file) {
    ToolResult r;
    const int raw = run_reading_output(command, &r.out);
    r.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = read_file(err_file);
    std::remove(err_file.c_str());
    return r;
}

#ifdef INKREAD_CLI
// Standard output of the inkread tool run with the arguments.
inline std::string tool_output(const std::string& arguments) {
    return command_output(std::string(INKREAD_CLI) + " " + arguments);
}

// Writes the page to a unique temporary PGM, runs the tool on it once with
// each of the options, removes the file and returns what each run printed.
inline std::vector<std::string> tool_outputs_on(const GreyPage& page, const std::vector<std::string>& options) {
    const std::string path = make_temp_file(".pgm");
    write_pgm_file(path, page);
    std::vector<std::string> outputs;
    for (const std::string& o : options) outputs.push_back(tool_output(o + " '" + path + "'"));
    std::remove(path.c_str());
    return outputs;
}
inline std::string tool_output_on(const GreyPage& page, const std::string& options = "") {
    return tool_outputs_on(page, {options})[0];
}
#endif

// Splits a text into its lines (at "\r\n" or "\n"); a final line end makes no extra line.
inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Two lines of digits that the engine reads right, and the text it reads:
// a page for tests about where a run writes rather than what it reads.
inline constexpr const char* digits_page_text = "12 34 56\r\n90 78\r\n";
inline GreyPage digits_page() {
    RenderOptions options;
    options.pixel_size = 14;
    return render_text(fonts::dejavu_sans, {"12 34 56", "90 78"}, options).page;
}

// Two columns of eight lines each, side by side. The gutter between the ink
// of the two columns is wider than twice the gap between lines and narrower
// than a fifth of the column height: that makes the older block cut (mode
// bit 4) a vertical one, while the plain order reads across both.
inline const std::vector<std::string> left_column = {
    "Many small words",   "stand in this",     "left column of",  "the page and",
    "make short lines",   "that end before",   "the wide gap",    "in the middle",
};
inline const std::vector<std::string> right_column = {
    "The right column",   "holds more lines",  "of plain words",  "that a reader",
    "takes after the",    "first column is",   "done with all",   "of its lines",
};

inline GreyPage two_column_page(const char* font, int size) {
    RenderOptions o;
    o.pixel_size = size;
    o.margin = 20;
    const RenderedPage left = render_text(font, left_column, o);
    const RenderedPage right = render_text(font, right_column, o);
    int left_ink_end = 0, right_ink_start = right.page.width;
    for (const GlyphPlacement& g : left.glyphs) left_ink_end = std::max(left_ink_end, g.right);
    for (const GlyphPlacement& g : right.glyphs) right_ink_start = std::min(right_ink_start, g.left);
    const int gutter = 11 * size / 5;
    const int x = left_ink_end + 1 + gutter - right_ink_start;
    GreyPage page(x + right.page.width, std::max(left.page.height, right.page.height));
    paste(page, left.page, 0, 0);
    paste(page, right.page, x, 0);
    return page;
}

// The edits (insertions, deletions, substitutions) that turn a into b.
inline size_t edit_distance(const std::string& a, const std::string& b) {
    std::vector<size_t> previous(b.size() + 1), current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= b.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] != b[j - 1])});
        std::swap(previous, current);
    }
    return previous[b.size()];
}
