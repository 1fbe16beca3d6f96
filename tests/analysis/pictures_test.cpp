#include "analysis/pictures.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "analysis/dust.h"
#include "box_lists.h"
#include "page_setup.h"
#include "render.h"
#include "texts.h"

namespace {

struct Area {
    int left, top, right, bottom;
    bool holds(const Box* b) const { return b->left >= left && b->right <= right && b->top >= top && b->bottom <= bottom; }
};

// A page of two paragraphs of prose: the first in a ruled frame, a rule
// under the second, and beside them a field of grey specks and blots like a
// photograph thresholded.
struct LayoutPage {
    GreyPage grey{1700, 900};
    Area framed{}, second{}, rule{}, photo{};

    LayoutPage() {
        RenderOptions options;
        options.pixel_size = 24;
        const std::vector<std::string>& prose = texts::prose();
        const RenderedPage first = render_text(fonts::dejavu_sans, {prose.begin(), prose.begin() + 4}, options);
        const RenderedPage other = render_text(fonts::dejavu_sans, {prose.begin() + 4, prose.begin() + 8}, options);
        paste(grey, first.page, 40, 40);
        framed = {40, 40, 40 + first.page.width - 1, 40 + first.page.height - 1};
        for (int t = 0; t < 3; ++t) {  // the frame, 3 pixels thick, 10 pixels out
            fill(grey, framed.left - 10 - t, framed.top - 10 - t, framed.right + 10 + t, framed.top - 10 - t);
            fill(grey, framed.left - 10 - t, framed.bottom + 10 + t, framed.right + 10 + t, framed.bottom + 10 + t);
            fill(grey, framed.left - 10 - t, framed.top - 10 - t, framed.left - 10 - t, framed.bottom + 10 + t);
            fill(grey, framed.right + 10 + t, framed.top - 10 - t, framed.right + 10 + t, framed.bottom + 10 + t);
        }
        const int y = framed.bottom + 60;
        paste(grey, other.page, 40, y);
        second = {40, y, 40 + other.page.width - 1, y + other.page.height - 1};
        rule = {40, second.bottom + 20, second.right, second.bottom + 22};
        fill(grey, rule.left, rule.top, rule.right, rule.bottom);
        photo = {second.right + 80, 60, 1660, 700};
        std::mt19937 random(7);
        for (int py = photo.top; py <= photo.bottom; ++py)
            for (int px = photo.left; px <= photo.right; ++px) {
                // Darker towards the middle, with noise: blots and specks.
                const double cx = (px - (photo.left + photo.right) / 2.0) / (photo.right - photo.left);
                const double cy = (py - (photo.top + photo.bottom) / 2.0) / (photo.bottom - photo.top);
                const double dark = 0.55 - (cx * cx + cy * cy);
                if (std::uniform_real_distribution<double>(0, 1)(random) < dark) grey.at(px, py) = 0;
            }
    }
};

}  // namespace

// A frame and a rule leave the page and keep no text; the photograph becomes
// a picture block that takes its specks with it; every letter of the prose
// stays a box.
TEST(SetPicturesApart, SetsFramesAndRulesAsideAndTakesPhotographsOutOfTheText) {
    LayoutPage layout;
    ExtractedPage extracted(layout.grey);
    Page& page = extracted.page();
    ASSERT_TRUE(remove_dust(page, extracted.options()).ok());
    ASSERT_TRUE(classify_pictures(page, extracted.options()).ok());
    int framed_before = 0, second_before = 0;
    for (const Box* b : boxes_of(page)) {
        framed_before += layout.framed.holds(b);
        second_before += layout.second.holds(b);
    }
    ASSERT_GT(framed_before, 100);

    ASSERT_TRUE(set_pictures_apart(page, extracted.options()).ok());
    int framed_after = 0, second_after = 0, in_photo = 0, long_boxes = 0;
    for (const Box* b : boxes_of(page)) {
        framed_after += layout.framed.holds(b);
        second_after += layout.second.holds(b);
        in_photo += layout.photo.holds(b);
        long_boxes += b->right - b->left > 400;  // a side of the frame, or the rule
    }
    EXPECT_EQ(framed_after, framed_before);
    EXPECT_EQ(second_after, second_before);
    EXPECT_EQ(in_photo, 0);
    EXPECT_EQ(long_boxes, 0);

    ASSERT_EQ(page.blocks.size(), 1u);
    const PageBlock& picture = page.blocks[0];
    EXPECT_EQ(picture.kind, BlockKind::picture);
    EXPECT_GE(picture.left, layout.photo.left - 2);
    EXPECT_LE(picture.right, layout.photo.right + 2);
    EXPECT_GT(picture.right - picture.left, (layout.photo.right - layout.photo.left) / 2);
}
