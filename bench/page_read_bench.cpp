// Whole pages as the inkread tool reads them: the file loaded (an anymap,
// read by the page reader and handed through DevIL), every step of the
// engine and the text. The A4 page of the other benchmarks, prose pages in
// two fonts at three sizes, many prose pages from one and from two threads
// (pages per second; the engine keeps its state per call, DevIL is held only
// while loading), and a page of 543,000 specks, a checkerboard of 2 x 2
// squares over A4, that every pairwise step of the engine must take in linear
// time. Peak memory is the process's resident peak, the rendered pages and
// the benchmark's own copies included.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "a4_page.h"
#include "interface/interface.h"
#include "render.h"
#include "texts.h"

namespace {

double peak_rss_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes
}

// A page written once to a temporary anymap, removed when the program ends.
struct PageFile {
    std::string name;
    int64_t pixels = 0;
    explicit PageFile(const GreyPage& page) : name(make_temp_file(".pgm")), pixels(int64_t{page.width} * page.height) {
        write_pgm_file(name, page);
    }
    ~PageFile() { std::remove(name.c_str()); }
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;
};

GreyPage prose_page(const char* font, int pixel_size) {
    RenderOptions o;
    o.pixel_size = pixel_size;
    return render_text(font, texts::prose(), o).page;
}

// 2 x 2 squares every 4 pixels in both directions over an A4 page.
GreyPage checkerboard() {
    GreyPage page(a4::width, a4::height, 255);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (x % 4 < 2 && y % 4 < 2) page.at(x, y) = 0;
    return page;
}

void read_file(benchmark::State& state, const PageFile& file) {
    size_t characters = 0;
    for (auto _ : state) {
        const InterfaceText text = recognise_image(file.name.c_str(), -1, library_options());
        if (text.failed) state.SkipWithError(text.text.c_str());
        characters = text.text.size();
    }
    state.counters["chars"] = static_cast<double>(characters);
    state.counters["page_MiB"] = static_cast<double>(file.pixels) / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = peak_rss_mib();
}

void BM_ReadA4(benchmark::State& state) {
    static const PageFile file(a4::page().page);
    read_file(state, file);
}
BENCHMARK(BM_ReadA4)->Unit(benchmark::kMillisecond);

const char* const prose_fonts[] = {fonts::dejavu_sans, fonts::liberation_serif};

// Argument 0: the font (0 DejaVu Sans, 1 Liberation Serif); 1: the pixel size.
void BM_ReadProse(benchmark::State& state) {
    const PageFile file(prose_page(prose_fonts[state.range(0)], static_cast<int>(state.range(1))));
    read_file(state, file);
}
BENCHMARK(BM_ReadProse)->ArgsProduct({{0, 1}, {20, 30, 40}})->Unit(benchmark::kMillisecond);

// Pages per second from one and from two threads, each reading the prose
// pages in turn; with two cores two threads should read nearly twice as many.
void BM_PagesPerSecond(benchmark::State& state) {
    static const std::vector<std::unique_ptr<PageFile>> files = [] {
        std::vector<std::unique_ptr<PageFile>> made;
        for (const char* font : prose_fonts)
            for (int size : {20, 30, 40}) made.push_back(std::make_unique<PageFile>(prose_page(font, size)));
        return made;
    }();
    size_t next = static_cast<size_t>(state.thread_index());
    for (auto _ : state) {
        const InterfaceText text = recognise_image(files[next % files.size()]->name.c_str(), -1, library_options());
        if (text.failed) state.SkipWithError(text.text.c_str());
        ++next;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PagesPerSecond)->Threads(1)->Threads(2)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_ReadCheckerboard(benchmark::State& state) {
    static const PageFile file(checkerboard());
    read_file(state, file);
}
BENCHMARK(BM_ReadCheckerboard)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
