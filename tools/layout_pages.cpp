// Each kind of page is laid out on a grid of line slots: text is cut into
// words, measured with the font's advances and flowed greedily into frames (a
// column, or the part of a column above or below a picture), a blank line
// between paragraphs. Columns are balanced by trying column heights from one
// line up until the whole text fits. Text blocks are rendered by render_text
// and pasted; pictures, frames and drawings are drawn straight onto the page.
// Every block drawn records its area, so that a test can check that no ink
// strays outside them.
#include "layout_pages.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

#include "layout_texts.h"

namespace {

constexpr int min_page_width = 1600;    // pixels; narrower pages cramp two columns at 24 px
constexpr int max_page_width = 2500;    // pixels; about A4 at 300 dpi
constexpr int page_width_in_sizes = 64; // a column of a two-column page then holds about 55 characters
constexpr double page_aspect = 1.414;   // height over width, as A4
constexpr int margin_fraction = 14;     // page margin: the page width over this
constexpr double line_spacing = 1.45;   // baseline distance in pixel sizes, as book text is set
constexpr double gutter_in_sizes = 1.75;  // white between columns
constexpr int column_words = 600;       // words on a page of columns: two columns fill about two thirds of it
constexpr int single_column_words = 300;  // words of a one-column page, or of the main column beside a box
constexpr int headline_scale = 2;       // the headline's pixel size over the text's
constexpr int table_rows = 12, table_columns = 6;
constexpr double table_gap_in_sizes = 3;  // white between the table's columns
constexpr int main_column_percent = 62; // the main column's share of the text width beside a side box
constexpr int box_gap_in_sizes = 2;     // white between the main column and the side box
constexpr double box_padding_in_sizes = 0.8;  // white inside the side box's frame

// A small generator with the same sequence on every platform.
struct Lcg {
    unsigned state;
    unsigned next() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    }
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<unsigned>(n)); }
    double unit() { return next() / 32768.0; }
};

// The page being made, with its font and the measures of its text.
struct Sheet {
    LayoutPage out;
    std::string font;
    int size = 0;
    int line_height = 0;  // distance of baselines
    int margin = 0;       // white around the page
    Lcg random{1};
    int text_left() const { return margin; }
    int text_width() const { return out.page.width - 2 * margin; }
};

Sheet new_sheet(const std::string& kind, const std::string& font, int size, unsigned seed) {
    Sheet s;
    s.out.kind = kind;
    s.font = font;
    s.size = size;
    s.line_height = static_cast<int>(std::lround(size * line_spacing));
    const int width = layout_page_width(size);
    s.out.page = GreyPage(width, static_cast<int>(std::lround(width * page_aspect)));
    s.margin = width / margin_fraction;
    // Pages of different kinds get different texts for the same seed.
    unsigned mixed = 2166136261u;
    for (char c : kind) mixed = (mixed ^ static_cast<unsigned char>(c)) * 16777619u;
    s.random = Lcg{mixed ^ (seed * 2654435761u)};
    return s;
}

void add_area(Sheet& s, AreaRole role, int left, int top, int right, int bottom) {
    s.out.areas.push_back({role, left, top, right, bottom});
}

// Renders lines of text at the pixel size with the top of the first line's
// slot at (x, y) and records the area of their glyphs.
void draw_text(Sheet& s, const std::vector<std::string>& lines, int x, int y, int size) {
    if (std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l.empty(); })) return;
    RenderOptions r;
    r.pixel_size = size;
    r.margin = size / 2;  // room for glyphs that reach left of the pen
    r.line_spacing = line_spacing;
    const RenderedPage block = render_text(s.font, lines, r);
    paste(s.out.page, block.page, x - r.margin, y - r.margin);
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const GlyphPlacement& g : block.glyphs) {
        left = std::min(left, g.left), top = std::min(top, g.top);
        right = std::max(right, g.right), bottom = std::max(bottom, g.bottom);
    }
    s.out.glyphs += static_cast<long>(block.glyphs.size());
    const int dx = x - r.margin, dy = y - r.margin;  // where the block's origin lies on the page
    if (!block.glyphs.empty()) add_area(s, AreaRole::text, left + dx, top + dy, right + dx, bottom + dy);
}

