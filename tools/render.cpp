#include "render.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

struct FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FreeType(const std::string& path, int size) {
        if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType cannot start");
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            FT_Done_FreeType(library);
            throw std::runtime_error("cannot load font " + path);
        }
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    }
    ~FreeType() {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;
};

int load_flags(const RenderOptions& o) {
    return FT_LOAD_RENDER | (o.antialias ? FT_LOAD_TARGET_NORMAL : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME));
}

// The letter spacing added after every character, in 26.6 units.
long tracking_advance(const RenderOptions& o) { return std::lround(o.tracking * o.pixel_size * 64); }

// Advances of a line in 26.6 units, with kerning.
long line_advance(FT_Face face, const std::u32string& text, const RenderOptions& o) {
    long pen = 0;
    FT_UInt previous = 0;
    for (char32_t c : text) {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        if (previous != 0 && index != 0 && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k);
            pen += k.x;
        }
        if (FT_Load_Glyph(face, index, load_flags(o)) == 0) pen += face->glyph->advance.x + tracking_advance(o);
        previous = index;
    }
    return pen;
}

}  // namespace

std::u32string utf8_to_u32(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= extra && i + k < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

std::string u32_to_utf8(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

RenderedPage render_text(const std::string& font_path, const std::vector<std::string>& lines, const RenderOptions& o) {
    FreeType ft(font_path, o.pixel_size);
    FT_Face face = ft.face;
    std::vector<std::u32string> text;
    long widest = 0;
    for (const std::string& line : lines) {
        text.push_back(utf8_to_u32(line));
        widest = std::max(widest, line_advance(face, text.back(), o));
    }
    const int line_height = static_cast<int>(std::lround(o.pixel_size * o.line_spacing));
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const int width = o.width > 0 ? o.width : static_cast<int>(widest >> 6) + 2 * o.margin + o.x_offset + o.pixel_size;
    const int height = 2 * o.margin + std::max<int>(1, static_cast<int>(lines.size())) * line_height;

    RenderedPage out;
    out.page = GreyPage(width, height);
    for (size_t n = 0; n < text.size(); ++n) {
        const int baseline = o.margin + ascent + static_cast<int>(n) * line_height;
        out.baselines.push_back(baseline);
        long pen = static_cast<long>(o.margin + o.x_offset) << 6;
        FT_UInt previous = 0;
        for (char32_t c : text[n]) {
            const FT_UInt index = FT_Get_Char_Index(face, c);
            if (previous != 0 && index != 0 && FT_HAS_KERNING(face)) {
                FT_Vector k;
                FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k);
                pen += k.x;
            }
            previous = index;
            if (FT_Load_Glyph(face, index, load_flags(o)) != 0) continue;
            const FT_GlyphSlot g = face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            const int gx = static_cast<int>(pen >> 6) + g->bitmap_left;
            const int gy = baseline - g->bitmap_top;
            GlyphPlacement placed{c, static_cast<int>(n), width, height, -1, -1};
            for (unsigned row = 0; row < bm.rows; ++row) {
                for (unsigned col = 0; col < bm.width; ++col) {
                    int coverage;
                    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                        coverage = (bm.buffer[row * bm.pitch + col / 8] >> (7 - col % 8)) & 1 ? 255 : 0;
                    } else {
                        coverage = bm.buffer[row * bm.pitch + col];
                    }
                    const int x = gx + static_cast<int>(col), y = gy + static_cast<int>(row);
                    if (coverage == 0 || x < 0 || y < 0 || x >= width || y >= height) continue;
                    uint8_t& p = out.page.at(x, y);
                    p = static_cast<uint8_t>(std::min<int>(p, 255 - coverage));
                    if (coverage >= 128) {
                        placed.left = std::min(placed.left, x);
                        placed.right = std::max(placed.right, x);
                        placed.top = std::min(placed.top, y);
                        placed.bottom = std::max(placed.bottom, y);
                    }
                }
            }
            if (placed.right >= 0) out.glyphs.push_back(placed);
            pen += g->advance.x + tracking_advance(o);
        }
    }
    return out;
}

std::vector<int> text_advances(const std::string& font_path, int pixel_size, const std::vector<std::string>& texts) {
    FreeType ft(font_path, pixel_size);
    RenderOptions o;
    o.pixel_size = pixel_size;
    std::vector<int> advances;
    advances.reserve(texts.size());
    for (const std::string& text : texts)
        advances.push_back(static_cast<int>(line_advance(ft.face, utf8_to_u32(text), o) >> 6));
    return advances;
}

void paste(GreyPage& onto, const GreyPage& page, int x0, int y0) {
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            const int tx = x0 + x, ty = y0 + y;
            if (tx < 0 || ty < 0 || tx >= onto.width || ty >= onto.height) continue;
            onto.at(tx, ty) = std::min(onto.at(tx, ty), page.at(x, y));
        }
    }
}

GreyPage rotate_page(const GreyPage& page, double degrees) {
    GreyPage out(page.width, page.height);
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const double cx = page.width / 2.0, cy = page.height / 2.0;
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            // Inverse mapping: where in the source does this pixel come from.
            const double dx = x - cx, dy = y - cy;
            const double sx = cx + c * dx - s * dy, sy = cy + s * dx + c * dy;
            const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
            const double fx = sx - x0, fy = sy - y0;
            auto at = [&](int px, int py) -> double {
                return px < 0 || py < 0 || px >= page.width || py >= page.height ? 255.0 : page.at(px, py);
            };
            const double v = (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x0 + 1, y0)) +
                             fy * ((1 - fx) * at(x0, y0 + 1) + fx * at(x0 + 1, y0 + 1));
            out.at(x, y) = static_cast<uint8_t>(std::lround(v));
        }
    }
    return out;
}

