#pragma once
// The option vector of the engine, read into the job.
#include "core/job.h"

// Outcome of parse_options: go on with the run, or stop as the options ask
// (fewer than two arguments, -h, --help).
enum class ParseResult { run, stop };
// The files that -o, -e and -x name are opened into the job for this run
// alone (job_free closes them); the process's standard streams stay as they are.
ParseResult parse_options(Job* job, int argc, char** argv);
