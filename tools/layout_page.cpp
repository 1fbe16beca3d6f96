// layout_page: writes one page of known layout as OUT.pgm and the text a
// reader takes from it, one line each, as OUT.txt.
//   layout_page [--seed N] [--condition clean|degraded|bilevel] KIND FONT SIZE OUT
// KIND is one of layout_kinds, FONT a test font's name (DejaVuSans, ...) or a
// font file. Without --seed the page is the accuracy tool's page of that test
// font and size.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "layout_pages.h"
#include "render.h"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    std::string condition = "clean";
    long seed = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seed" && i + 1 < argc) seed = std::atol(argv[++i]);
        else if (a == "--condition" && i + 1 < argc) condition = argv[++i];
        else args.push_back(a);
    }
    const int size = args.size() == 4 ? std::atoi(args[2].c_str()) : 0;
    if (args.size() != 4 || size < 6 || size > 200 ||
        (condition != "clean" && condition != "degraded" && condition != "bilevel")) {
        std::fprintf(stderr, "usage: layout_page [--seed N] [--condition clean|degraded|bilevel] KIND FONT SIZE OUT\n"
                             "kinds:");
        for (const char* kind : layout_kinds) std::fprintf(stderr, " %s", kind);
        std::fprintf(stderr, "\n");
        return 1;
    }
    std::string font = args[1];
    for (size_t i = 0; i < std::size(test_fonts); ++i)
        if (font == test_fonts[i].name) {
            font = test_fonts[i].path;
            if (seed < 0) seed = layout_seed(i, size);
        }
    if (seed < 0) seed = layout_seed(0, size);
    try {
        const LayoutPage page = make_layout_page(args[0], font, size, static_cast<unsigned>(seed));
        GreyPage image = page.page;
        if (condition == "degraded") image = degrade_page(image, layout_degrade_seed(static_cast<unsigned>(seed)));
        if (condition == "bilevel") image = dither_page(image);
        write_pgm_file(args[3] + ".pgm", image);
        std::ofstream text(args[3] + ".txt");
        for (const std::string& line : page.lines) text << line << "\n";
        if (!text) throw std::runtime_error("cannot write " + args[3] + ".txt");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "layout_page: %s\n", e.what());
        return 1;
    }
    return 0;
}