GreyPage turn_page(const GreyPage& page, int degrees) {
    const int angle = ((degrees % 360) + 360) % 360;
    if (angle % 90 != 0) throw std::invalid_argument("turn_page turns by multiples of 90 degrees only");
    const int w = page.width, h = page.height;
    GreyPage out = angle == 180 || angle == 0 ? GreyPage(w, h) : GreyPage(h, w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t v = page.at(x, y);
            switch (angle) {
                case 90: out.at(y, w - 1 - x) = v; break;
                case 180: out.at(w - 1 - x, h - 1 - y) = v; break;
                case 270: out.at(h - 1 - y, x) = v; break;
                default: out.at(x, y) = v; break;
            }
        }
    return out;
}

namespace {

// A small generator with the same sequence on every platform.
struct Lcg {
    unsigned state;
    unsigned next() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    }
};

uint8_t clamp_grey(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

GreyPage blur_page(const GreyPage& page, double sigma) {
    const int radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<double> kernel(static_cast<size_t>(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += kernel[i + radius] = std::exp(-i * i / (2 * sigma * sigma));
    for (double& k : kernel) k /= sum;
    // Separable: rows into a float copy, then columns; outside reads white.
    std::vector<double> rows(page.pixels.size());
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i) {
                const int sx = x + i;
                v += kernel[i + radius] * (sx < 0 || sx >= page.width ? 255.0 : page.at(sx, y));
            }
            rows[static_cast<size_t>(y) * page.width + x] = v;
        }
    GreyPage out(page.width, page.height);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i) {
                const int sy = y + i;
                v += kernel[i + radius] * (sy < 0 || sy >= page.height ? 255.0 : rows[static_cast<size_t>(sy) * page.width + x]);
            }
            out.at(x, y) = clamp_grey(v);
        }
    return out;
}

GreyPage lower_contrast(const GreyPage& page, int black, int white) {
    GreyPage out = page;
    for (uint8_t& p : out.pixels) p = clamp_grey(black + (white - black) * p / 255.0);
    return out;
}

GreyPage add_noise(const GreyPage& page, int amplitude, unsigned seed) {
    GreyPage out = page;
    Lcg random{seed};
    for (uint8_t& p : out.pixels)
        p = clamp_grey(p + static_cast<int>(random.next() % static_cast<unsigned>(2 * amplitude + 1)) - amplitude);
    return out;
}

GreyPage add_specks(const GreyPage& page, int count, unsigned seed) {
    GreyPage out = page;
    Lcg random{seed};
    for (int i = 0; i < count && page.width > 2 && page.height > 2; ++i) {
        const int x = static_cast<int>(random.next() % static_cast<unsigned>(page.width - 1));
        const int y = static_cast<int>(random.next() % static_cast<unsigned>(page.height - 1));
        const int size = 1 + static_cast<int>(random.next() % 2);
        for (int dy = 0; dy < size; ++dy)
            for (int dx = 0; dx < size; ++dx) out.at(x + dx, y + dy) = 40;
    }
    return out;
}

GreyPage degrade_page(const GreyPage& page, unsigned seed) {
    const double skew = (seed % 2 == 0 ? 1 : -1) * (0.4 + 0.1 * (seed % 5));  // 0.4 to 0.8 degrees
    GreyPage p = rotate_page(page, skew);
    p = blur_page(p, 0.6);
    p = lower_contrast(p, 60, 225);
    p = add_noise(p, 14, seed);
    return add_specks(p, 30, seed + 1);
}

GreyPage dither_page(const GreyPage& page) {
    // Errors of the row in progress and of the next one, a column of margin on each side.
    std::vector<int> error(static_cast<size_t>(page.width + 2) * 2, 0);
    GreyPage out(page.width, page.height);
    for (int y = 0; y < page.height; ++y) {
        int* here = error.data() + (y % 2) * (page.width + 2) + 1;
        int* below = error.data() + ((y + 1) % 2) * (page.width + 2) + 1;
        std::fill(below - 1, below + page.width + 1, 0);
        for (int x = 0; x < page.width; ++x) {
            const int want = page.at(x, y) + here[x] / 16;
            const int got = want < 128 ? 0 : 255;
            out.at(x, y) = static_cast<uint8_t>(got);
            const int e = want - got;
            here[x + 1] += 7 * e;
            below[x - 1] += 3 * e;
            below[x] += 5 * e;
            below[x + 1] += e;
        }
    }
    return out;
}

void write_pgm_file(const std::string& path, const GreyPage& page) {
    std::ofstream f(path, std::ios::binary);
    f << "P5\n" << page.width << " " << page.height << "\n255\n";
    f.write(reinterpret_cast<const char*>(page.pixels.data()), static_cast<std::streamsize>(page.pixels.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
}

GreyPage read_pgm_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    f >> magic >> w >> h >> max;
    f.get();
    if (!f || magic != "P5") throw std::runtime_error("not a binary PGM: " + path);
    GreyPage page(w, h);
    f.read(reinterpret_cast<char*>(page.pixels.data()), static_cast<std::streamsize>(page.pixels.size()));
    return page;
}

std::string make_temp_file(const std::string& ending) {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/inkread-test-XXXXXX" + ending;
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemps(buffer.data(), static_cast<int>(ending.size()));
    if (fd < 0) throw std::runtime_error("cannot make a temporary file");
    close(fd);
    return std::string(buffer.data());
}

std::string make_temp_folder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/inkread-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}
