#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/list.h"
#include "core/pixmap.h"
#include "core/status.h"

constexpr int max_lines = 1024;  // line table entries, the sentinel entry 0 included

// The text lines of the page. Entry 0 is a sentinel; lines are 1 .. count-1.
struct LineTable {
    int32_t count;
    int32_t skew;  // drift of a line across the page width, in pixels
    int32_t top[max_lines];
    int32_t mean[max_lines];
    int32_t base[max_lines];
    int32_t bottom[max_lines];
    int32_t left[max_lines];
    int32_t right[max_lines];
};

// Output encodings, the values of out_format.
enum OutFormat { format_iso8859_1 = 0, format_tex, format_html, format_xml, format_sgml, format_utf8, format_ascii };

// Mode bits (-m).
constexpr int mode_database = 0x002;
constexpr int mode_blocks = 0x004;
constexpr int mode_unknown_marker = 0x008;
constexpr int mode_no_split = 0x010;
constexpr int mode_no_context = 0x020;
constexpr int mode_shape_groups = 0x040;
constexpr int mode_learn = 0x080;
constexpr int mode_no_box_recognition = 0x100;

// Verbose bit that asks for the debug image.
constexpr int verbose_debug_image = 0x020;

struct Box;
struct PageLayout;
struct FilterReads;

// The questions of interactive learning, for a prompt that shows them.
enum class LearnQuestion {
    label,        // what does the box show?
    label_again,  // the last answer was not one of the accepted forms
    keep,         // keep the answer for this run (1), also in the database (2)?
};

// Where the answers of interactive learning (mode bits 0x02 and 0x80) come
// from: a stream that belongs to the caller, and a prompt called before each
// question. Without a stream nothing is asked.
struct LearnInput {
    FILE* answers = nullptr;
    void (*prompt)(void* context, const Box* box, LearnQuestion question) = nullptr;
    void* context = nullptr;
};

// The record of one engine run.
// A file a run opened itself; closed when the run's job is freed.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using OwnedFile = std::unique_ptr<FILE, FileCloser>;

// The record of one engine run. Everything a run keeps lives here, so that
// every run starts from the same state whatever ran before it on the thread.
struct Job {
    const char* input_name;
    Pixmap page;
    Pixmap debug_image;
    int32_t pixel_filter;
    List db_samples;
    List boxes;
    List out_lines;
    LineTable lines;
    int32_t avg_width, avg_height;
    int32_t sum_width, sum_height;
    int32_t box_count;
    int32_t threshold;
    int32_t space_width;
    int32_t mode;
    int32_t dust_size;
    int32_t only_numbers;
    int32_t verbose;
    int32_t out_format;
    const char* debug_chars;
    const char* db_path;
    const char* char_filter;

    // Pixel storage behind page and debug_image.
    std::vector<uint8_t> page_pixels;
    std::vector<uint8_t> debug_pixels;
    // A failure met inside a pipeline step; the run stops and reports it.
    Status failure;
    // Answers for interactive learning; none by default.
    LearnInput learning;
    // Receives the page's words, lines and bar codes when a caller asks; null by default.
    PageLayout* layout;

    // Word-space estimates of this page (estimate_word_spaces); 0 when the
    // page gives no data for them.
    int32_t gap_space;    // mean gap between neighbouring boxes, weighted by length, plus one
    int32_t fixed_pitch;  // 1 when the page is set in a fixed pitch
    int32_t pitch;        // the pitch estimate (half the median distance of neighbouring centres)
    // Nonzero once the l recogniser has read a straight l on this page.
    int32_t straight_l_seen;
    // Filtered reads worked out ahead for a pass that reads the same pixels
    // many times (core/pixels.h); null when none are.
    FilterReads* filter_reads[2];

    // Where the run writes besides its text; null writes nothing. out_stream
    // is the run's standard output (the "<br />" lines of HTML and XML),
    // progress_stream takes its progress lines. The files opened from -o, -e
    // and -x are the run's own and are closed with it; any other stream is
    // lent by the program (core/progress.h) and stays open.
    FILE* out_stream;
    FILE* progress_stream;
    int32_t progress_in_place;  // the progress stream stands for a console (see core/progress.h)
    OwnedFile out_file, err_file, progress_file;
    // The last progress values this run reported.
    int32_t last_phase, last_percent;
};

// The job of the run in progress on this thread. Every pixel read looks at
// it, so it takes the initial-exec model: one load from the thread block,
// also in the shared library, instead of a call per read.
extern constinit thread_local Job* current_job __attribute__((tls_model("initial-exec")));

void job_init(Job* job);
// Releases the pixels, boxes and output lines and closes the run's own files.
void job_free(Job* job);

// A job with its defaults, the current one of this thread for the guard's
// whole life: on every way out, exceptions included, the job is freed and
// the thread's previous current job (none outside a run) comes back.
struct ActiveJob {
    Job job;
    ActiveJob();
    ~ActiveJob();
    ActiveJob(const ActiveJob&) = delete;
    ActiveJob& operator=(const ActiveJob&) = delete;

private:
    Job* previous;
};
