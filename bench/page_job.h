#pragma once
// A job over a fresh copy of a page, made current for its lifetime, and the
// page steps the benchmarks run before the step they time.
#include "analysis/components.h"
#include "analysis/dust.h"
#include "analysis/threshold.h"
#include "core/job.h"
#include "render.h"

struct PageJob {
    Job job;
    explicit PageJob(const GreyPage& page, int mode = 0) {
        job_init(&job);
        current_job = &job;
        job.page_pixels = page.pixels;
        job.page = Pixmap{job.page_pixels.data(), page.width, page.height, 1};
        job.mode = mode;
    }
    ~PageJob() {
        job_free(&job);
        current_job = nullptr;
    }
    PageJob(const PageJob&) = delete;
    PageJob& operator=(const PageJob&) = delete;
};

// The page's threshold found and its greys normalised, as the pipeline does.
inline void threshold_page(Job& job) {
    Pixmap* p = &job.page;
    job.threshold = compute_threshold(p->data, p->width, 0, 0, p->width, p->height);
    normalise_grey(p->data, p->width, 0, 0, p->width, p->height, job.threshold);
    job.threshold = 160;
}

// The page steps before the bar codes: threshold, components, dust.
inline void prepare_up_to_bar_codes(Job& job) {
    threshold_page(job);
    extract_components(&job.page);
    remove_dust();
}
