#pragma once
// The option vector of the engine, read into the job.
#include "core/job.h"

// Outcome of parse_options: go on with the run, or stop as the options ask
// (fewer than two arguments, -h, --help).
enum class ParseResult { run, stop };
ParseResult parse_options(Job* job, int argc, char** argv);
