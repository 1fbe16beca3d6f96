// The steps of one page in their fixed order. Each step works on the job
// through current_job; progress is reported as (phase, percent) between them.
#include "engine/pipeline.h"

#include <new>

#include "analysis/components.h"
#include "analysis/dust.h"
#include "analysis/groups.h"
#include "analysis/joining.h"
#include "analysis/lines.h"
#include "analysis/pictures.h"
#include "analysis/repairs.h"
#include "analysis/smoothing.h"
#include "analysis/threshold.h"
#include "barcode/detect.h"
#include "core/box.h"
#include "core/progress.h"
#include "database/database.h"
#include "image/image_files.h"
#include "output/context.h"
#include "output/layout.h"
#include "output/line_assignment.h"
#include "output/output_lines.h"
#include "recognition/kept_readings.h"
#include "recognition/passes.h"

namespace {

void report(int phase) { report_progress(phase, 0); }

// The debug drawings need the debug copy's pixel buffer; without it they are
// skipped. False when the drawing could not be written: the run stops then.
bool draw_debug(Job* job, const char* name, int style) {
    if (!(job->verbose & verbose_debug_image) || job->debug_image.data == nullptr) return true;
    Status s = draw_debug_image(name, &job->debug_image, &job->page, style);
    if (s.ok()) return true;
    if (job->failure.ok()) job->failure = s;
    return false;
}

// The page's kept box readings live from its recognition to its end.
class PageReadings {
public:
    PageReadings() { begin_page_readings(); }
    ~PageReadings() { end_page_readings(); }
    PageReadings(const PageReadings&) = delete;
    PageReadings& operator=(const PageReadings&) = delete;
};

}  // namespace

int run_pipeline(Job* job) {
    const PageReadings readings;
    Pixmap* page = &job->page;
    report(0);
    if (job->threshold == 0)
        job->threshold = compute_threshold(page->data, page->width, 0, 0, page->width, page->height);
    normalise_grey(page->data, page->width, 0, 0, page->width, page->height, job->threshold);
    job->threshold = 160;
    report(5);
    if (job->verbose & verbose_debug_image) {
        const int64_t size = int64_t{page->width} * page->height;
        // Without memory for the copy the run goes on; the drawings are then skipped.
        try {
            job->debug_pixels.assign(static_cast<size_t>(size), 0);
        } catch (const std::bad_alloc&) {
            job->debug_pixels.clear();
        }
        job->debug_image = Pixmap{job->debug_pixels.empty() ? nullptr : job->debug_pixels.data(), 0, 0, 1};
        copy_region(page, 0, 0, page->width, page->height, &job->debug_image, size);
    }
    if (job->mode & mode_database) {
        load_database();
        if (!job->failure.ok()) return 0;
    }
    report(8);
    extract_components(page);
    if (!job->failure.ok()) return 0;
    if (job->box_count == 0) return 1;
    report(10);
    remove_dust();
    smooth_bilevel_edges();
    report(12);
    find_bar_codes(job);
    classify_pictures();
    absorb_pictures();
    remove_isolated_specks();
    estimate_skew(job);
    find_text_lines(page, job->mode);
    report(20);
    assign_lines();
    if (refine_skew(job)) {
        find_text_lines(page, job->mode);
        assign_lines();
    }
    if (!draw_debug(job, "out10.bmp", 0)) return 0;
    split_across_lines(job->mode);
    split_glued_strokes(page);
    if (!job->failure.ok()) return 0;
    list_sort(&job->boxes, compare_box_order);
    join_broken(page);
    remove_strays();
    estimate_word_spaces();
    if (!job->failure.ok()) return 0;
    if (job->mode & mode_shape_groups) group_shapes(page);
    report(30);
    recognise_pass(page, job->mode);
    report(60);
    if (!draw_debug(job, "out20.bmp", 1)) return 0;
    learn_from_page(page, job->mode);
    report(70);
    split_unknown(page, job->mode);
    report(80);
    if (job->space_width == 0) job->space_width = job->fixed_pitch ? job->pitch : job->gap_space;
    insert_spaces_and_breaks(page, job->space_width);
    if (!job->failure.ok()) return 0;
    if (!(job->mode & mode_no_context)) correct_by_context(page);
    if (job->layout != nullptr) collect_layout(job, job->layout);
    build_output_lines(job->mode);
    report(90);
    if (!draw_debug(job, "out30.bmp", 2)) return 0;
    report(100);
    return 0;
}
