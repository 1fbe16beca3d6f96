#pragma once
// Rendered pages of a known layout with their text as a person reads it, the
// yardstick of the engine's page-layout analysis: columns, a headline over
// columns, a photograph with its caption inside a column, a framed side box,
// a line drawing between paragraphs, a running head and a page number, pages
// turned by 90, 180 and 270 degrees, and a table of numbers.
//
//   layout_kinds       the kinds of page, by name
//   layout_page_width  the width of a page for a pixel size
//   make_layout_page   one page of a kind, its expected lines and its areas
//   layout_seed        the seeds of the accuracy tool's layout pages
//
// Pages are like 300 dpi scans (A4 proportions, a width of 1600 to 2500
// pixels fitted to the text size). Text is wrapped into its column with the
// font's advances, ragged right; the seed picks the texts and varies the
// positions, and the same arguments always give the same page.
#include <cstddef>
#include <string>
#include <vector>

#include "render.h"

// What the generator drew in an area of the page.
enum class AreaRole { text, picture, frame, drawing };

// An area of the page (corners inclusive) holding the ink of one thing drawn:
// the glyphs of a block of text lines, a picture, a frame's outline, a drawing.
struct LayoutArea {
    AreaRole role = AreaRole::text;
    int left = 0, top = 0, right = -1, bottom = -1;
};

struct LayoutPage {
    std::string kind;
    GreyPage page;
    std::vector<std::string> lines;  // the text in reading order, one string per line as printed
    std::vector<LayoutArea> areas;   // every pixel darker than mid-grey lies in one of them
    long glyphs = 0;                 // glyphs drawn with ink for the text, one per non-blank character
};

inline constexpr const char* layout_kinds[] = {
    "columns2", "columns3", "headline", "picture_caption", "side_box", "figure",
    "running_head", "turned90", "turned180", "turned270", "table",
};

// The page width for text of the pixel size: about 64 pixel sizes, within
// 1600 to 2500 pixels.
int layout_page_width(int pixel_size);

// One page of the kind (one of layout_kinds) in the font at the pixel size.
// Throws std::invalid_argument for an unknown kind, std::runtime_error when
// the font cannot be loaded and std::logic_error when the text does not fit
// the page (pixel sizes above about 48).
LayoutPage make_layout_page(const std::string& kind, const std::string& font_path, int pixel_size, unsigned seed);

// The seed of the accuracy tool's layout page in test font number `font` (of
// test_fonts) at the pixel size, and the seed of its degradation (which turns
// the skew one way for some fonts and the other way for the others).
inline unsigned layout_seed(size_t font, int pixel_size) { return static_cast<unsigned>(font * 1000 + pixel_size); }
inline unsigned layout_degrade_seed(unsigned seed) { return seed * 7 + seed / 1000; }