// The lines a reader takes from a block, blank lines left out.
void expect(Sheet& s, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (!line.empty()) s.out.lines.push_back(line);
}

// Paragraphs cut into words, with the advance of every word and of a blank.
struct Words {
    std::vector<std::vector<std::string>> paragraphs;
    std::map<std::string, int> width;
    int space = 0;
};

std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    for (size_t p = 0; p < text.size();) {
        const size_t end = std::min(text.find(' ', p), text.size());
        if (end > p) words.push_back(text.substr(p, end - p));
        p = end + 1;
    }
    return words;
}

Words measure_words(const std::string& font, int size, const std::vector<std::string>& paragraphs) {
    Words w;
    std::vector<std::string> unique = {" "};
    for (const std::string& p : paragraphs) {
        w.paragraphs.push_back(split_words(p));
        for (const std::string& word : w.paragraphs.back())
            if (w.width.emplace(word, 0).second) unique.push_back(word);
    }
    const std::vector<int> advances = text_advances(font, size, unique);
    w.space = advances[0];
    for (size_t i = 1; i < unique.size(); ++i) w.width[unique[i]] = advances[i];
    return w;
}

// Paragraphs of prose from the seed's starting point on, until they hold at
// least `words` words; fewer on a page narrower than 64 pixel sizes (text too
// large for the widest page), in proportion to its area in pixel sizes.
std::vector<std::string> prose(Sheet& s, int words) {
    const double room = static_cast<double>(s.out.page.width) / (page_width_in_sizes * s.size);
    if (room < 1) words = static_cast<int>(words * room * room);
    const std::vector<std::string>& all = layout_texts::paragraphs();
    std::vector<std::string> chosen;
    int count = 0;
    for (size_t i = static_cast<size_t>(s.random.below(static_cast<int>(all.size()))); count < words; ++i) {
        chosen.push_back(all[i % all.size()]);
        count += static_cast<int>(split_words(chosen.back()).size());
    }
    return chosen;
}

template <typename T>
const T& pick(Sheet& s, const std::vector<T>& list) {
    return list[static_cast<size_t>(s.random.below(static_cast<int>(list.size())))];
}

// A place for text: the top left of its first line slot, its width and how many lines it holds.
struct Frame {
    int x = 0, y = 0, width = 0, capacity = 0;
};

using FrameLines = std::vector<std::vector<std::string>>;

// Fills the frames in order, greedily, a blank line between paragraphs (none
// at the top of a frame, and none as a frame's last line); nothing when the
// text does not fit.
std::optional<FrameLines> flow(const Words& w, const std::vector<Frame>& frames) {
    FrameLines filled(frames.size());
    size_t p = 0, k = 0;  // paragraph and word to place next
    for (size_t f = 0; f < frames.size() && p < w.paragraphs.size(); ++f) {
        std::vector<std::string>& lines = filled[f];
        while (static_cast<int>(lines.size()) < frames[f].capacity && p < w.paragraphs.size()) {
            if (k == 0 && !lines.empty()) {
                if (static_cast<int>(lines.size()) + 1 >= frames[f].capacity) break;
                lines.emplace_back();
            }
            const std::vector<std::string>& words = w.paragraphs[p];
            std::string line;
            int used = 0;
            for (; k < words.size(); ++k) {
                const int add = (line.empty() ? 0 : w.space) + w.width.at(words[k]);
                if (!line.empty() && used + add > frames[f].width) break;
                line += (line.empty() ? "" : " ") + words[k];
                used += add;
            }
            lines.push_back(line);
            if (k == words.size()) ++p, k = 0;
        }
    }
    if (p < w.paragraphs.size()) return std::nullopt;
    return filled;
}

// Frames and the text flowed into them.
struct Flowed {
    std::vector<Frame> frames;
    FrameLines text;
};

