// The steps of one page in their fixed order. Each step takes the page and
// the run's options, Status step(Page&, const Options&); the first failure
// ends the page. Progress is reported as (phase, percent) between them.
#include "engine/pipeline.h"

#include <new>

#include "analysis/components.h"
#include "analysis/dust.h"
#include "analysis/groups.h"
#include "analysis/joining.h"
#include "analysis/line_assignment.h"
#include "analysis/lines.h"
#include "analysis/orientation.h"
#include "analysis/pictures.h"
#include "analysis/repairs.h"
#include "analysis/smoothing.h"
#include "analysis/threshold.h"
#include "barcode/detect.h"
#include "core/box.h"
#include "core/pixels.h"
#include "database/database.h"
#include "image/image_files.h"
#include "output/context.h"
#include "output/layout.h"
#include "output/output_lines.h"
#include "output/word_spaces.h"
#include "recognition/kept_readings.h"
#include "recognition/passes.h"
#include "recognition/word_segments.h"

namespace {

using Step = Status (*)(Page&, const Options&);

// The page's kept box readings live from its recognition to its end.
class PageReadings {
public:
    PageReadings() { begin_page_readings(); }
    ~PageReadings() { end_page_readings(); }
    PageReadings(const PageReadings&) = delete;
    PageReadings& operator=(const PageReadings&) = delete;
};

// The copy of the normalised page the diagnostics draw on (verbose bit
// 0x20). Without memory for it the run goes on; the drawings are then skipped.
Status copy_for_debug(Page& page, const Options& options) {
    if (!(options.verbose & verbose_debug_image)) return {};
    const Pixmap* p = page.pixmap();
    const int64_t size = int64_t{p->width} * p->height;
    try {
        page.debug_image.pixels.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        page.debug_image.pixels.clear();
    }
    Pixmap& debug = page.debug_image.pixmap;
    debug = Pixmap{page.debug_image.pixels.empty() ? nullptr : page.debug_image.pixels.data(), 0, 0, 1};
    copy_region(p, 0, 0, p->width, p->height, &debug, size);
    return {};
}

Status load_database_asked(Page& page, const Options& options) {
    return (options.mode & mode_database) ? load_database(page, options) : Status{};
}

Status group_shapes_asked(Page& page, const Options& options) {
    return (options.mode & mode_shape_groups) ? group_shapes(page, options) : Status{};
}

Status correct_by_context_asked(Page& page, const Options& options) {
    return (options.mode & mode_no_context) ? Status{} : correct_by_context(page, options);
}

// The page's layout is read with mode bit 0x200, unless the older block cut
// (0x004) is asked for.
bool layout_asked(const Options& options) {
    return (options.mode & mode_layout) && !(options.mode & mode_blocks);
}

// The page's layout reads a turned page upright: the image is turned and its
// boxes are found again.
Status upright_by_mode(Page& page, const Options& options);

// Pictures: the page's layout sets them apart as blocks; otherwise they
// swallow the odd boxes around them and print as pictures.
Status pictures_by_mode(Page& page, const Options& options) {
    return layout_asked(options) ? set_pictures_apart(page, options) : absorb_pictures(page, options);
}

Status sort_into_reading_order(Page& page, const Options&) {
    list_sort(&page.boxes, compare_box_order);
    return {};
}

// The debug drawings, the frames of the boxes after line assignment (style
// 0), after recognition (1) and at the end (2), each written to its file.
template <int style>
Status draw_debug(Page& page, const Options& options) {
    static constexpr const char* names[] = {"out10.bmp", "out20.bmp", "out30.bmp"};
    if (!(options.verbose & verbose_debug_image) || page.debug_image.pixmap.data == nullptr) return {};
    return draw_debug_image(names[style], page, style);
}

// The steps of one stretch of the pipeline, in order; the first failure ends it.
Status run_steps(Page& page, const Options& options, std::initializer_list<Step> steps) {
    for (const Step step : steps) {
        Status s = step(page, options);
        if (!s.ok()) return s;
    }
    return {};
}


Status upright_by_mode(Page& page, const Options& options) {
    if (!layout_asked(options)) return {};
    const Status s = set_upright(page, options);
    if (!s.ok() || page.orientation == 0) return s;
    return run_steps(page, options, {copy_for_debug, extract_components, remove_dust});
}

}  // namespace

Status run_pipeline(Job& job) {
    Page& page = job.page;
    const Options& o = job.options;
    const PageReadings readings;
    Status s;
    const auto reached = [&](int phase) { report_progress(page.progress, phase, 0); };

    reached(0);
    if (!(s = run_steps(page, o, {threshold_page})).ok()) return s;
    // From here every pixel reads as the normalised page shows it.
    const PixelReadingScope pixels(page.threshold);
    reached(5);
    if (!(s = run_steps(page, o, {copy_for_debug, load_database_asked})).ok()) return s;
    reached(8);
    if (!(s = run_steps(page, o, {extract_components})).ok()) return s;
    if (page.stats.box_count == 0) return {};  // nothing on the page: no lines
    reached(10);
    if (!(s = run_steps(page, o, {remove_dust, upright_by_mode, smooth_bilevel_edges})).ok()) return s;
    reached(12);
    s = run_steps(page, o,
                  {find_bar_codes, classify_pictures, pictures_by_mode, remove_isolated_specks, estimate_skew,
                   find_text_lines});
    if (!s.ok()) return s;
    reached(20);
    s = run_steps(page, o,
                  {assign_lines, refine_skew, draw_debug<0>, split_across_lines, split_glued_strokes,
                   sort_into_reading_order, join_broken, remove_strays, estimate_word_spaces, group_shapes_asked});
    if (!s.ok()) return s;
    reached(30);
    if (!(s = run_steps(page, o, {recognise_pass, reread_unsure_words})).ok()) return s;
    reached(60);
    if (!(s = run_steps(page, o, {draw_debug<1>, learn_from_page})).ok()) return s;
    reached(70);
    if (!(s = run_steps(page, o, {split_unknown})).ok()) return s;
    reached(80);
    if (!(s = run_steps(page, o, {insert_spaces_and_breaks, correct_by_context_asked})).ok()) return s;
    if (job.layout != nullptr) collect_layout(page, o, job.layout);
    if (!(s = run_steps(page, o, {build_output_lines})).ok()) return s;
    reached(90);
    if (!(s = run_steps(page, o, {draw_debug<2>})).ok()) return s;
    reached(100);
    return {};
}
