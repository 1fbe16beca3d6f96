#pragma once
// Renders lines of text with FreeType into a grey page, for the tests, the
// benchmarks and the accuracy tool. Also the small page utilities they share.
#include <cstdint>
#include <string>
#include <vector>

#include "core/pixmap.h"

// An 8-bit grey page, 0 black and 255 white.
struct GreyPage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;

    GreyPage() = default;
    GreyPage(int w, int h, uint8_t fill = 255) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // A pixmap over the page's bytes (valid while the page lives and keeps its size).
    Pixmap pixmap() { return Pixmap{pixels.data(), width, height, 1}; }
};

// Font files of the Debian packages fonts-dejavu-core and fonts-liberation.
namespace fonts {
inline const char* const dejavu_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const dejavu_serif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
inline const char* const dejavu_mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline const char* const liberation_sans = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
inline const char* const liberation_serif = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";
inline const char* const liberation_mono = "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf";
}  // namespace fonts

// The five fonts the accuracy figures are measured in, by name.
struct TestFont {
    const char* name;
    const char* path;
};

inline constexpr TestFont test_fonts[] = {
    {"DejaVuSans", fonts::dejavu_sans},         {"DejaVuSerif", fonts::dejavu_serif},
    {"LiberationSans", fonts::liberation_sans}, {"LiberationSerif", fonts::liberation_serif},
    {"LiberationMono", fonts::liberation_mono},
};

struct RenderOptions {
    int pixel_size = 32;        // FreeType pixel size (about the distance from descender to ascender)
    int margin = 40;            // white border on every side, in pixels
    double line_spacing = 1.6;  // baseline distance as a multiple of pixel_size
    int width = 0;              // page width; 0 fits the longest line
    bool antialias = true;      // false renders 1-bit glyphs
    int x_offset = 0;           // extra indentation of every line
    double tracking = 0;        // extra advance after every character, in ems (letter-spaced setting)
};

// Where one rendered glyph put its ink (page coordinates, inclusive); glyphs
// without ink (blanks) are not listed.
struct GlyphPlacement {
    char32_t code;
    int line;  // 0-based text line
    int left, top, right, bottom;
};

struct RenderedPage {
    GreyPage page;
    std::vector<GlyphPlacement> glyphs;
    std::vector<int> baselines;  // row of each line's baseline
};

// Renders UTF-8 lines in the font at font_path. Throws std::runtime_error when
// the font cannot be loaded.
RenderedPage render_text(const std::string& font_path, const std::vector<std::string>& lines,
                         const RenderOptions& options = {});

// The advance of each text in the font at the pixel size, in whole pixels
// (kerning within a text included), as render_text would set it; for wrapping
// and aligning lines. Throws std::runtime_error when the font cannot be loaded.
std::vector<int> text_advances(const std::string& font_path, int pixel_size, const std::vector<std::string>& texts);

// Draws a rendered page into a larger one at (x, y), darkest wins.
void paste(GreyPage& onto, const GreyPage& page, int x, int y);

// Rotates a page by the angle (degrees, counter-clockwise) about its centre
// with bilinear sampling; the corners are filled white.
GreyPage rotate_page(const GreyPage& page, double degrees);

// Turns a page by a multiple of 90 degrees counter-clockwise, pixel for pixel
// (a page turned by 90 is as wide as the page was high). The point (x, y) of
// the page lands where upright_to_image (core/page.h) puts it for that angle.
// Throws std::invalid_argument for other angles.
GreyPage turn_page(const GreyPage& page, int degrees);

// Degradations of a scanned page, each deterministic for its seed.
// A Gaussian blur of the given standard deviation in pixels.
GreyPage blur_page(const GreyPage& page, double sigma);
// Grey values mapped linearly so that black becomes `black` and white `white`.
GreyPage lower_contrast(const GreyPage& page, int black, int white);
// Uniform noise of +-amplitude added to every pixel.
GreyPage add_noise(const GreyPage& page, int amplitude, unsigned seed);
// Dark specks of 1 to 2 pixels scattered over the page, `count` of them.
GreyPage add_specks(const GreyPage& page, int count, unsigned seed);

// A poor scan of the page: skewed by 0.4 to 0.8 degrees, blurred, of lower
// contrast, with noise and specks; the seed varies the details.
GreyPage degrade_page(const GreyPage& page, unsigned seed);

// A 1-bit page as ImageMagick's -monochrome makes it: the grey of the edges
// diffused into a pattern of black and white pixels (Floyd-Steinberg).
GreyPage dither_page(const GreyPage& page);

// Binary PGM writer for test pages.
void write_pgm_file(const std::string& path, const GreyPage& page);
GreyPage read_pgm_file(const std::string& path);

// A new, unique, empty file in the system's temporary directory (TMPDIR when
// set) with the given ending; the caller removes it.
std::string make_temp_file(const std::string& ending);
// A new, unique, empty folder there; the caller removes it.
std::string make_temp_folder();

// Decodes UTF-8 into code points.
std::u32string utf8_to_u32(const std::string& text);
// Encodes code points as UTF-8.
std::string u32_to_utf8(const std::u32string& text);