// The lowest columns that hold the whole text: frames_for(n) gives the frames
// for columns n slots high, capacities below one meaning "too low".
Flowed balance(const Words& w, const std::function<std::vector<Frame>(int)>& frames_for, int most_lines) {
    for (int n = 1; n <= most_lines; ++n) {
        Flowed f{frames_for(n), {}};
        if (std::any_of(f.frames.begin(), f.frames.end(), [](const Frame& fr) { return fr.capacity < 1; })) continue;
        if (std::optional<FrameLines> text = flow(w, f.frames)) {
            f.text = std::move(*text);
            return f;
        }
    }
    throw std::logic_error("layout page: the text does not fit the page");
}

// Line slots left on the page below row y.
int slots_below(const Sheet& s, int y) { return (s.out.page.height - s.margin - y) / s.line_height; }

// Columns of the given widths (fractions of the text width less the gutters)
// from row y down, the text balanced over them, drawn and expected in order.
void draw_columns(Sheet& s, const std::vector<double>& shares, int y, int words) {
    const int gutter = static_cast<int>(std::lround(gutter_in_sizes * s.size));
    const int room = s.text_width() - gutter * static_cast<int>(shares.size() - 1);
    std::vector<Frame> columns;
    int x = s.text_left();
    for (double share : shares) {
        const int width = static_cast<int>(room * share);
        columns.push_back({x, y, width, 0});
        x += width + gutter;
    }
    const Words w = measure_words(s.font, s.size, prose(s, words));
    const Flowed f = balance(
        w,
        [&](int n) {
            std::vector<Frame> frames = columns;
            for (Frame& fr : frames) fr.capacity = n;
            return frames;
        },
        slots_below(s, y));
    for (size_t i = 0; i < f.frames.size(); ++i) {
        draw_text(s, f.text[i], f.frames[i].x, f.frames[i].y, s.size);
        expect(s, f.text[i]);
    }
}

std::vector<double> equal_shares(int n) { return std::vector<double>(static_cast<size_t>(n), 1.0 / n); }

// Draws a line segment of the given width, anti-aliased, darkest wins.
void draw_segment(GreyPage& p, double x0, double y0, double x1, double y1, double width) {
    const double r = width / 2;
    const int left = std::max(0, static_cast<int>(std::floor(std::min(x0, x1) - r - 1)));
    const int right = std::min(p.width - 1, static_cast<int>(std::ceil(std::max(x0, x1) + r + 1)));
    const int top = std::max(0, static_cast<int>(std::floor(std::min(y0, y1) - r - 1)));
    const int bottom = std::min(p.height - 1, static_cast<int>(std::ceil(std::max(y0, y1) + r + 1)));
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const double t = length2 == 0 ? 0 : std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0, 1.0);
            const double d = std::hypot(x - x0 - t * dx, y - y0 - t * dy);
            const double cover = std::clamp(r + 0.5 - d, 0.0, 1.0);
            uint8_t& v = p.at(x, y);
            v = std::min<uint8_t>(v, static_cast<uint8_t>(std::lround(255 * (1 - cover))));
        }
}

void draw_circle(GreyPage& p, double cx, double cy, double radius, double width) {
    const int steps = std::max(12, static_cast<int>(radius));
    for (int i = 0; i < steps; ++i) {
        const double a0 = 2 * M_PI * i / steps, a1 = 2 * M_PI * (i + 1) / steps;
        draw_segment(p, cx + radius * std::cos(a0), cy + radius * std::sin(a0), cx + radius * std::cos(a1),
                     cy + radius * std::sin(a1), width);
    }
}

// Parallel strokes across the pixels of a rectangle for which `inside` holds,
// at `spacing` apart along the direction (dx, dy), slightly wavy as an
// engraver cuts them.
void hatch(GreyPage& p, int left, int top, int right, int bottom, double dx, double dy, double spacing, double width,
           const std::function<bool(int, int)>& inside) {
    const double norm = std::hypot(dx, dy);
    for (int y = std::max(0, top); y <= std::min(p.height - 1, bottom); ++y)
        for (int x = std::max(0, left); x <= std::min(p.width - 1, right); ++x) {
            if (!inside(x, y)) continue;
            // Distance across the strokes, then to the nearest stroke.
            const double across = (x * -dy + y * dx) / norm + 1.5 * std::sin((x * dx + y * dy) / norm / 9.0);
            const double d = std::abs(across - spacing * std::round(across / spacing));
            const double cover = std::clamp(width / 2 + 0.5 - d, 0.0, 1.0);
            uint8_t& v = p.at(x, y);
            v = std::min<uint8_t>(v, static_cast<uint8_t>(std::lround(255 * (1 - cover))));
        }
}

