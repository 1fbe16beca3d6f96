#pragma once
// An A4 page at 300 dpi (2480 x 3508 pixels) of real text in 10-point
// DejaVu Serif (42 pixels), about 50 lines and 3,500 glyphs, rendered once
// with FreeType and shared by the benchmarks.
#include <cstdint>
#include <string>
#include <vector>

#include "render.h"

namespace a4 {

constexpr int width = 2480;       // 210 mm at 300 dpi
constexpr int height = 3508;      // 297 mm at 300 dpi
constexpr int margin = 236;       // 20 mm
constexpr int pixel_size = 42;    // 10 points at 300 dpi
constexpr int line_length = 84;   // characters: a full line of 10-point serif on 170 mm
constexpr double line_spacing = 1.4;

// Lines of ordinary prose, filled word by word from a fixed text.
inline std::vector<std::string> text_lines(int count) {
    static const char* const prose =
        "When the scanned page reaches the reader it is no more than a grid of grey values; the threshold "
        "separates ink from paper, the components become boxes, and dust, frames and pictures are set apart "
        "before the text lines are found. Quick brown foxes jump over 1,234 lazy dogs while zebras vex the "
        "judges of the quiz. Each box is then measured against the shapes of the letters, digits and signs "
        "(A-Z, a-z, 0-9, and marks such as ; : ! ? % & @ #), and the words are put together again in order. ";
    const std::string words = prose;
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (static_cast<int>(lines.size()) < count) {
        size_t end = words.find(' ', at);
        if (end == std::string::npos) end = words.size();
        const std::string word = words.substr(at, end - at);
        at = end + 1 >= words.size() ? 0 : end + 1;
        if (word.empty()) continue;
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > line_length) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return lines;
}

// The page, rendered on first use.
inline const RenderedPage& page() {
    static const RenderedPage rendered = [] {
        RenderOptions o;
        o.pixel_size = pixel_size;
        o.margin = margin;
        o.line_spacing = line_spacing;
        o.width = width;
        const int line_height = static_cast<int>(pixel_size * line_spacing + 0.5);
        RenderedPage r = render_text(fonts::dejavu_serif, text_lines((height - 2 * margin) / line_height), o);
        GreyPage full(width, height, 255);
        paste(full, r.page, 0, 0);
        r.page = std::move(full);
        return r;
    }();
    return rendered;
}

}  // namespace a4
