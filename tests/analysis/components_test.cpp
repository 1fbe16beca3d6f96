#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "analysis/box.h"
#include "analysis/components.h"
#include "analysis/pixels.h"
#include "analysis/threshold.h"
#include "test_support.h"

namespace {

struct Rect {
    int left, right, top, bottom;
    bool operator==(const Rect&) const = default;
};

std::vector<Box*> boxes_of(Job& job) {
    std::vector<Box*> out;
    for (Node* n = job.boxes.first; n != nullptr; n = n->next) out.push_back(static_cast<Box*>(n->data));
    return out;
}

std::vector<Rect> rects_of(Job& job) {
    std::vector<Rect> out;
    for (Box* b : boxes_of(job)) out.push_back({b->left, b->right, b->top, b->bottom});
    return out;
}

// Extracts the components of the page in a fresh job (threshold 160).
struct Extracted {
    JobScope scope;
    GreyPage page;
    int count = 0;
    explicit Extracted(GreyPage p) : page(std::move(p)) {
        scope.job.page = page.pixmap();
        scope.job.threshold = 160;
        count = extract_components(&scope.job.page);
    }
};

TEST(Components, BoxesOfSmallPatterns) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;
        std::vector<Rect> boxes;
    };
    const std::vector<Case> cases = {
        {"single pixel", {".....", "..#..", "....."}, {{2, 2, 1, 1}}},
        {"empty page", {"....", "...."}, {}},
        {"corner-touching pixels are one component", {"#..", ".#.", "..#"}, {{0, 2, 0, 2}}},
        // Ink between two holes of one row that no span reaches seeds further boxes.
        {"three rows of nine",
         {"#########", "#.#.#.#.#", "#########"},
         {{0, 8, 0, 2}, {0, 4, 0, 2}, {4, 8, 0, 2}}},
        {"ink touching every border", {"####", "#..#", "#..#", "####"}, {{0, 3, 0, 3}}},
        {"seed order: top row first, then leftmost",
         {"...#..", "#.....", "#..##."},
         {{3, 3, 0, 0}, {0, 0, 1, 2}, {3, 4, 2, 2}}},
        {"ring with an island", {"#####", "#...#", "#.#.#", "#...#", "#####"}, {{0, 4, 0, 4}, {2, 2, 2, 2}}},
    };
    for (const Case& c : cases) {
        GreyPage page(c.rows.empty() ? 0 : static_cast<int>(std::string(c.rows[0]).size()),
                      static_cast<int>(c.rows.size()));
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) page.at(x, y) = c.rows[y][x] == '#' ? 0 : 255;
        Extracted e(page);
        EXPECT_EQ(rects_of(e.scope.job), c.boxes) << c.name;
        EXPECT_EQ(e.count, static_cast<int>(c.boxes.size())) << c.name;
        EXPECT_EQ(e.scope.job.box_count, e.count) << c.name;
    }
}

TEST(Components, BoxRecordAndSums) {
    Extracted e(bitmap({
        "......",
        ".##...",
        ".#...#",
        "....##",
    }));
    const std::vector<Box*> boxes = boxes_of(e.scope.job);
    ASSERT_EQ(boxes.size(), 2u);
    const Box& a = *boxes[0];
    EXPECT_EQ(a.seed_x, 1);
    EXPECT_EQ(a.seed_y, 1);
    EXPECT_EQ(a.group_id, 1);
    EXPECT_EQ(boxes[1]->group_id, 2);
    EXPECT_EQ(boxes[1]->seed_x, 5);
    EXPECT_EQ(boxes[1]->seed_y, 2);
    EXPECT_EQ(a.code, unknown_code);
    EXPECT_EQ(a.fallback_code, unknown_code);
    EXPECT_EQ(a.accent, 0);
    EXPECT_EQ(a.accent_count, 0);
    EXPECT_EQ(a.line, 0);
    EXPECT_EQ(a.line_base, 0);
    EXPECT_EQ(a.candidate_count, 0);
    EXPECT_EQ(a.text, nullptr);
    EXPECT_EQ(a.pixmap, &e.scope.job.page);
    EXPECT_EQ(e.scope.job.sum_width, 2 + 2);
    EXPECT_EQ(e.scope.job.sum_height, 2 + 2);
    // Every ink pixel is claimed with all three marks, the seeds with bit 0 too;
    // background stays unmarked.
    Pixmap* p = &e.scope.job.page;
    EXPECT_EQ(get_marks(p, 1, 1), 7);
    EXPECT_EQ(get_marks(p, 1, 2), 7);
    EXPECT_EQ(get_marks(p, 4, 3), 7);
    EXPECT_EQ(get_marks(p, 0, 0), 0);
    EXPECT_EQ(get_marks(p, 2, 2), 0);
}

