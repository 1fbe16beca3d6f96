// inkread: reads the text of image files and prints it on standard output.
// Images go through the library interface (DevIL loads them, a page at a
// time), with the engine's options passed through to every page.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "core/box.h"
#include "core/job.h"
#include "core/progress.h"
#include "engine/engine_main.h"
#include "interface/interface.h"

namespace {

constexpr const char* usage =
    "Usage: inkread [options] FILE...\n"
    "Reads the printed text and bar codes of page images and prints the text.\n"
    "\n"
    "FILE is an image in any format the DevIL library reads: PNG, JPEG, TIFF, GIF,\n"
    "BMP, PCX, PNM (P1-P6) and others. Every page of a multi-page file (TIFF pages,\n"
    "GIF frames) is read; the pages of one file are separated by a line \"* * *\".\n"
    "\"-\" reads an anymap (PBM, PGM, PPM) from standard input. With several files\n"
    "the text of each one follows a line \"==> FILE <==\".\n"
    "Bar codes (Code 128, EAN/UPC, Code 39) are printed between \"[\" and \"]\"; a\n"
    "character that could not be read is printed as a blank.\n"
    "\n"
    "Tool options:\n"
    "  --part X,Y,W,H  read only the rectangle of W x H pixels whose top left corner\n"
    "                  is at column X, row Y (0-based) of the first page of each file\n"
    "  --barcodes      print only the bar codes, one per line\n"
    "  -i FILE         input file (the same as giving FILE)\n"
    "  -o FILE         write the text to FILE;  -e FILE  write messages to FILE\n"
    "  -x FILE         progress lines to FILE (\"-\" for standard output)\n"
    "  -h, --help      show this help;  --version  show the version\n"
    "\n"
    "Engine options, used for every page:\n"
    "  -f FORMAT   output encoding: ISO8859_1 (default), TeX, HTML, XML, SGML, UTF8, ASCII\n"
    "  -l N        grey threshold of ink (0: computed from the page)\n"
    "  -s N        width of a word space in pixels (0: estimated)\n"
    "  -d N        components up to this size are dust (-1: estimated)\n"
    "  -n 1        read digits only\n"
    "  -m BITS     mode bits, OR-ed: 4 text blocks, 8 unknown marker, 16 no splitting,\n"
    "              32 no context correction, 64 shape groups, 256 no box recognition,\n"
    "              2 character database, 130 database learning\n"
    "  -C CHARS    admit only these characters (ranges such as a-z allowed)\n"
    "  -p DIR      character database directory, ending in / (default ./db/); with\n"
    "              -m 130 every box it cannot settle is asked for on standard input\n"
    "  -v BITS     diagnostics; 32 draws the debug image\n"
    "  -c CHARS    characters whose boxes the diagnostics select\n"
    "\n"
    "A file that cannot be read gives one line \"inkread: FILE: reason\" on standard\n"
    "error; the other files are still read and the exit status is 1.\n";

// Engine option letters that take a value and are handed to the engine as they are.
constexpr std::string_view engine_letters = "flsdnmvcpC";

struct Rectangle {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Request {
    std::vector<std::string> files;
    EngineOptions options = library_options();
    bool barcodes_only = false;
    bool has_part = false;
    Rectangle part;
    int mode = 0;  // the -m bits, OR-ed as the engine does
};

// ---- Interactive learning (-m 130) ----
// Answers come from standard input; a person at a terminal is shown which
// box is asked for, a script that feeds answers sees nothing.

void prompt_on_stderr(void*, const Box* box, LearnQuestion question) {
    switch (question) {
        case LearnQuestion::label:
            std::fprintf(stderr,
                         "inkread: box at x %d, y %d, %d x %d pixels: what does it show? One character, a code of "
                         "4 to 8 hex digits, a \"text\", or nothing to skip: ",
                         box->left, box->top, box->right - box->left + 1, box->bottom - box->top + 1);
            break;
        case LearnQuestion::label_again:
            std::fputs("inkread: one character, 4 to 8 hex digits, a \"text\", or nothing to skip: ", stderr);
            break;
        case LearnQuestion::keep:
            std::fputs("inkread: keep it? 1 for this run, 2 also in the database, anything else not: ", stderr);
            break;
    }
    std::fflush(stderr);
}

LearnInput tool_learning;

InterfaceText read_page_learning(PageImage& page, const EngineOptions& options) {
    RunInput input;
    input.learning = tool_learning;
    return run_engine_on_page(page, options, input);
}

void set_up_learning(const Request& request) {
    if ((request.mode & (mode_database | mode_learn)) != (mode_database | mode_learn)) return;
    tool_learning.answers = stdin;
    tool_learning.prompt = isatty(STDIN_FILENO) ? prompt_on_stderr : nullptr;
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

// "X,Y,W,H".
bool parse_rectangle(const std::string& text, Rectangle& r) {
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

int usage_error(const std::string& message) {
    std::fprintf(stderr, "inkread: %s (see inkread --help)\n", message.c_str());
    return 1;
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
        if (a == "--part" || a.rfind("--part=", 0) == 0) {
            std::string value = a.size() > 6 ? a.substr(7) : i + 1 < argc ? argv[++i] : "";
            if (!parse_rectangle(value, request.part)) return usage_error("--part needs X,Y,W,H, got \"" + value + "\"");
            request.has_part = true;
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
        if (letter == '-' || (engine_letters.find(letter) == std::string_view::npos && std::strchr("ioex", letter) == nullptr))
            return usage_error("unknown option " + a);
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
                if (std::strcmp(value, "-") == 0)
                    lend_progress_stream(stdout);
                else if (set_progress_stream(value) != 0)
                    return usage_error(std::string("cannot write progress to ") + value);
                break;
            default:
                if (letter == 'm') request.mode |= static_cast<int>(std::strtol(value, nullptr, 10));
                request.options.push_back(a);
                request.options.push_back(value);
        }
    }
    // Options alone read standard input, as the engine does.
    if (request.files.empty()) request.files.push_back("-");
    return -1;
}

InterfaceText read_file(const Request& request, const std::string& file) {
    PageReader read = default_reader();
    if (tool_learning.answers != nullptr) read = read_page_learning;
    if (file == "-") {
        if (request.has_part) return InterfaceText{"#ERROR: --part needs an image file", true, {}};
        // Standard input holds an anymap; the tool reads it and hands the page over.
        PageImage page;
        const Status s = read_pnm_stream(stdin, "standard input", page);
        if (!s.ok()) return InterfaceText{"#ERROR: " + s.reason, true, {}};
        return read(page, request.options);
    }
    const Rectangle& r = request.part;
    return request.has_part ? recognise_region(file.c_str(), -1, r.x, r.y, r.width, r.height, request.options, read)
                            : recognise_image(file.c_str(), -1, request.options, read);
}

// The engine ends lines with "\r\n"; a terminal tool ends them with "\n".
void print_text(std::string_view text) {
    std::string out = replace_all(text, "\r\n", "\n");
    std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Request request;
    const int stop = parse_command_line(argc, argv, request);
    if (stop >= 0) return stop;
    set_up_learning(request);
    // The engine's side output (the "<br />" lines of HTML and XML) and its
    // progress come out on the tool's own streams, unbuffered, as they are made.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    lend_output_stream(stdout);
    int status = 0;
    const bool several = request.files.size() > 1;
    for (const std::string& file : request.files) {
        const InterfaceText result = read_file(request, file);
        if (result.failed) {
            std::fprintf(stderr, "inkread: %s: %s\n", file.c_str(), failure_reason(result).c_str());
            status = 1;
            continue;
        }
        if (several) std::printf("==> %s <==\n", file.c_str());
        print_text(request.barcodes_only ? extract_barcodes(result.text) : markers_to_brackets(result.text));
    }
    std::fflush(stdout);
    return status;
}
