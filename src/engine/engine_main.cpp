// The engine entry: one Job per call, filled from the option vector, the page
// read and run through the pipeline, the output lines joined into one text.
// Failures come back to the caller; nothing here ends the process, and the
// call leaves nothing behind on the thread: its job stops being current, and
// the files its options opened are closed, on every way out.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "core/job.h"
#include "engine/engine_main.h"
#include "engine/options.h"
#include "engine/pipeline.h"
#include "image/image_files.h"
#include "inkread.h"
#include "output/output_lines.h"

namespace {

char* heap_copy(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

Status run_page(Job* job, char** text) {
    Status status = read_page(job);
    if (!status.ok()) return status;
    run_pipeline(job);
    if (!job->failure.ok()) return job->failure;
    *text = collect_output(job);
    if (*text == nullptr) return Status::failure("out of memory for the recognised text");
    return status;
}

int run(int argc, char** argv, char** text, const LearnInput& learning) {
    ActiveJob active;
    Job* job = &active.job;
    job->learning = learning;
    if (parse_options(job, argc, argv) == ParseResult::stop) return INKREAD_STOPPED;
    Status status;
    try {
        status = run_page(job, text);
    } catch (const std::bad_alloc&) {
        status = Status::failure("out of memory");
    }
    if (status.ok()) return INKREAD_OK;
    std::free(*text);
    *text = heap_copy(status.reason);
    return INKREAD_FAILED;
}

}  // namespace

int engine_run_learning(int argc, char** argv, char** text, const LearnInput& learning) {
    *text = nullptr;
    // No exception may leave through the C interface: it would end the host.
    try {
        return run(argc, argv, text, learning);
    } catch (const std::bad_alloc&) {
        *text = heap_copy("out of memory");
    } catch (const std::exception& e) {
        *text = heap_copy(std::string("unexpected failure: ") + e.what());
    } catch (...) {
        *text = heap_copy("unexpected failure");
    }
    return INKREAD_FAILED;
}

// Without a learning stream nothing is asked, whatever the mode bits say.
extern "C" int engine_run(int argc, char** argv, char** text) { return engine_run_learning(argc, argv, text, {}); }

extern "C" char* engine_main(int argc, char** argv) {
    char* text = nullptr;
    const int result = engine_run(argc, argv, &text);
    if (result == INKREAD_OK) return text;
    std::string message = result == INKREAD_FAILED ? "#ERROR: " + std::string(text != nullptr ? text : "") : "";
    std::free(text);
    return heap_copy(message);
}