TEST(Components, PictureCodeFromTheAreaOfTheRectangle) {
    // A one-pixel diagonal: the ink count is tiny, the rectangle is what counts.
    struct Case {
        int w, h;
        uint16_t code;
    };
    for (const Case& c : {Case{200, 100, picture_code}, Case{100, 200, picture_code}, Case{19999, 1, unknown_code},
                          Case{20000, 1, picture_code}, Case{199, 100, unknown_code}}) {
        GreyPage page(c.w + 2, c.h + 2, 255);
        const int n = std::max(c.w, c.h);
        for (int i = 0; i < n; ++i) page.at(1 + i * (c.w - 1) / std::max(n - 1, 1), 1 + i * (c.h - 1) / std::max(n - 1, 1)) = 0;
        Extracted e(page);
        ASSERT_EQ(e.count, 1) << c.w << "x" << c.h;
        const Box& b = *boxes_of(e.scope.job)[0];
        EXPECT_EQ(b.right - b.left + 1, c.w);
        EXPECT_EQ(b.bottom - b.top + 1, c.h);
        EXPECT_EQ(b.code, c.code) << c.w << "x" << c.h;
    }
}

TEST(Components, TraceConnectivityAndCount) {
    JobScope s;
    GreyPage page = bitmap({
        "#...",
        ".#..",
        "....",
    });
    Pixmap p = page.pixmap();
    clear_marks(&p, 0, 3, 0, 2);
    struct Case {
        int connectivity;
        int count;
        Rect bounds;
    };
    for (const Case& c : {Case{0, 1, {0, 0, 0, 0}}, Case{1, 2, {0, 1, 0, 1}}}) {
        clear_marks(&p, 0, 3, 0, 2);
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        EXPECT_EQ(trace_and_mark(&p, 0, 0, x0, x1, y0, y1, 160, 2, c.connectivity), c.count);
        EXPECT_EQ((Rect{x0, x1, y0, y1}), c.bounds) << "connectivity " << c.connectivity;
        EXPECT_EQ(get_marks(&p, 0, 0), 2);
        EXPECT_EQ(get_marks(&p, 1, 1), c.connectivity == 1 ? 2 : 0);
        // The bounds only grow: a caller's wider box is kept.
        int wx0 = -5, wx1 = 9, wy0 = -5, wy1 = 9;
        clear_marks(&p, 0, 3, 0, 2);
        trace_and_mark(&p, 0, 0, wx0, wx1, wy0, wy1, 160, 2, c.connectivity);
        EXPECT_EQ((Rect{wx0, wx1, wy0, wy1}), (Rect{-5, 9, -5, 9}));
    }
    // A marked seed, or one outside the pixmap, is refused; marking a marked
    // pixel again counts nothing.
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    EXPECT_EQ(trace_and_mark(&p, 0, 0, x0, x1, y0, y1, 160, 4, 1), 0);
    EXPECT_EQ(trace_and_mark(&p, -1, 0, x0, x1, y0, y1, 160, 4, 1), 0);
    EXPECT_EQ(trace_and_mark(&p, 4, 0, x0, x1, y0, y1, 160, 4, 1), 0);
    EXPECT_EQ(get_marks(&p, 0, 0), 2);
}

