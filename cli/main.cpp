// inkread: reads the text of image files and prints it on standard output.
// A front end over the C++ interface (inkread.hpp): the command line becomes
// the interface's options, every file is read with inkread::read_file (or
// its rectangle with read_file_part), and what only a program at a terminal
// does (standard input, interactive learning, the side streams of a run)
// comes from the front end's settings (interface/front_end.h).
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

#include "batch.h"
#include "formats.h"
#include "inkread.hpp"
#include "interface/front_end.h"

namespace {

constexpr const char* usage =
    "Usage: inkread [options] FILE...\n"
    "Reads the printed text and bar codes of page images and prints the text.\n"
    "\n"
    "FILE is an image in any format the DevIL library reads: PNG, JPEG, TIFF, GIF,\n"
    "BMP, PCX, PNM (P1-P6) and others. Every page of a multi-page file (TIFF pages,\n"
    "GIF frames) is read; the pages of one file are separated by a line \"* * *\".\n"
    "\"-\" reads an anymap (PBM, PGM, PPM) from standard input. With several files\n"
    "the text of each one follows a line \"==> FILE <==\"; they are read by several\n"
    "workers at once and printed in the order given.\n"
    "Bar codes (Code 128, EAN/UPC, Code 39) are printed between \"[\" and \"]\"; a\n"
    "character that could not be read is printed as a blank.\n"
    "\n"
    "Tool options:\n"
    "  --part X,Y,W,H  read only the rectangle of W x H pixels whose top left corner\n"
    "                  is at column X, row Y (0-based) of the first page of each file\n"
    "  --barcodes      print only the bar codes, one per line\n"
    "  --layout auto|plain|blocks\n"
    "                  the order of the text: auto (default) reads the page's\n"
    "                  layout, turned pages set upright, pictures set apart,\n"
    "                  columns and side boxes one after the other; plain reads\n"
    "                  every text line across the whole page, top to bottom;\n"
    "                  blocks is the older block cut (-m 4)\n"
    "  --hocr          print hOCR (XHTML): pages, blocks, paragraphs, lines and\n"
    "                  words with their boxes and confidences, pictures, bar codes\n"
    "  --tsv           print a table of words: page, block, par, line, word, left,\n"
    "                  top, width, height, conf, text (tab-separated, a header line)\n"
    "  -j N            read N files at once (default: the number of cores)\n"
    "  -r DIR          read every image file under the folder DIR\n"
    "  -i FILE         input file (the same as giving FILE)\n"
    "  -o FILE         write the text to FILE;  -e FILE  write messages to FILE\n"
    "  -x FILE         progress lines to FILE (\"-\" for standard output)\n"
    "  -h, --help      show this help;  --version  show the version\n"
    "On a terminal, a batch of files shows its progress on standard error.\n"
    "\n"
    "Engine options, used for every page:\n"
    "  -f FORMAT   output encoding: ISO8859_1 (default), TeX, HTML, XML, SGML, UTF8, ASCII\n"
    "  -l N        grey threshold of ink (0: computed from the page)\n"
    "  -s N        width of a word space in pixels (0: estimated)\n"
    "  -d N        components up to this size are dust (-1: estimated)\n"
    "  -n 1        read digits only\n"
    "  -m BITS     mode bits, OR-ed: 4 older block cut, 8 unknown marker, 16 no\n"
    "              splitting, 32 no context correction, 64 shape groups, 256 no box\n"
    "              recognition, 512 the page's layout (as --layout auto),\n"
    "              2 character database, 130 database learning\n"
    "  -C CHARS    admit only these characters (ranges such as a-z allowed)\n"
    "  -p DIR      character database directory, ending in / (default ./db/); with\n"
    "              -m 130 every box it cannot settle is asked for on standard input\n"
    "  -v BITS     diagnostics; 32 draws the debug image\n"
    "  -c CHARS    characters whose boxes the diagnostics select\n"
    "\n"
    "A file that cannot be read gives one line \"inkread: FILE: reason\" on standard\n"
    "error; the other files are still read and the exit status is 1.\n";

namespace front_end = inkread::front_end;

enum class Output { text, hocr, tsv };

// Mode bits the tool looks at itself: interactive learning asks on standard
// input when both are set.
constexpr int mode_database = 0x002;
constexpr int mode_learn = 0x080;

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

struct Request {
    std::vector<std::string> files;
    inkread::Options options;  // the encoding ISO8859_1 unless -f says otherwise
    front_end::Settings settings;
    bool barcodes_only = false;
    std::optional<inkread::Box> part;
    int workers = 0;  // -j; 0 until given
    Output output = Output::text;
    FILE* progress = nullptr;  // -x: stdout, the file below, or none
    std::unique_ptr<FILE, FileCloser> progress_file;

