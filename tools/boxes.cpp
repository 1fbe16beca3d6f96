// boxes: what the engine made of each box of a page, for finding why a
// character is misread. Renders the text (or reads a PGM page), runs the
// pipeline and lists every box in reading order with its code, candidates,
// bounds and line rows. --draw N draws box N as it lies on the page with its
// line rows; --ask N recognises box N again and shows what each recogniser
// adds on its own; --split N shows the cuts the split of unknown boxes tries.
//   boxes [--font NAME] [--size PX] [--degraded SEED] [--bilevel] [--page FILE.pgm]
//         [--draw N] [--ask N] [--split N] [--mode M] TEXT_LINE...
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/box.h"
#include "core/candidates.h"
#include "core/pixels.h"
#include "engine/job.h"
#include "engine/pipeline.h"
#include "image/image_files.h"
#include "output/word_spaces.h"
#include "recognition/dispatcher.h"
#include "recognition/driver.h"
#include "recognition/passes.h"
#include "recognition/recognisers.h"
#include "render.h"

namespace {

struct FontName {
    const char* name;
    const char* path;
};

const FontName font_names[] = {
    {"DejaVuSans", fonts::dejavu_sans},         {"DejaVuSerif", fonts::dejavu_serif},
    {"DejaVuMono", fonts::dejavu_mono},         {"LiberationSans", fonts::liberation_sans},
    {"LiberationSerif", fonts::liberation_serif}, {"LiberationMono", fonts::liberation_mono},
};

// Unknown and picture codes get markers, a blank is quoted and a newline escaped, so that they
// stay visible. Any other code is printed as the UTF-8 of that code point.
std::string code_text(int c) {
    if (c == unknown_code) return "?";
    if (c == picture_code) return "<pic>";
    if (c == 32) return "' '";
    if (c == 10) return "\\n";
    return u32_to_utf8(std::u32string(1, static_cast<char32_t>(c)));
}

// Each candidate prints as " code:weight". The loop stops at candidate_slots even if count claims
// more.
std::string candidates_text(const Box* b) {
    std::string s;
    for (int i = 0; i < b->candidates.count && i < candidate_slots; ++i)
        s += " " + code_text(b->candidates.code[i]) + ":" + std::to_string(b->candidates.weight[i]);
    return s;
}

// Prints the box's pixels, darker than t as '#', with one pixel of margin on each side. It spans
// from one row above the higher of the box top and the line's top row to one row below the lower
// of the box bottom and the line's bottom row. The line's top row is used only when it is
// positive.
void draw(const Box* b, int t) {
    const int y0 = std::min(b->top, b->rows.top > 0 ? b->rows.top : b->top) - 1;
    const int y1 = std::max(b->bottom, b->rows.bottom) + 1;
    for (int y = y0; y <= y1; ++y) {
        std::string row;
        for (int x = b->left - 1; x <= b->right + 1; ++x) row += get_pixel(b->pixmap, x, y) < t ? '#' : '.';
        // When line rows coincide, only the first name in the order top, mean, base, bottom is
        // shown.
        const char* mark = y == b->rows.top ? " top" : y == b->rows.mean ? " mean" : y == b->rows.base ? " base"
                           : y == b->rows.bottom ? " bottom" : "";
        // " <" marks the box's own top and bottom rows, so they can be told apart from the line
        // rows.
        std::printf("  %4d %s%s%s\n", y, row.c_str(), (y == b->top || y == b->bottom) ? " <" : "", mark);
    }
}

// A copy with candidates and code cleared, so each recogniser starts from nothing and the printed
// candidates are its own.
Box fresh(const Box* b) {
    Box c = box_copy(b);
    c.candidates.count = 0;
    c.code = unknown_code;
    return c;
}

// Recognises the whole box first, with accents cleared, and prints the bounds recognise_box
// leaves. The later steps start from those tightened bounds, not from the original box.
void ask(const Box* original, int t, ReadingState& state) {
    Box whole = fresh(original);
    whole.accent = 0;
    whole.accent_count = 0;
    const uint16_t r = recognise_box(&whole, t, 0, state);
    std::printf("  recognise_box again: %s,%s; bounds %d..%d x %d..%d, accent %d/%d\n", code_text(r).c_str(),
                candidates_text(&whole).c_str(), whole.left, whole.right, whole.top, whole.bottom,
                whole.accent_count, whole.accent);
    // The glyph as the driver's first attempt cuts it, from the tightened box.
    Box b = fresh(&whole);
    // Bounds are inclusive: left 10 and right 19 give w 10.
    const int w = b.right - b.left + 1, h = b.bottom - b.top + 1;
    std::vector<uint8_t> buffer(static_cast<size_t>(w) * h);
    Pixmap glyph{buffer.data(), 0, 0, 1};
    // If the region cannot be copied, nothing more is printed for this box.
    if (copy_region(b.pixmap, b.left, b.top, w, h, &glyph, static_cast<int64_t>(buffer.size())) != 0) return;
    isolate_glyph(&glyph, &b, t);
    std::printf("  glyph %d x %d:\n", w, h);
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) row += get_pixel(&glyph, x, y) < t ? '#' : '.';
        std::printf("    %3d %s\n", y, row.c_str());
    }
    // Five runs: filter 0 at thresholds t, t+32 and t-32, then filters 1 and 2 at t only.
    for (int filter = 0; filter <= 2; ++filter) {
        for (int dt : {0, 32, -32}) {
            if (filter != 0 && dt != 0) continue;
            // The global filter is raised here and lowered at the end of the same pass. The two
            // must stay paired, or every later run and box would see a shifted filter.
            pixel_reading.filter += filter;
            Box d = fresh(&b);
            const uint16_t code = recognise_glyph(&d, &glyph, t + dt, state);
            std::printf("  dispatcher (filter +%d, t %+d): %s,%s\n", filter, dt, code_text(code).c_str(),
                        candidates_text(&d).c_str());
            // recognise_l is tried apart from the dispatcher and printed only when it yields a
            // code or candidates.
            Box l = fresh(&b);
            const uint16_t lc = recognise_l(&l, &glyph, t + dt, state);
            if (l.candidates.count > 0 || lc != unknown_code)
                std::printf("    l: %s,%s\n", code_text(lc).c_str(), candidates_text(&l).c_str());
            // Each recogniser in the chain runs alone, on its own fresh box and context. It is
            // printed only when it adds something, which shows what each contributes.
            for (const NamedRecogniser& n : recogniser_chain) {
                Box c = fresh(&b);
                GlyphContext g = glyph_context(&c, &glyph, t + dt, state);
                const uint16_t code = n.recognise(&g);
                if (c.candidates.count > 0 || code != unknown_code)
                    std::printf("    %s: %s,%s\n", n.name, code_text(code).c_str(), candidates_text(&c).c_str());
            }
            pixel_reading.filter -= filter;
        }
    }
}

