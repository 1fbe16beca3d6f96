// inkread: reads the text of an image file and prints it on standard output.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "inkread.h"

namespace {

constexpr const char* usage =
    "Usage: inkread [options] FILE\n"
    "Reads the printed text and bar codes of a page image (PNM P1-P6 or PCX;\n"
    "\"-\" reads an anymap from standard input) and prints the text.\n"
    "\n"
    "Engine options:\n"
    "  -f FORMAT   output encoding: ISO8859_1 (default), TeX, HTML, XML, SGML, UTF8, ASCII\n"
    "  -l N        grey threshold of ink (0: computed from the page)\n"
    "  -s N        width of a word space in pixels (0: estimated)\n"
    "  -d N        components up to this size are dust (-1: estimated)\n"
    "  -n 1        read digits only\n"
    "  -m BITS     mode bits, OR-ed: 4 text blocks, 8 unknown marker, 16 no splitting,\n"
    "              32 no context correction, 64 shape groups, 256 no box recognition,\n"
    "              2 character database, 130 database learning\n"
    "  -C CHARS    admit only these characters (ranges such as a-z allowed)\n"
    "  -p DIR      character database directory (default ./db/)\n"
    "  -x FILE     progress lines to FILE (\"-\" for standard output)\n"
    "  -v BITS     diagnostics; 32 draws the debug image\n"
    "  -c CHARS    characters whose boxes the diagnostics select\n"
    "  -i FILE     input file (the same as giving FILE)\n"
    "  -o FILE     redirect standard output;  -e FILE  redirect standard error\n"
    "\n"
    "  -h, --help  show this help;  --version  show the version\n";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("inkread 0.1.0");
            return 0;
        }
    }
    char* text = nullptr;
    const int result = engine_run(argc, argv, &text);
    if (result == INKREAD_STOPPED) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (result == INKREAD_FAILED) {
        std::fprintf(stderr, "inkread: %s\n", text != nullptr ? text : "failed");
        std::free(text);
        return 1;
    }
    // The engine ends lines with "\r\n"; a terminal tool ends them with "\n".
    for (const char* c = text; *c != '\0'; ++c) {
        if (!(c[0] == '\r' && c[1] == '\n')) std::fputc(*c, stdout);
    }
    std::free(text);
    return 0;
}