    Request() { options.encoding = inkread::Encoding::latin1; }
};

// ---- Interactive learning (-m 130) ----
// Answers come from standard input; a person at a terminal is shown which
// box is asked for, a script that feeds answers sees nothing.

void prompt_on_stderr(const inkread::Box& box, front_end::Question question) {
    switch (question) {
        case front_end::Question::label:
            std::fprintf(stderr,
                         "inkread: box at x %d, y %d, %d x %d pixels: what does it show? One character, a code of "
                         "4 to 8 hex digits, a \"text\", or nothing to skip: ",
                         box.x, box.y, box.width, box.height);
            break;
        case front_end::Question::label_again:
            std::fputs("inkread: one character, 4 to 8 hex digits, a \"text\", or nothing to skip: ", stderr);
            break;
        case front_end::Question::keep:
            std::fputs("inkread: keep it? 1 for this run, 2 also in the database, anything else not: ", stderr);
            break;
    }
    std::fflush(stderr);
}

void set_up_learning(Request& request) {
    if ((request.options.mode & (mode_database | mode_learn)) != (mode_database | mode_learn)) return;
    request.settings.answers = stdin;
    request.settings.prompt = isatty(STDIN_FILENO) ? prompt_on_stderr : nullptr;
}

// A decimal int with nothing else around it.
bool parse_int(const std::string& text, int& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

// The number an engine option's value starts with, as the engine reads its
// option vector: leading blanks and a sign, then digits; anything else is 0,
// and values beyond int are clamped.
int engine_number(const char* text) {
    const long v = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

// "X,Y,W,H".
bool parse_rectangle(const std::string& text, inkread::Box& r) {
    int* fields[] = {&r.x, &r.y, &r.width, &r.height};
    size_t from = 0;
    for (size_t i = 0; i < 4; ++i) {
        const size_t comma = i < 3 ? text.find(',', from) : text.size();
        if (comma == std::string::npos) return false;
        if (!parse_int(text.substr(from, comma - from), *fields[i])) return false;
        from = comma + 1;
    }
    return true;
}

// "auto", "plain" or "blocks".
std::optional<inkread::Layout> layout_named(const std::string& name) {
    if (name == "auto") return inkread::Layout::automatic;
    if (name == "plain") return inkread::Layout::plain;
    if (name == "blocks") return inkread::Layout::blocks;
    return std::nullopt;
}

constexpr int max_workers = 256;

// File endings of the image files -r reads.
constexpr std::string_view image_endings[] = {".png", ".jpg", ".jpeg", ".tif", ".tiff", ".gif", ".bmp",
                                              ".pcx", ".pnm", ".pbm", ".pgm", ".ppm"};

bool is_image_name(const std::filesystem::path& path) {
    std::string ending = path.extension().string();
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view e : image_endings)
        if (ending == e) return true;
    return false;
}

// Adds every image file under the folder, its subfolders included, sorted by
// path; links to folders are not followed, so no folder is read twice.
bool add_folder(const std::string& folder, std::vector<std::string>& files, std::string& error) {
    std::error_code e;
    if (!std::filesystem::is_directory(folder, e)) {
        error = "-r needs a folder, got \"" + folder + "\"";
        return false;
    }
    std::vector<std::string> found;
    auto it = std::filesystem::recursive_directory_iterator(folder, std::filesystem::directory_options::skip_permission_denied, e);
    for (; !e && it != std::filesystem::recursive_directory_iterator(); it.increment(e)) {
        if (it->is_regular_file(e) && is_image_name(it->path())) found.push_back(it->path().string());
    }
    if (e) {
        error = "cannot read the folder " + folder + ": " + e.message();
        return false;
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
    return true;
}

int usage_error(const std::string& message) {
    std::fprintf(stderr, "inkread: %s (see inkread --help)\n", message.c_str());
    return 1;
}

// Opens the progress file (truncated, else appended to); "" turns progress off.
bool set_progress_file(Request& request, const char* name) {
    request.progress_file.reset();
    request.progress = nullptr;
    if (name[0] == '\0') return true;
    FILE* f = std::fopen(name, "w");
    if (f == nullptr) f = std::fopen(name, "a");
    if (f == nullptr) return false;
    request.progress_file.reset(f);
    request.progress = f;
    return true;
}

// An engine option with its value into the request; false for a letter that is none.
bool set_engine_option(Request& request, char letter, const char* value) {
    inkread::Options& o = request.options;
    switch (letter) {
        case 'f':
            if (const auto encoding = front_end::encoding_named(value)) o.encoding = *encoding;
            return true;
        case 'l': o.threshold = engine_number(value); return true;
        case 's': o.space_width = engine_number(value); return true;
        case 'd': o.dust_size = engine_number(value); return true;
        case 'n': o.digits_only = engine_number(value) != 0; return true;
        case 'm': o.mode |= engine_number(value); return true;
        case 'v': request.settings.verbose |= engine_number(value); return true;
        case 'c': request.settings.debug_chars = value; return true;
        case 'p': o.database = value; return true;
        case 'C': o.characters = value; return true;
        default: return false;
    }
}

// Fills the request from the command line. Returns -1 to go on, else the exit status.
int parse_command_line(int argc, char** argv, Request& request) {
    if (argc < 2) {
        std::fputs(usage, stdout);
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::puts("inkread " INKREAD_VERSION);
            return 0;
        }
        if (a == "--barcodes") {
            request.barcodes_only = true;
            continue;
        }
        if (a == "--hocr" || a == "--tsv") {
            request.output = a == "--hocr" ? Output::hocr : Output::tsv;
            continue;
        }
        if (a == "-j" || a == "--jobs" || a.rfind("--jobs=", 0) == 0) {
            const std::string value = a.size() > 6 ? a.substr(7) : i + 1 < argc ? argv[++i] : "";
            if (!parse_int(value, request.workers) || request.workers < 1 || request.workers > max_workers)
                return usage_error(a + " needs a number of workers from 1 to " + std::to_string(max_workers));
            continue;
        }
        if (a == "-r" || a == "--recursive") {
            if (i + 1 >= argc) return usage_error("option " + a + " needs a folder");
            std::string error;
            if (!add_folder(argv[++i], request.files, error)) return usage_error(error);
            continue;
        }
        if (a == "--part" || a.rfind("--part=", 0) == 0) {
            std::string value = a.size() > 6 ? a.substr(7) : i + 1 < argc ? argv[++i] : "";
            inkread::Box part;
            if (!parse_rectangle(value, part)) return usage_error("--part needs X,Y,W,H, got \"" + value + "\"");
            request.part = part;
            continue;
        }
        if (a == "--layout" || a.rfind("--layout=", 0) == 0) {
            const std::string value = a.size() > 8 ? a.substr(9) : i + 1 < argc ? argv[++i] : "";
            const std::optional<inkread::Layout> layout = layout_named(value);
            if (!layout) return usage_error("--layout needs auto, plain or blocks, got \"" + value + "\"");
            request.options.layout = *layout;
            continue;
        }
        if (a.size() < 2 || a[0] != '-') {
            request.files.push_back(a);
            continue;
        }
        // Only the option letter counts, as for the engine.
        const char letter = a[1];
        if (letter == 'h') {
            std::fputs(usage, stdout);
            return 0;
        }
        if (letter == '-' || std::strchr("ioexflsdnmvcpC", letter) == nullptr) return usage_error("unknown option " + a);
        if (i + 1 >= argc) return usage_error("option " + a + " needs a value");
        const char* value = argv[++i];
        switch (letter) {
            case 'i': request.files.push_back(value); break;
            case 'o':
                if (std::strcmp(value, "-") != 0 && std::freopen(value, "w", stdout) == nullptr)
                    return usage_error(std::string("cannot write ") + value + ": " + std::strerror(errno));
                break;
            case 'e':
                if (std::strcmp(value, "-") != 0 && std::freopen(value, "w", stderr) == nullptr)
                    return usage_error(std::string("cannot write ") + value + ": " + std::strerror(errno));
                break;
            case 'x':
                if (std::strcmp(value, "-") == 0) {
                    request.progress_file.reset();
                    request.progress = stdout;
                } else if (!set_progress_file(request, value)) {
                    return usage_error(std::string("cannot write progress to ") + value);
                }
                break;
            default: set_engine_option(request, letter, value);
        }
    }
    // Options alone read standard input, as the engine does.
    if (request.files.empty()) request.files.push_back("-");
    return -1;
}

// Every page of one file (or of standard input, "-") as the request asks.
std::vector<inkread::Page> read_pages(const Request& request, const std::string& file, const inkread::Options& options) {
    if (file == "-") {
        if (request.part) throw inkread::Error("-: --part needs an image file");
        return front_end::read_standard_input(options);
    }
    if (request.part) return {inkread::read_file_part(file, *request.part, options)};
    return inkread::read_file(file, options);
}

// A file's results: its pages, or why it could not be read, and what the
// engine wrote on the side while reading it.
struct FileRead {
    std::vector<inkread::Page> pages;
    std::optional<std::string> failure;  // "FILE: reason"
    std::string side_output;
};

// Reads one file on the calling thread. The side output of its runs (the
// "<br />" lines of HTML and XML) is kept with it, so that files read at once
// print their parts in order.
FileRead read_one(const Request& request, const std::string& file) {
    FileRead r;
    char* side = nullptr;
    size_t side_size = 0;
    FILE* side_stream = open_memstream(&side, &side_size);
    front_end::Settings settings = request.settings;
    settings.output = side_stream;
    // Progress for standard output ("-x -") is kept with the file's other
    // output too, so that files read at once print it in their order.
    settings.progress = request.progress == stdout ? side_stream : request.progress;
    settings.progress_in_place = request.progress == stdout;
    inkread::Options options = request.options;
    if (request.output != Output::text) options.encoding = inkread::Encoding::utf8;
    try {
        const front_end::ThreadSettings scope(settings);
        r.pages = read_pages(request, file, options);
    } catch (const inkread::Error& e) {
        r.failure = e.what();
    } catch (const std::bad_alloc&) {
        r.failure = file + ": out of memory";
    }
    if (side_stream != nullptr) {
        std::fclose(side_stream);
        r.side_output.assign(side, side_size);
        std::free(side);
    }
    return r;
}

// The text of a file's pages as the tool prints it: the pages with text,
// joined by a line "* * *", or only their bar codes, one per line.
std::string printed_text(const Request& request, const std::vector<inkread::Page>& pages) {
    std::string out;
    for (const inkread::Page& page : pages) {
        if (request.barcodes_only) {
            for (const inkread::Barcode& b : page.barcodes) out += inkread::encode(b.data, request.options.encoding) + "\n";
            continue;
        }
        // A page without text adds nothing, not even a separator.
        if (page.text.empty()) continue;
        if (!out.empty()) out += "\n* * *\n";
        out += page.text;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    Request request;
    const int stop = parse_command_line(argc, argv, request);
    if (stop >= 0) return stop;
    set_up_learning(request);
    // Questions on standard input are asked one file after another.
    int workers = request.workers > 0 ? request.workers : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    if (request.settings.answers != nullptr) workers = 1;
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    const bool several = request.files.size() > 1;
    ProgressLine line(request.files.size(), isatty(STDERR_FILENO) != 0);
    int status = 0, page_number = 0;
    if (request.output == Output::hocr) std::fputs(hocr_head(INKREAD_VERSION).c_str(), stdout);
    if (request.output == Output::tsv) std::fputs(tsv_header().c_str(), stdout);

    // Files are read on the workers; the main thread prints them in the
    // order given and numbers the pages of hOCR and TSV as it goes.
    const auto read = [&](size_t i) { return read_one(request, request.files[i]); };
    const auto deliver = [&](size_t i, FileRead& r) {
        const std::string& file = request.files[i];
        std::string out = r.side_output;
        const int pages = static_cast<int>(r.pages.size());
        if (r.failure) {
            line.clear();
            std::fprintf(stderr, "inkread: %s\n", r.failure->c_str());
            status = 1;
        } else if (request.output == Output::text) {
            if (several) out += "==> " + file + " <==\n";
            out += printed_text(request, r.pages);
        } else {
            for (int k = 0; k < pages; ++k) {
                const OutputPage page{file, k, &r.pages[k]};
                ++page_number;
                out += request.output == Output::hocr ? hocr_page(page, page_number) : tsv_rows(page, page_number);
            }
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
        line.file_done(pages);
    };
    run_in_order<FileRead>(request.files.size(), workers, read, deliver);
    line.clear();
    if (request.output == Output::hocr) std::fputs(hocr_foot().c_str(), stdout);
    std::fflush(stdout);
    return status;
}