// A photograph: a smooth gradient under soft blobs of light and shade, large
// and small, with grain; mid greys mostly, as a printed photograph.
void draw_photo(Sheet& s, int left, int top, int width, int height) {
    struct Blob {
        double x, y, radius, amplitude;
    };
    std::vector<Blob> blobs;
    const int large = 4 + s.random.below(4), small = 12 + s.random.below(12);
    for (int i = 0; i < large + small; ++i) {
        const double scale = i < large ? 0.15 + 0.35 * s.random.unit() : 0.02 + 0.06 * s.random.unit();
        blobs.push_back({left + s.random.unit() * width, top + s.random.unit() * height, scale * width,
                         (i % 2 == 0 ? -1 : 1) * (60 + 80 * s.random.unit())});
    }
    const double ax = 2 * s.random.unit() - 1, ay = 2 * s.random.unit() - 1;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const double u = static_cast<double>(x - left) / width - 0.5;
            const double v = static_cast<double>(y - top) / height - 0.5;
            double grey = 1.2 * (ax * u + ay * v) - 0.3;
            for (const Blob& b : blobs) {
                const double d2 = ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y)) / (b.radius * b.radius);
                if (d2 < 9) grey += b.amplitude / 100 * std::exp(-d2);
            }
            // A soft curve keeps the tones off pure black and white.
            grey = 128 + 110 * std::tanh(grey) + s.random.below(33) - 16;
            s.out.page.at(x, y) = static_cast<uint8_t>(std::clamp(grey, 0.0, 255.0));
        }
    add_area(s, AreaRole::picture, left, top, left + width - 1, top + height - 1);
}

// An engraving-like drawing: a horizon, hatched hills, a sun with rays, a
// tree, dashes of ground and dots of sky, sometimes inside a plate line; many
// small and large parts, none of them letters.
void draw_engraving(Sheet& s, int left, int top, int width, int height) {
    GreyPage& p = s.out.page;
    const double stroke = std::max(1.2, s.size / 16.0), spacing = std::max(5.0, s.size / 4.0);
    const int right = left + width - 1, bottom = top + height - 1;
    const double horizon = top + height * (0.6 + 0.1 * s.random.unit());
    if (s.random.below(2) == 0) {
        draw_segment(p, left, top, right, top, stroke);
        draw_segment(p, right, top, right, bottom, stroke);
        draw_segment(p, right, bottom, left, bottom, stroke);
        draw_segment(p, left, bottom, left, top, stroke);
    }
    draw_segment(p, left + width * 0.03, horizon, right - width * 0.03, horizon, stroke);
    // Two hills on the horizon, hatched across each other where they overlap.
    for (int h = 0; h < 2; ++h) {
        const double peak_x = left + width * (0.25 + 0.3 * h + 0.15 * s.random.unit());
        const double peak_y = top + height * (0.15 + 0.25 * s.random.unit());
        const double half = width * (0.15 + 0.1 * s.random.unit());
        draw_segment(p, peak_x - half, horizon, peak_x, peak_y, stroke);
        draw_segment(p, peak_x, peak_y, peak_x + half, horizon, stroke);
        auto inside = [=](int x, int y) {
            return y < horizon && y > peak_y && std::abs(x - peak_x) < half * (y - peak_y) / (horizon - peak_y);
        };
        hatch(p, static_cast<int>(peak_x - half), static_cast<int>(peak_y), static_cast<int>(peak_x + half),
              static_cast<int>(horizon), 1, h == 0 ? 1 : -1, spacing, stroke * 0.8, inside);
    }
    // A sun with rays in the sky.
    const double sun_x = left + width * (0.75 + 0.15 * s.random.unit()), sun_y = top + height * 0.2;
    const double sun_r = height * 0.08;
    draw_circle(p, sun_x, sun_y, sun_r, stroke);
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * M_PI * i / 12;
        draw_segment(p, sun_x + 1.4 * sun_r * std::cos(a), sun_y + 1.4 * sun_r * std::sin(a),
                     sun_x + 2 * sun_r * std::cos(a), sun_y + 2 * sun_r * std::sin(a), stroke);
    }
    // A tree: a trunk and a round crown hatched upright.
    const double tree_x = left + width * (0.08 + 0.1 * s.random.unit()), crown_r = height * 0.12;
    const double crown_y = horizon - 2.2 * crown_r;
    draw_segment(p, tree_x, horizon, tree_x, crown_y + crown_r, stroke * 2);
    draw_circle(p, tree_x, crown_y, crown_r, stroke);
    hatch(p, static_cast<int>(tree_x - crown_r), static_cast<int>(crown_y - crown_r),
          static_cast<int>(tree_x + crown_r), static_cast<int>(crown_y + crown_r), 0, 1, spacing, stroke * 0.8,
          [=](int x, int y) { return std::hypot(x - tree_x, y - crown_y) < crown_r - 2; });
    // Ground of short dashes and a sky of dots: many small parts.
    for (int i = 0; i < 80; ++i) {
        const double x = left + width * (0.04 + 0.9 * s.random.unit());
        const double y = horizon + (bottom - horizon) * (0.1 + 0.8 * s.random.unit());
        draw_segment(p, x, y, x + s.size * (0.3 + 1.2 * s.random.unit()), y, stroke);
    }
    for (int i = 0; i < 60; ++i) {
        const double x = left + width * (0.04 + 0.92 * s.random.unit());
        const double y = top + (horizon - top) * 0.9 * s.random.unit() + 4;
        draw_segment(p, x, y, x, y, stroke * 1.5);
    }
    add_area(s, AreaRole::drawing, left, top, right, bottom);
}

