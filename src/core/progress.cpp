#include "core/progress.h"

#include <unistd.h>

#include "core/job.h"

namespace {

// What the program lent to the runs of this thread.
struct LentStreams {
    FILE* output = nullptr;
    FILE* progress = nullptr;
    bool in_place = false;
    OwnedFile progress_file;  // opened by set_progress_stream, closed with the thread
};
thread_local LentStreams lent;

}  // namespace

void lend_output_stream(FILE* stream) { lent.output = stream; }

void lend_progress_stream(FILE* stream, bool in_place) {
    lent.progress = stream;
    lent.in_place = in_place;
}

FILE* lent_output_stream() { return lent.output; }
FILE* lent_progress_stream() { return lent.progress; }
bool lent_progress_in_place() { return lent.in_place; }

int set_progress_stream(const char* name) {
    lend_progress_stream(nullptr);
    lent.progress_file.reset();
    if (name == nullptr || name[0] == '\0') return 0;
    FILE* f = std::fopen(name, "w");
    if (f == nullptr) f = std::fopen(name, "a");
    if (f == nullptr) return -1;
    lent.progress_file.reset(f);
    lent.progress = f;
    return 0;
}

int report_progress(int phase, int percent) {
    Job* job = current_job;
    if (job == nullptr) return 0;
    if (phase < 0) phase = job->last_phase;
    if (percent < 0) percent = job->last_percent;
    FILE* stream = job->progress_stream;
    if (stream == nullptr || (phase == job->last_phase && percent == job->last_percent)) return 0;
    // A console (file numbers 0 to 2) shows one line rewritten in place.
    const int fd = fileno(stream);
    const bool in_place = job->progress_in_place || (fd >= 0 && fd <= 2);
    std::fprintf(stream, in_place ? " %3d %3d\r" : " %3d %3d\n", phase, percent);
    std::fflush(stream);
    job->last_phase = phase;
    job->last_percent = percent;
    return 0;
}
