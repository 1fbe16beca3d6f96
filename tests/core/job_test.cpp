#include "core/job.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/progress.h"
#include "test_support.h"

namespace {

std::string file_text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The guard of a run: its job is current from the start to the end, on a
// return and on an exception, and the job that was current before comes back.
TEST(ActiveJob, IsCurrentForItsWholeLifeOnly) {
    ASSERT_EQ(current_job, nullptr);
    {
        ActiveJob run;
        EXPECT_EQ(current_job, &run.job);
        EXPECT_EQ(run.job.avg_height, 8);  // initialised
        {
            ActiveJob inner;
            EXPECT_EQ(current_job, &inner.job);
        }
        EXPECT_EQ(current_job, &run.job);
    }
    EXPECT_EQ(current_job, nullptr);

    try {
        ActiveJob run;
        throw std::runtime_error("a step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(current_job, nullptr);

    // Another thread has its own current job.
    ActiveJob run;
    Job* seen = &run.job;
    std::thread([&] { seen = current_job; }).join();
    EXPECT_EQ(seen, nullptr);
}

// What a program lends its thread reaches every new job on that thread, and
// only there; freeing a job closes its own files but no lent stream.
TEST(ActiveJob, NewJobsTakeTheStreamsLentToTheirThread) {
    const std::string path = make_temp_file(".txt");
    FILE* lent = std::fopen(path.c_str(), "w");
    ASSERT_NE(lent, nullptr);
    lend_output_stream(lent);
    lend_progress_stream(lent);
    {
        ActiveJob run;
        EXPECT_EQ(run.job.out_stream, lent);
        EXPECT_EQ(run.job.progress_stream, lent);
        FILE* other_thread = lent;
        std::thread([&] {
            ActiveJob there;
            other_thread = there.job.out_stream;
        }).join();
        EXPECT_EQ(other_thread, nullptr);
    }
    lend_output_stream(nullptr);
    lend_progress_stream(nullptr);
    EXPECT_GE(std::fputs("still open", lent), 0);
    EXPECT_EQ(std::fclose(lent), 0);
    EXPECT_EQ(file_text(path), "still open");
    std::remove(path.c_str());
}

}  // namespace
