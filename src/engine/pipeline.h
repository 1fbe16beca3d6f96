#pragma once
#include "core/job.h"

// Turns the page that read_page loaded into output lines. Returns 1 when the
// page has no boxes (early exit), else 0. A failure met on the way is left in
// the job's failure field.
int run_pipeline(Job* job);
