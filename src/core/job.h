#pragma once
#include <cstdint>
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

// The record of one engine run.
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
};

// The job of the run in progress on this thread. Every pixel read looks at
// it, so it takes the initial-exec model: one load from the thread block,
// also in the shared library, instead of a call per read.
extern constinit thread_local Job* current_job __attribute__((tls_model("initial-exec")));

void job_init(Job* job);
void job_free(Job* job);