// Draws a frame's outline of the given thickness around the rectangle (inclusive).
void draw_frame(Sheet& s, int left, int top, int right, int bottom, int thickness) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (x < left + thickness || x > right - thickness || y < top + thickness || y > bottom - thickness)
                s.out.page.at(x, y) = 0;
    add_area(s, AreaRole::frame, left, top, right, bottom);
}

// --- The kinds of page ---

void columns2(Sheet& s) { draw_columns(s, equal_shares(2), s.margin, column_words); }

void columns3(Sheet& s) { draw_columns(s, {0.4, 0.3, 0.3}, s.margin, column_words); }

void headline(Sheet& s) {
    const int big = headline_scale * s.size;
    const Words w = measure_words(s.font, big, {pick(s, layout_texts::headlines())});
    const std::vector<std::string> lines = flow(w, {{0, 0, s.text_width(), 4}}).value().front();
    draw_text(s, lines, s.text_left(), s.margin, big);
    expect(s, lines);
    const int below = s.margin + static_cast<int>(lines.size() * std::lround(big * line_spacing)) + s.line_height;
    draw_columns(s, equal_shares(2 + s.random.below(2)), below, column_words);
}

void picture_caption(Sheet& s) {
    const int gutter = static_cast<int>(std::lround(gutter_in_sizes * s.size));
    const int width = (s.text_width() - gutter) / 2;
    const int picture_column = s.random.below(2);
    const int before = 4 + s.random.below(5);        // text lines above the picture
    const int picture_lines = 6 + s.random.below(4);  // the picture's height in line slots
    const int held = picture_lines + 3;               // slots of picture, gap, caption and gap
    const Words w = measure_words(s.font, s.size, prose(s, column_words));
    const auto frames_for = [&](int n) {
        std::vector<Frame> frames;
        for (int c = 0; c < 2; ++c) {
            const int x = s.text_left() + c * (width + gutter);
            if (c != picture_column) {
                frames.push_back({x, s.margin, width, n});
                continue;
            }
            frames.push_back({x, s.margin, width, std::min(n, before)});
            frames.push_back({x, s.margin + (before + held) * s.line_height, width, n - before - held});
        }
        return frames;
    };
    const Flowed f = balance(w, frames_for, slots_below(s, s.margin));
    const std::string caption = pick(s, layout_texts::captions());
    for (size_t i = 0; i < f.frames.size(); ++i) {
        const Frame& fr = f.frames[i];
        draw_text(s, f.text[i], fr.x, fr.y, s.size);
        expect(s, f.text[i]);
        // Frame number picture_column is the text above the picture; the picture and its caption follow it.
        if (i != static_cast<size_t>(picture_column)) continue;
        const int picture_top = fr.y + before * s.line_height + s.line_height / 2;
        draw_photo(s, fr.x, picture_top, fr.width, picture_lines * s.line_height);
        draw_text(s, {caption}, fr.x, fr.y + (before + picture_lines + 1) * s.line_height, s.size);
        expect(s, {caption});
    }
}

