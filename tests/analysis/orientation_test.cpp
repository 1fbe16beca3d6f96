#include "analysis/orientation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render.h"
#include "texts.h"

namespace {

// The glyph rectangles of rendered lines as they lie on an image whose text
// stands turned by `orientation` degrees counter-clockwise.
std::vector<BoxRect> turned_glyphs(const char* font, const std::vector<std::string>& lines, int orientation) {
    RenderOptions options;
    options.pixel_size = 28;
    const RenderedPage r = render_text(font, lines, options);
    std::vector<BoxRect> rects;
    for (const GlyphPlacement& g : r.glyphs) {
        const PagePoint a = upright_to_image({g.left, g.top}, orientation, r.page.width, r.page.height);
        const PagePoint b = upright_to_image({g.right, g.bottom}, orientation, r.page.width, r.page.height);
        rects.push_back(BoxRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    }
    return rects;
}

}  // namespace

// A page of prose is found turned by as much as it was turned, in every face.
TEST(FindOrientation, TellsHowFarAPageOfProseWasTurned) {
    for (const char* font : {fonts::dejavu_sans, fonts::liberation_serif, fonts::liberation_mono}) {
        for (const int orientation : {0, 90, 180, 270}) {
            SCOPED_TRACE(std::string(font) + " turned " + std::to_string(orientation));
            EXPECT_EQ(find_orientation(turned_glyphs(font, texts::prose(), orientation)), orientation);
        }
    }
}

// Pages that tell nothing of which way is up stay as they are: digits have
// no letters rising or hanging, and a list of numbers one under another runs
// down the page without being a turned line.
TEST(FindOrientation, LeavesAPageThatTellsNothingAsItIs) {
    std::vector<std::string> list;
    for (int i = 1; i <= 30; ++i) list.push_back(std::to_string(i % 10));
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int orientation;
    };
    const std::vector<Case> cases = {
        {"digits upright", texts::digits(), 0},
        {"digits upside down", texts::digits(), 180},
        {"a list of single digits", list, 0},
        {"nothing", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(find_orientation(turned_glyphs(fonts::dejavu_sans, c.lines, c.orientation)), 0);
    }
}
