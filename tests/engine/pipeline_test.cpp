#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/progress.h"
#include "engine/pipeline.h"
#include "test_support.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The progress values live on from one report to the next; a report of
// (99, 99) to a stream nobody reads makes the next test's start known.
void forget_progress() {
    set_progress_stream("/dev/null");
    report_progress(99, 99);
    set_progress_stream(nullptr);
}

// Standard output of the inkread tool run with the arguments.
std::string tool_output(const std::string& arguments) {
    std::string out;
    FILE* pipe = popen((std::string(INKREAD_CLI) + " " + arguments).c_str(), "r");
    if (pipe == nullptr) return out;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

TEST(Progress, ABlankPageReportsPhases0To8AndGivesTheEmptyText) {
    forget_progress();
    const std::string progress = make_temp_file(".txt");
    EngineResult r = run_engine_on(GreyPage(60, 40, 255), {"-x", progress});
    set_progress_stream(nullptr);
    EXPECT_EQ(r.status, INKREAD_OK);
    EXPECT_EQ(r.text, "");
    // A file gets one line per report.
    EXPECT_EQ(read_file(progress), "   0   0\n   5   0\n   8   0\n");
    std::remove(progress.c_str());
}

TEST(Progress, StandardOutputIsRewrittenInPlace) {
    const std::string page = make_temp_file(".pgm");
    write_pgm_file(page, GreyPage(30, 20, 255));
    const std::string out = tool_output("-x - " + page);
    EXPECT_EQ(out, "   0   0\r   5   0\r   8   0\r");
    std::remove(page.c_str());
}

TEST(Progress, RepeatedValuesAreWrittenOnceAndNegativeOnesRepeatTheLast) {
    forget_progress();
    // Without a stream nothing is written and nothing remembered.
    EXPECT_EQ(report_progress(3, 7), 0);
    const std::string progress = make_temp_file(".txt");
    ASSERT_EQ(set_progress_stream(progress.c_str()), 0);
    for (auto [phase, percent] : std::vector<std::array<int, 2>>{
             {3, 7}, {3, 7}, {-1, 50}, {-1, 50}, {4, -1}, {-1, -1}, {3, 7}})
        EXPECT_EQ(report_progress(phase, percent), 0);
    set_progress_stream(nullptr);
    EXPECT_EQ(read_file(progress), "   3   7\n   3  50\n   4  50\n   3   7\n");
    std::remove(progress.c_str());

    EXPECT_EQ(set_progress_stream("/nonexistent/inkread/progress.txt"), -1);
    EXPECT_EQ(progress_stream(), nullptr);
}

TEST(Pipeline, AGivenThresholdSkipsTheComputationButNotTheNormalisation) {
    // Background 255, a block of 0 and a block of 120. The computed threshold
    // is 120 (both blocks ink); a given 60 keeps 120 above it.
    struct Case {
        int given;
        bool grey_block_is_ink;
    };
    for (const Case& c : {Case{0, true}, Case{130, true}, Case{60, false}}) {
        GreyPage page(60, 40, 255);
        for (int y = 5; y < 15; ++y)
            for (int x = 5; x < 15; ++x) {
                page.at(x, y) = 0;
                page.at(x + 25, y) = 120;
            }
        JobScope s;
        s.job.page = page.pixmap();
        s.job.threshold = c.given;
        run_pipeline(&s.job);
        EXPECT_EQ(s.job.threshold, 160) << c.given;
        EXPECT_EQ(page.at(10, 10) & 0xF8, 0) << c.given;
        EXPECT_EQ((page.at(35, 10) & 0xF8) < 160, c.grey_block_is_ink) << c.given;
        EXPECT_EQ(page.at(50, 30) & 0xF8, 248) << c.given;
        // 120 on its own is below 160: only the rewrite makes it background.
        if (!c.grey_block_is_ink) {
            EXPECT_EQ(page.at(35, 10), 200);
        }
    }
}

TEST(Pipeline, BadPagesRunToTheEnd) {
    struct Case {
        const char* name;
        GreyPage page;
        std::vector<std::string> options;
        bool empty_text;
    };
    GreyPage dot(9, 9, 255);
    dot.at(4, 4) = 0;
    const std::vector<Case> cases = {
        {"white", GreyPage(80, 50, 255), {}, true},
        {"one grey value", GreyPage(80, 50, 128), {}, true},
        {"one grey value, debug image", GreyPage(80, 50, 128), {"-v", "32"}, true},
        {"all ink", GreyPage(300, 200, 0), {}, false},
        {"all ink, debug image", GreyPage(120, 90, 0), {"-v", "32"}, false},
        {"1 x 1 white", GreyPage(1, 1, 255), {}, true},
        {"1 x 1 black", GreyPage(1, 1, 0), {}, false},
        {"one dot", dot, {}, false},
        {"1 x 40 black", GreyPage(1, 40, 0), {}, false},
        {"0 x 0", GreyPage(0, 0), {}, true},
        {"0 x 0, debug image", GreyPage(0, 0), {"-v", "32"}, true},
        {"7 x 0", GreyPage(7, 0), {}, true},
    };
    for (const Case& c : cases) {
        EngineResult r = run_engine_on(c.page, c.options);
        EXPECT_EQ(r.status, INKREAD_OK) << c.name << ": " << r.text;
        if (c.empty_text) {
            EXPECT_EQ(r.text, "") << c.name;
        }
    }
}

}  // namespace
