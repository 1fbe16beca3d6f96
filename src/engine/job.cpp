#include "engine/job.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/box.h"

constinit thread_local Job* current_job __attribute__((tls_model("initial-exec"))) = nullptr;

void job_init(Job* job) {
    job->input_name = "-";
    job->page = Pixmap{nullptr, 0, 0, 1};
    job->debug_image = Pixmap{nullptr, 0, 0, 1};
    job->pixel_filter = 0;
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
}

void job_free(Job* job) {
    job->page_pixels.clear();
    job->page_pixels.shrink_to_fit();
    job->page.data = nullptr;
    job->debug_pixels.clear();
    job->debug_pixels.shrink_to_fit();
    job->debug_image.data = nullptr;
    list_free(&job->boxes, free_box);
    // What is left of the output lines when a run stopped before collecting them.
    list_free(&job->out_lines, std::free);
}

const char* output_line(int i) {
    if (i < 0 || current_job == nullptr) return nullptr;
    List* lines = &current_job->out_lines;
    int k = 0;
    for (Node* node = lines->first; node != nullptr; node = node->next, ++k) {
        if (k == i) return static_cast<const char*>(node->data);
    }
    return nullptr;
}

void free_output_lines() {
    if (current_job != nullptr) list_free(&current_job->out_lines, std::free);
}

char* collect_output(Job* job) {
    // One pass to size the text, one to fill it: the same result as growing
    // it line by line, without the quadratic copying.
    size_t length = 0;
    for (Node* node = job->out_lines.first; node != nullptr; node = node->next)
        length += std::strlen(static_cast<const char*>(node->data)) + 2;
    char* text = static_cast<char*>(std::malloc(length + 1));
    if (text == nullptr) {
        free_output_lines();
        return nullptr;
    }
    char* end = text;
    for (Node* node = job->out_lines.first; node != nullptr; node = node->next) {
        const char* line = static_cast<const char*>(node->data);
        const size_t n = std::strlen(line);
        std::memcpy(end, line, n);
        end += n;
        *end++ = '\r';
        *end++ = '\n';
        if (job->out_format == format_html || job->out_format == format_xml) std::fputs("<br />", stdout);
    }
    *end = '\0';
    free_output_lines();
    return text;
}