TEST(Components, MarkComponentFollowsBackgroundFromABackgroundSeed) {
    JobScope s;
    GreyPage page = bitmap({
        "......",
        ".####.",
        ".#..#.",
        ".#..#.",
        ".####.",
        "......",
    });
    Pixmap p = page.pixmap();
    clear_marks(&p, 0, 5, 0, 5);  // white 255 carries all three mark bits
    // The hole: four background pixels, nothing else.
    EXPECT_EQ(mark_component(&p, 2, 2, 160, 1), 4);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool hole = x >= 2 && x <= 3 && y >= 2 && y <= 3;
            EXPECT_EQ(get_marks(&p, x, y), hole ? 1 : 0) << x << "," << y;
        }
    EXPECT_EQ(mark_component(&p, 2, 2, 160, 1), 0);   // already marked
    EXPECT_EQ(mark_component(&p, 6, 0, 160, 1), 0);   // outside
    EXPECT_EQ(mark_component(&p, 0, 0, 160, 2), 20);  // the outer background ring
    EXPECT_EQ(mark_component(&p, 1, 1, 160, 4), 12);  // the ring of ink
}

TEST(Components, MarkComponentTakesItsConnectivityFromThePixelFilter) {
    JobScope s;
    for (int filter : {0, 1}) {
        GreyPage page = bitmap({
            "#.....",
            ".#....",
            "......",
        });
        Pixmap p = page.pixmap();
        clear_marks(&p, 0, 5, 0, 2);
        // The pair touches the outermost row and column, where the diagonal
        // filter reads plain: only the connectivity differs.
        s.job.pixel_filter = filter;
        EXPECT_EQ(mark_component(&p, 0, 0, 160, 7), filter == 1 ? 2 : 1) << filter;
    }
}

// 8-connected ink components of a page (ink < 160), counted with a plain flood fill.
int count_parts(const GreyPage& page) {
    std::vector<uint8_t> seen(page.pixels.size(), 0);
    std::vector<std::array<int, 2>> stack;
    int parts = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            if (page.at(x, y) >= 160 || seen[size_t(y) * page.width + x]) continue;
            ++parts;
            stack.push_back({x, y});
            seen[size_t(y) * page.width + x] = 1;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= page.width || ny >= page.height) continue;
                        const size_t i = size_t(ny) * page.width + nx;
                        if (page.at(nx, ny) >= 160 || seen[i]) continue;
                        seen[i] = 1;
                        stack.push_back({nx, ny});
                    }
            }
        }
    return parts;
}

TEST(Components, RenderedTextGivesOneBoxPerGlyphPart) {
    const std::vector<std::string> lines = {"The quick brown fox jumps over", "the lazy dog; 0123456789 %&$@!?",
                                            "ABCDEFGHIJKLM abcdefghijklm iij"};
    for (const char* font : {fonts::dejavu_sans, fonts::liberation_serif}) {
        RenderedPage r = render_text(font, lines, RenderOptions{.pixel_size = 28});
        JobScope s;
        s.job.page = r.page.pixmap();
        s.job.threshold = compute_threshold(r.page.pixels.data(), r.page.width, 0, 0, r.page.width, r.page.height);
        normalise_grey(r.page.pixels.data(), r.page.width, 0, 0, r.page.width, r.page.height, s.job.threshold);
        s.job.threshold = 160;
        const GreyPage binary = r.page;
        const int parts = count_parts(binary);
        EXPECT_GT(parts, 80) << font;
        EXPECT_EQ(extract_components(&s.job.page), parts) << font;
        // Every box lies inside the ink of one rendered glyph or joins neighbours.
        int inside_a_glyph = 0;
        for (Box* b : boxes_of(s.job)) {
            for (const GlyphPlacement& g : r.glyphs)
                if (b->left >= g.left - 1 && b->right <= g.right + 1 && b->top >= g.top - 1 && b->bottom <= g.bottom + 1) {
                    ++inside_a_glyph;
                    break;
                }
        }
        EXPECT_GE(inside_a_glyph * 10, parts * 9) << font;
    }
}

}  // namespace
