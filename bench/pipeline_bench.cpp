// The whole pipeline on the shared A4 page at 300 dpi (2480 x 3508 pixels,
// about 50 lines of 10-point serif text) with box recognition off, as the
// layout is measured before any character is read; once as one run and once
// step by step, each step's share reported as a counter in milliseconds per
// page. Peak memory is the process's resident peak (the rendered page and
// its copies included).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <vector>

#include "a4_page.h"
#include "analysis/components.h"
#include "analysis/dust.h"
#include "analysis/groups.h"
#include "analysis/joining.h"
#include "analysis/lines.h"
#include "analysis/pictures.h"
#include "analysis/repairs.h"
#include "analysis/threshold.h"
#include "barcode/detect.h"
#include "core/box.h"
#include "core/job.h"
#include "engine/pipeline.h"
#include "output/context.h"
#include "output/line_assignment.h"
#include "output/output_lines.h"
#include "page_job.h"

namespace {

constexpr int layout_mode = 0x138;  // no box recognition, unknown marker, no splitting, no context

double peak_rss_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void pipeline_a4(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    int64_t boxes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PageJob p(a4::page().page, mode);
        state.ResumeTiming();
        run_pipeline(&p.job);
        boxes = p.job.boxes.size;
        state.PauseTiming();
        free_output_lines();
        state.ResumeTiming();
    }
    state.counters["boxes"] = static_cast<double>(boxes);
    state.counters["peak_MiB"] = peak_rss_mib();
}
BENCHMARK(pipeline_a4)->Arg(layout_mode)->Arg(layout_mode | mode_blocks)->Unit(benchmark::kMillisecond);

// The steps of the pipeline in their order, each timed on its own.
void pipeline_steps_a4(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    using clock = std::chrono::steady_clock;
    std::vector<std::pair<const char*, double>> spent;
    auto timed = [&](size_t i, const char* name, auto&& step) {
        const auto start = clock::now();
        step();
        const double ms = std::chrono::duration<double, std::milli>(clock::now() - start).count();
        if (spent.size() <= i) spent.emplace_back(name, 0.0);
        spent[i].second += ms;
    };
    for (auto _ : state) {
        PageJob p(a4::page().page, mode);
        Job* job = &p.job;
        Pixmap* page = &job->page;
        size_t k = 0;
        timed(k++, "threshold_ms", [&] {
            job->threshold = compute_threshold(page->data, page->width, 0, 0, page->width, page->height);
            normalise_grey(page->data, page->width, 0, 0, page->width, page->height, job->threshold);
            job->threshold = 160;
        });
        timed(k++, "components_ms", [&] { extract_components(page); });
        timed(k++, "dust_ms", [&] { remove_dust(); });
        timed(k++, "barcodes_ms", [&] { find_bar_codes(job); });
        timed(k++, "pictures_ms", [&] {
            classify_pictures();
            absorb_pictures();
        });
        timed(k++, "skew_ms", [&] { estimate_skew(job); });
        timed(k++, "lines_ms", [&] { find_text_lines(page, job->mode); });
        timed(k++, "assign_ms", [&] { assign_lines(); });
        timed(k++, "repairs_ms", [&] {
            split_across_lines(job->mode);
            split_glued_strokes(page);
        });
        timed(k++, "sort_ms", [&] { list_sort(&job->boxes, compare_box_order); });
        timed(k++, "join_ms", [&] { join_broken(page); });
        timed(k++, "strays_ms", [&] { remove_strays(); });
        timed(k++, "spaces_estimate_ms", [&] { estimate_word_spaces(); });
        timed(k++, "groups_ms", [&] { group_shapes(page); });
        timed(k++, "spaces_insert_ms", [&] {
            job->space_width = job->fixed_pitch ? job->pitch : job->gap_space;
            insert_spaces_and_breaks(page, job->space_width);
        });
        timed(k++, "context_ms", [&] { correct_by_context(page); });
        timed(k++, "output_ms", [&] { build_output_lines(job->mode); });
        free_output_lines();
    }
    for (const auto& [name, ms] : spent) state.counters[name] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
    state.counters["peak_MiB"] = peak_rss_mib();
}
BENCHMARK(pipeline_steps_a4)->Arg(layout_mode)->Arg(layout_mode | mode_blocks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
