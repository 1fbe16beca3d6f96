#pragma once
// Pages given to a job by hand: a grey page copied in, a page thresholded as
// the pipeline does, a page with its components extracted, ink rectangles.
#include <cstdint>
#include <utility>

#include "analysis/components.h"
#include "analysis/threshold.h"
#include "core/job.h"
#include "test_support.h"

// Gives the job a copy of a grey page (0 ink, 255 background) and sets the
// pipeline's threshold.
inline void set_page(Job& job, const GreyPage& page) {
    job.page_pixels.assign(page.pixels.begin(), page.pixels.end());
    job.page = Pixmap{job.page_pixels.data(), page.width, page.height, 1};
    job.threshold = 160;
}

// A blank page of the given size.
inline void set_blank_page(Job& job, int width, int height) { set_page(job, GreyPage(width, height)); }

// Makes the page (not copied) the job's page, its grey rewritten around its
// own threshold as the pipeline does, and sets the pipeline's threshold 160.
inline void set_thresholded_page(Job& job, GreyPage& page) {
    job.page = page.pixmap();
    job.threshold = compute_threshold(page.pixels.data(), page.width, 0, 0, page.width, page.height);
    normalise_grey(page.pixels.data(), page.width, 0, 0, page.width, page.height, job.threshold);
    job.threshold = 160;
}

// A job over the page (kept with it) with the page's components extracted at
// threshold 160.
struct ExtractedPage {
    JobScope scope;
    GreyPage page;
    int count = 0;  // the boxes extracted
    explicit ExtractedPage(GreyPage p) : page(std::move(p)) {
        scope.job.page = page.pixmap();
        scope.job.threshold = 160;
        count = extract_components(&scope.job.page);
    }
    Job& job() { return scope.job; }
};

// Draws an ink rectangle (inclusive) into a grey page.
inline void fill(GreyPage& page, int left, int top, int right, int bottom, uint8_t grey = 0) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) page.at(x, y) = grey;
}