void side_box(Sheet& s) {
    const int gap = box_gap_in_sizes * s.size;
    const int main_width = s.text_width() * main_column_percent / 100;
    const int box_left = s.text_left() + main_width + gap, box_right = s.text_left() + s.text_width() - 1;
    const int thickness = 2 + s.random.below(2), padding = static_cast<int>(box_padding_in_sizes * s.size);
    const int inner = box_right - box_left + 1 - 2 * (thickness + padding);

    const Words main_words = measure_words(s.font, s.size, prose(s, single_column_words));
    const auto main_frame = [&](int n) { return std::vector<Frame>{{s.text_left(), s.margin, main_width, n}}; };
    const Flowed main = balance(main_words, main_frame, slots_below(s, s.margin));
    draw_text(s, main.text[0], s.text_left(), s.margin, s.size);
    expect(s, main.text[0]);

    const layout_texts::SideNote& note = pick(s, layout_texts::side_notes());
    const Words box_words = measure_words(s.font, s.size, {note.title, note.text});
    const std::vector<std::string> lines = flow(box_words, {{0, 0, inner, 100}}).value().front();
    const int box_top = s.margin + s.random.below(4) * s.line_height;
    const int box_bottom = box_top + 2 * (thickness + padding) + static_cast<int>(lines.size()) * s.line_height;
    draw_frame(s, box_left, box_top, box_right, box_bottom, thickness);
    draw_text(s, lines, box_left + thickness + padding, box_top + thickness + padding, s.size);
    expect(s, lines);
}

void figure(Sheet& s) {
    const Words w = measure_words(s.font, s.size, prose(s, single_column_words));
    const int height = s.text_width() * (35 + s.random.below(15)) / 100;  // the drawing: 35 to 50 % as high as wide
    const int held = height / s.line_height + 3;  // slots of the drawing and the white around it
    const int first = 5 + s.random.below(5);      // text lines above the drawing
    const Flowed f = balance(
        w,
        [&](int n) {
            return std::vector<Frame>{{s.text_left(), s.margin, s.text_width(), std::min(n, first)},
                                      {s.text_left(), s.margin + (first + held) * s.line_height, s.text_width(),
                                       n - first - held}};
        },
        slots_below(s, s.margin));
    for (size_t i = 0; i < f.frames.size(); ++i) {
        draw_text(s, f.text[i], f.frames[i].x, f.frames[i].y, s.size);
        expect(s, f.text[i]);
    }
    draw_engraving(s, s.text_left(), s.margin + first * s.line_height + s.line_height, s.text_width(), height);
}

void running_head(Sheet& s) {
    const std::string chapter = pick(s, layout_texts::chapter_titles());
    const std::string number = std::to_string(3 + s.random.below(297));
    std::vector<std::string> head;
    if (s.random.below(2) == 0) {
        // The book's title at the left, the chapter's at the right.
        const std::string book = pick(s, layout_texts::book_titles());
        draw_text(s, {book}, s.text_left(), s.margin, s.size);
        const int advance = text_advances(s.font, s.size, {chapter}).front();
        draw_text(s, {chapter}, s.text_left() + s.text_width() - advance, s.margin, s.size);
        head = {book + " " + chapter};
    } else {
        const int advance = text_advances(s.font, s.size, {chapter}).front();
        draw_text(s, {chapter}, s.text_left() + (s.text_width() - advance) / 2, s.margin, s.size);
        head = {chapter};
    }
    expect(s, head);
    const int rule_y = s.margin + s.line_height + s.line_height / 4;
    if (s.random.below(2) == 0) {
        draw_segment(s.out.page, s.text_left(), rule_y, s.text_left() + s.text_width() - 1, rule_y, 2);
        add_area(s, AreaRole::drawing, s.text_left() - 2, rule_y - 2, s.text_left() + s.text_width() + 1, rule_y + 2);
    }
    draw_columns(s, equal_shares(2), s.margin + 2 * s.line_height + s.line_height / 2, column_words);
    const int advance = text_advances(s.font, s.size, {number}).front();
    draw_text(s, {number}, s.text_left() + (s.text_width() - advance) / 2, s.out.page.height - s.margin - s.line_height,
              s.size);
    expect(s, {number});
}

