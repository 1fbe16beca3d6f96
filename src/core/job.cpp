#include "core/job.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/box.h"
#include "core/progress.h"

constinit thread_local Job* current_job __attribute__((tls_model("initial-exec"))) = nullptr;

void job_init(Job* job) {
    job->input_name = "-";
    job->page = Pixmap{nullptr, 0, 0, 1};
    job->debug_image = Pixmap{nullptr, 0, 0, 1};
    job->pixel_filter = 0;
    job->filter_reads[0] = job->filter_reads[1] = nullptr;
    list_init(&job->db_samples);
    list_init(&job->boxes);
    list_init(&job->out_lines);
    std::memset(&job->lines, 0, sizeof job->lines);
    job->avg_width = 5;
    job->avg_height = 8;
    // Component extraction sets these before anyone reads them; zero them so
    // that a run that stops early never shows stale values.
    job->sum_width = job->sum_height = job->box_count = 0;
    job->threshold = 0;
    job->space_width = 0;
    job->mode = 0;
    job->dust_size = -1;
    job->only_numbers = 0;
    job->verbose = 0;
    job->out_format = format_iso8859_1;
    job->debug_chars = "_";
    job->db_path = nullptr;
    job->char_filter = nullptr;
    job->page_pixels.clear();
    job->debug_pixels.clear();
    job->failure = Status{};
    job->learning = LearnInput{};
    job->layout = nullptr;
    job->gap_space = job->fixed_pitch = job->pitch = 0;
    job->straight_l_seen = 0;
    // Until the options say otherwise, the run writes to what the program
    // lent this thread, which is nothing inside the library.
    job->out_file.reset();
    job->err_file.reset();
    job->progress_file.reset();
    job->out_stream = lent_output_stream();
    job->progress_stream = lent_progress_stream();
    job->progress_in_place = lent_progress_in_place() ? 1 : 0;
    job->last_phase = 0;
    job->last_percent = 100;
}

void job_free(Job* job) {
    job->page_pixels.clear();
    job->page_pixels.shrink_to_fit();
    job->page.data = nullptr;
    job->debug_pixels.clear();
    job->debug_pixels.shrink_to_fit();
    job->debug_image.data = nullptr;
    list_free(&job->boxes, free_box);
    // The database samples are the run's own: each one a box in one heap block.
    list_free(&job->db_samples, free_box);
    // What is left of the output lines when a run stopped before collecting them.
    list_free(&job->out_lines, std::free);
    job->out_stream = nullptr;
    job->progress_stream = nullptr;
    job->out_file.reset();
    job->err_file.reset();
    job->progress_file.reset();
}

ActiveJob::ActiveJob() : previous(current_job) {
    job_init(&job);
    current_job = &job;
}

ActiveJob::~ActiveJob() {
    job_free(&job);
    current_job = previous;
}
