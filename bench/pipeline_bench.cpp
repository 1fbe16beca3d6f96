// The whole pipeline on the shared A4 page at 300 dpi (2480 x 3508 pixels,
// about 50 lines of 10-point serif text) with box recognition off, as the
// layout is measured before any character is read; once as one run and once
// step by step, each step's share reported as a counter in milliseconds per
// page; with the layout (mode bit 0x200) the steps that read it. Peak memory is the process's resident peak (the rendered page and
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
#include "analysis/orientation.h"
#include "analysis/pictures.h"
#include "analysis/repairs.h"
#include "analysis/threshold.h"
#include "barcode/detect.h"
#include "core/box.h"
#include "engine/pipeline.h"
#include "output/context.h"
#include "analysis/line_assignment.h"
#include "output/word_spaces.h"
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
        run_pipeline(p.job);
        boxes = p.job.page.boxes.size;
    }
    state.counters["boxes"] = static_cast<double>(boxes);
    state.counters["peak_MiB"] = peak_rss_mib();
}
BENCHMARK(pipeline_a4)
    ->Arg(layout_mode)
    ->Arg(layout_mode | mode_blocks)
    ->Arg(layout_mode | mode_layout)
    ->Unit(benchmark::kMillisecond);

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
        Page& page = p.job.page;
        const Options& o = p.job.options;
        size_t k = 0;
        auto step = [&](Status (*run)(Page&, const Options&)) { run(page, o); };
        timed(k++, "threshold_ms", [&] { step(threshold_page); });
        timed(k++, "components_ms", [&] { step(extract_components); });
        timed(k++, "dust_ms", [&] { step(remove_dust); });
        // The page's layout (mode bit 0x200): which way up, pictures apart,
        // and the blocks in the lines step.
        const bool layout = (mode & mode_layout) != 0;
        timed(k++, "upright_ms", [&] {
            if (layout) step(set_upright);
        });
        timed(k++, "barcodes_ms", [&] { step(find_bar_codes); });
        timed(k++, "pictures_ms", [&] {
            step(classify_pictures);
            step(layout ? set_pictures_apart : absorb_pictures);
        });
        timed(k++, "skew_ms", [&] { step(estimate_skew); });
        timed(k++, "lines_ms", [&] { step(find_text_lines); });
        timed(k++, "assign_ms", [&] { step(assign_lines); });
        timed(k++, "repairs_ms", [&] {
            step(split_across_lines);
            step(split_glued_strokes);
        });
        timed(k++, "sort_ms", [&] { list_sort(&page.boxes, compare_box_order); });
        timed(k++, "join_ms", [&] { step(join_broken); });
        timed(k++, "strays_ms", [&] { step(remove_strays); });
        timed(k++, "spaces_estimate_ms", [&] { step(estimate_word_spaces); });
        timed(k++, "groups_ms", [&] { step(group_shapes); });
        timed(k++, "spaces_insert_ms", [&] { insert_spaces_and_breaks(page, o); });
        timed(k++, "context_ms", [&] { step(correct_by_context); });
        timed(k++, "output_ms", [&] { step(build_output_lines); });
    }
    for (const auto& [name, ms] : spent) state.counters[name] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
    state.counters["peak_MiB"] = peak_rss_mib();
}
BENCHMARK(pipeline_steps_a4)
    ->Arg(layout_mode)
    ->Arg(layout_mode | mode_blocks)
    ->Arg(layout_mode | mode_layout)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
