#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "test_support.h"

namespace {

struct CommandResult {
    int status = -1;
    std::string out;
};

// Runs the inkread tool with the arguments; standard error joins standard output.
CommandResult run_tool(const std::string& arguments) {
    CommandResult r;
    FILE* pipe = popen((std::string(INKREAD_CLI) + " " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return r;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

TEST(EngineEntry, StopsWithoutARunForHelpAndShortVectors) {
    EXPECT_EQ(run_engine({"-h"}).status, INKREAD_STOPPED);
    EXPECT_EQ(run_engine({"x.pgm", "--help"}).status, INKREAD_STOPPED);
    EXPECT_EQ(run_engine({}).status, INKREAD_STOPPED);
    char* argv0[] = {const_cast<char*>("inkread")};
    char* text = engine_main(1, argv0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    std::free(text);
}

TEST(EngineEntry, UnreadablePagesComeBackAsFailures) {
    EngineResult r = run_engine({"/nonexistent/inkread/page.pgm"});
    EXPECT_EQ(r.status, INKREAD_FAILED);
    EXPECT_NE(r.text.find("/nonexistent/inkread/page.pgm"), std::string::npos);
    char* argv[] = {const_cast<char*>(""), const_cast<char*>("scan.png")};
    char* text = engine_main(2, argv);
    EXPECT_EQ(std::string(text).rfind("#ERROR: ", 0), 0u) << text;
    std::free(text);
}

TEST(EngineEntry, ABlankPageGivesTheEmptyText) {
    EngineResult r = run_engine_on(GreyPage(40, 30, 255));
    EXPECT_EQ(r.status, INKREAD_OK);
    EXPECT_EQ(r.text, "");
}

TEST(Tool, ExitStatusesAndMessages) {
    const CommandResult help = run_tool("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: inkread"), std::string::npos);
    EXPECT_EQ(run_tool("-h").status, 0);
    EXPECT_EQ(run_tool("").status, 0);
    EXPECT_EQ(run_tool("--version").status, 0);

    const CommandResult missing = run_tool("/nonexistent/inkread/page.pgm");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out.rfind("inkread: /nonexistent/inkread/page.pgm", 0), 0u) << missing.out;
    EXPECT_EQ(std::count(missing.out.begin(), missing.out.end(), '\n'), 1);

    const std::string bad = make_temp_file(".pgm");
    std::ofstream(bad, std::ios::binary) << "P5 4 4 255\n\x01";
    const CommandResult truncated = run_tool(bad);
    EXPECT_EQ(truncated.status, 1);
    EXPECT_NE(truncated.out.find("ends inside the image"), std::string::npos) << truncated.out;
    std::remove(bad.c_str());

    const std::string blank = make_temp_file(".pgm");
    write_pgm_file(blank, GreyPage(20, 20, 255));
    const CommandResult ok = run_tool(blank);
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "");
    std::remove(blank.c_str());
}

}  // namespace