// What the split of unknown boxes sees in box b: the stroke count, the cut
// columns with their scores, and what each part of every cut reads as.
void trace_split(const Box* b, int t, ReadingState& state) {
    const int runs = split_stroke_count(b->pixmap, b, t);
    const SplitCuts cuts = find_split_cuts(b->pixmap, b, t);
    // Cuts are offsets from the integer centre. For left 10 and right 21 the centre is 15, so
    // offset 2 puts the cut at 17: the left part is 10..17 and the right part 18..21.
    const int centre = (b->left + b->right) / 2;
    std::printf("  split: runs %d\n", runs);
    for (const SplitCut& c : cuts.cut) {
        const int m = centre + c.offset;
        Box left = fresh(b), right = fresh(b);
        // Each part's seed lies at its own top-left column: b->left for the left part, m+1 for the
        // right.
        left.right = m, left.seed_x = b->left, left.seed_y = b->top;
        right.left = m + 1, right.seed_x = m + 1, right.seed_y = b->top;
        // Accents are cleared, as in ask, so neither part inherits the whole box's accent.
        left.accent = right.accent = 0;
        left.accent_count = right.accent_count = 0;
        const int a = recognise_box(&left, t, 0, state), r = recognise_box(&right, t, 0, state);
        std::printf("    cut at %d (score %d): %s,%s | %s,%s\n", m, c.score, code_text(a).c_str(),
                    candidates_text(&left).c_str(), code_text(r).c_str(), candidates_text(&right).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string font = "DejaVuSans", page_file, mode = "8";
    bool dither = false;
    int size = 40, draw_index = -1, ask_index = -1, split_index = -1, seed = -1;
    std::vector<std::string> lines;
    // An option that takes a value matches only when a value follows it; a trailing "--size" alone
    // becomes a text line. Non-numeric values read as 0 through atoi.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool v = i + 1 < argc;
        if (a == "--font" && v) font = argv[++i];
        else if (a == "--size" && v) size = std::atoi(argv[++i]);
        else if (a == "--degraded" && v) seed = std::atoi(argv[++i]);
        else if (a == "--bilevel") dither = true;
        else if (a == "--page" && v) page_file = argv[++i];
        else if (a == "--draw" && v) draw_index = std::atoi(argv[++i]);
        else if (a == "--ask" && v) ask_index = std::atoi(argv[++i]);
        else if (a == "--split" && v) split_index = std::atoi(argv[++i]);
        else if (a == "--mode" && v) mode = argv[++i];
        else lines.push_back(a);
    }
    // Without a page file, the text is rendered to a temporary PGM file and read back. Rendered
    // pages then take the same read path as given ones.
    std::string path = page_file;
    if (path.empty()) {
        const char* font_path = nullptr;
        for (const FontName& f : font_names)
            if (font == f.name) font_path = f.path;
        // A name not in font_names is taken as a font path.
        if (font_path == nullptr) font_path = font.c_str();
        RenderOptions r;
        r.pixel_size = size;
        GreyPage page = render_text(font_path, lines, r).page;
        // A negative seed means no degrading. Degrading is done before dithering when both are
        // asked for.
        if (seed >= 0) page = degrade_page(page, static_cast<unsigned>(seed));
        if (dither) page = dither_page(page);
        path = make_temp_file(".pgm");
        write_pgm_file(path, page);
    }
    Job job;
    // A non-numeric mode reads as 0.
    job.options.mode = std::atoi(mode.c_str());
    job.options.out_format = format_utf8;
    const Status s = read_page(path.c_str(), job.page.image);
    // The temporary file is removed as soon as it is read, before the status is checked, and only
    // when it was made here.
    if (page_file.empty()) std::remove(path.c_str());
    if (!s.ok()) {
        std::fprintf(stderr, "boxes: %s\n", s.reason.c_str());
        return 1;
    }
    run_pipeline(job);
    const Page& page = job.page;
    const PageStats& stats = page.stats;
    std::printf("avg %dx%d, space %d (gap %d, pitch %d%s)\n", stats.avg_width, stats.avg_height,
                word_space_width(page, job.options), stats.gap_space, stats.pitch, stats.fixed_pitch ? ", fixed" : "");
    std::printf("skew %d over width %d; lines:", page.lines.skew, page.pixmap()->width);
    // Each line prints as [top mean base bottom | left..right], starting from index 1.
    for (int i = 1; i < page.lines.count; ++i)
        std::printf(" [%d %d %d %d | %d..%d]", page.lines.top[i], page.lines.mean[i], page.lines.base[i],
                    page.lines.bottom[i], page.lines.left[i], page.lines.right[i]);
    std::printf("\n");
    // The boxes read again as the pipeline read them.
    const PixelReadingScope pixels(page.threshold);
    ReadingState state = reading_state(page, job.options);
    int index = 0;
    // index counts boxes in the list's order, the numbers that --draw, --ask and --split take. A
    // negative index never matches. When several flags name the same box, they run in the order
    // draw, ask, split.
    for_each_item<Box>(&job.page.boxes, [&](Box* b) {
        std::printf("%3d %-4s %4d..%-4d x %4d..%-4d line %d (%d %d %d %d) acc %d/%d%s\n", index,
                    code_text(b->code).c_str(), b->left, b->right, b->top, b->bottom, b->line, b->rows.top,
                    b->rows.mean, b->rows.base, b->rows.bottom, b->accent_count, b->accent,
                    candidates_text(b).c_str());
        if (index == draw_index) draw(b, page.threshold);
        if (index == ask_index) ask(b, page.threshold, state);
        if (index == split_index) trace_split(b, page.threshold, state);
        ++index;
    });
    return 0;
}