// A page of one or two columns turned by the angle; areas turned with it.
void turned(Sheet& s, int degrees) {
    if (s.random.below(2) == 0)
        draw_columns(s, equal_shares(1), s.margin, single_column_words);
    else
        draw_columns(s, equal_shares(2), s.margin, column_words);
    const int w = s.out.page.width, h = s.out.page.height;
    s.out.page = turn_page(s.out.page, degrees);
    for (LayoutArea& a : s.out.areas) {
        // The corners as turn_page moves pixels (see upright_to_image).
        auto moved = [&](int x, int y) -> std::pair<int, int> {
            switch (degrees) {
                case 90: return {y, w - 1 - x};
                case 180: return {w - 1 - x, h - 1 - y};
                default: return {h - 1 - y, x};
            }
        };
        const auto [x0, y0] = moved(a.left, a.top);
        const auto [x1, y1] = moved(a.right, a.bottom);
        a.left = std::min(x0, x1), a.right = std::max(x0, x1), a.top = std::min(y0, y1), a.bottom = std::max(y0, y1);
    }
}

void table(Sheet& s) {
    std::vector<std::string> cells;
    for (int i = 0; i < table_rows * table_columns; ++i) {
        const int digits = 2 + s.random.below(5);
        std::string number(1, static_cast<char>('1' + s.random.below(9)));
        while (static_cast<int>(number.size()) < digits) number += static_cast<char>('0' + s.random.below(10));
        cells.push_back(number);
    }
    const std::vector<int> advances = text_advances(s.font, s.size, cells);
    std::vector<int> widths(table_columns, 0);
    for (size_t i = 0; i < cells.size(); ++i) {
        int& width = widths[i % table_columns];
        width = std::max(width, advances[i]);
    }
    const int gap = static_cast<int>(table_gap_in_sizes * s.size);
    int total = gap * (table_columns - 1);
    for (int w : widths) total += w;
    const int left = s.text_left() + std::max(0, (s.text_width() - total) / 2);
    for (int r = 0; r < table_rows; ++r) {
        const int y = s.margin + r * s.line_height * 5 / 4;
        std::string row;
        int right = left;
        for (int c = 0; c < table_columns; ++c) {
            const size_t i = static_cast<size_t>(r * table_columns + c);
            right += widths[c];
            draw_text(s, {cells[i]}, right - advances[i], y, s.size);
            row += (c == 0 ? "" : " ") + cells[i];
            right += gap;
        }
        expect(s, {row});
    }
}

}  // namespace

int layout_page_width(int pixel_size) {
    return std::clamp(page_width_in_sizes * pixel_size, min_page_width, max_page_width);
}

LayoutPage make_layout_page(const std::string& kind, const std::string& font_path, int pixel_size, unsigned seed) {
    static const std::map<std::string, std::function<void(Sheet&)>> makers = {
        {"columns2", columns2},
        {"columns3", columns3},
        {"headline", headline},
        {"picture_caption", picture_caption},
        {"side_box", side_box},
        {"figure", figure},
        {"running_head", running_head},
        {"turned90", [](Sheet& s) { turned(s, 90); }},
        {"turned180", [](Sheet& s) { turned(s, 180); }},
        {"turned270", [](Sheet& s) { turned(s, 270); }},
        {"table", table},
    };
    const auto maker = makers.find(kind);
    if (maker == makers.end()) throw std::invalid_argument("no layout page of kind " + kind);
    Sheet s = new_sheet(kind, font_path, pixel_size, seed);
    maker->second(s);
    return s.out;
}
