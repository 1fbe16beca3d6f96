#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/kept_readings.h"
#include "render.h"
#include "test_support.h"
#include "texts.h"

namespace {

const std::vector<std::string> lines(texts::prose().begin(), texts::prose().begin() + 6);

struct Reading {
    EngineResult result;
    KeptReadingCounts counts;
};

Reading read_page(const GreyPage& page, bool checking) {
    check_kept_readings(checking);
    Reading r{run_engine_on(page), kept_reading_counts()};
    check_kept_readings(false);
    return r;
}

// On rendered prose in every test font, at small and ordinary sizes, printed
// on the page's edge, and sprinkled with specks that lie beside some letters
// and not beside their twins: every kept outcome given again is the outcome
// of reading the box afresh, and the page reads the same either way.
TEST(KeptReadings, GiveWhatAFreshReadingGives) {
    struct Case {
        int pixel_size, margin;
        bool antialias;
        int specks;
    };
    for (const TestFont& font : test_fonts) {
        for (const Case c : {Case{20, 40, true, 0}, Case{30, 40, true, 0}, Case{24, 1, false, 0},
                             Case{20, 40, true, 2000}, Case{30, 40, false, 2000}}) {
            SCOPED_TRACE(std::string(font.name) + " " + std::to_string(c.pixel_size) + " px, margin " +
                         std::to_string(c.margin) + ", specks " + std::to_string(c.specks));
            RenderOptions options;
            options.pixel_size = c.pixel_size;
            options.margin = c.margin;
            options.antialias = c.antialias;
            GreyPage page = render_text(font.path, lines, options).page;
            if (c.specks > 0) page = add_specks(page, c.specks, 7);

            const Reading kept = read_page(page, false);
            const Reading checked = read_page(page, true);
            ASSERT_EQ(kept.result.status, INKREAD_OK);
            EXPECT_GT(kept.counts.given, 0);
            EXPECT_GT(checked.counts.given, 0);
            EXPECT_EQ(checked.counts.differed, 0);
            EXPECT_EQ(kept.result.text, checked.result.text);
        }
    }
}

}  // namespace
