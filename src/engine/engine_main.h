#pragma once
// The engine entry for callers inside the project that hand the run more than
// an option vector can carry.
#include "core/job.h"

// engine_run with the answers of interactive learning (mode bits 0x02 and
// 0x80) read from the caller's stream; see LearnInput.
int engine_run_learning(int argc, char** argv, char** text, const LearnInput& learning);
