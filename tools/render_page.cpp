// render_page: renders lines of text into a PGM page with FreeType.
//   render_page [--font PATH] [--size PX] [--skew DEG] [--mono] [--margin PX] TEXTFILE OUT.pgm
// TEXTFILE "-" reads standard input; one page line per text line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "render.h"

int main(int argc, char** argv) {
    RenderOptions options;
    std::string font = fonts::dejavu_sans;
    double skew = 0;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--font" && has_value) font = argv[++i];
        else if (a == "--size" && has_value) options.pixel_size = std::atoi(argv[++i]);
        else if (a == "--skew" && has_value) skew = std::atof(argv[++i]);
        else if (a == "--margin" && has_value) options.margin = std::atoi(argv[++i]);
        else if (a == "--mono") options.antialias = false;
        else files.push_back(a);
    }
    if (files.size() != 2 || options.pixel_size <= 0) {
        std::fprintf(stderr, "usage: render_page [--font PATH] [--size PX] [--skew DEG] [--mono] [--margin PX] TEXTFILE OUT.pgm\n");
        return 1;
    }
    std::vector<std::string> lines;
    std::ifstream file;
    std::istream* in = &std::cin;
    if (files[0] != "-") {
        file.open(files[0]);
        if (!file) {
            std::fprintf(stderr, "render_page: cannot read %s\n", files[0].c_str());
            return 1;
        }
        in = &file;
    }
    for (std::string line; std::getline(*in, line);) lines.push_back(line);
    try {
        RenderedPage page = render_text(font, lines, options);
        write_pgm_file(files[1], skew != 0 ? rotate_page(page.page, skew) : page.page);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_page: %s\n", e.what());
        return 1;
    }
    return 0;
}
