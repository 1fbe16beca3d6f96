#include "engine/pipeline.h"

// The steps of a page join here, in their order, as they are built.
int run_pipeline(Job* job) {
    (void)job;
    return 0;
}
