#pragma once
// The engine entry for callers inside the project that hand the run more than
// an option vector can carry.
#include "core/job.h"
#include "image/image_files.h"

// What a run takes besides its options.
struct RunInput {
    // The page in memory, read instead of a page file (the options then name
    // no file). Its pixels are moved into the run.
    PageImage* page = nullptr;
    // Answers of interactive learning (mode bits 0x02 and 0x80); see LearnInput.
    LearnInput learning;
    // Receives the page's words, lines and bar codes when not null.
    PageLayout* layout = nullptr;
};

// engine_run with what the input adds.
int engine_run_with(int argc, char** argv, char** text, const RunInput& input);
