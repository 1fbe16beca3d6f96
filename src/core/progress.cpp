#include "core/progress.h"

#include <unistd.h>

namespace {

// Per thread, so that runs on separate threads report separately; the values
// survive from one run to the next within a thread.
thread_local FILE* stream = nullptr;
thread_local int last_phase = 0;
thread_local int last_percent = 100;

bool is_standard(FILE* f) { return f == stdin || f == stdout || f == stderr; }

}  // namespace

FILE* progress_stream() { return stream; }

int set_progress_stream(const char* name) {
    if (stream != nullptr) {
        if (!is_standard(stream)) std::fclose(stream);
        stream = nullptr;
    }
    if (name == nullptr || name[0] == '\0') return 0;
    if (name[0] == '-' && name[1] == '\0') {
        stream = stdout;
    } else {
        stream = std::fopen(name, "w");
        if (stream == nullptr) stream = std::fopen(name, "a");
    }
    return stream != nullptr ? 0 : -1;
}

int report_progress(int phase, int percent) {
    if (phase < 0) phase = last_phase;
    if (percent < 0) percent = last_percent;
    if (stream == nullptr || (phase == last_phase && percent == last_percent)) return 0;
    const int fd = fileno(stream);
    std::fprintf(stream, fd >= 0 && fd <= 2 ? " %3d %3d\r" : " %3d %3d\n", phase, percent);
    std::fflush(stream);
    last_phase = phase;
    last_percent = percent;
    return 0;
}
