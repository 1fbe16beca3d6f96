#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/job.h"
#include "engine/options.h"
#include "test_support.h"

namespace {

std::string read_all(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

ParseResult parse(JobScope& scope, std::vector<std::string> args) {
    static std::vector<std::string> keep;  // option values point into the vector
    keep = std::move(args);
    keep.insert(keep.begin(), "");
    std::vector<char*> argv;
    for (std::string& a : keep) argv.push_back(a.data());
    return parse_options(&scope.job, static_cast<int>(argv.size()), argv.data());
}

TEST(Options, DefaultsOfANewJob) {
    JobScope s;
    const Job& j = s.job;
    EXPECT_STREQ(j.input_name, "-");
    EXPECT_EQ(j.page.data, nullptr);
    EXPECT_EQ(j.pixel_filter, 0);
    EXPECT_EQ(j.lines.count, 0);
    EXPECT_EQ(j.avg_width, 5);
    EXPECT_EQ(j.avg_height, 8);
    EXPECT_EQ(j.threshold, 0);
    EXPECT_EQ(j.space_width, 0);
    EXPECT_EQ(j.mode, 0);
    EXPECT_EQ(j.dust_size, -1);
    EXPECT_EQ(j.only_numbers, 0);
    EXPECT_EQ(j.verbose, 0);
    EXPECT_EQ(j.out_format, 0);
    EXPECT_STREQ(j.debug_chars, "_");
    EXPECT_EQ(j.db_path, nullptr);
    EXPECT_EQ(j.char_filter, nullptr);
    EXPECT_EQ(j.boxes.size, 0);
    EXPECT_EQ(j.boxes.level, -1);
    // Nothing carried over from an earlier run on the thread.
    EXPECT_EQ(j.gap_space, 0);
    EXPECT_EQ(j.fixed_pitch, 0);
    EXPECT_EQ(j.pitch, 0);
    EXPECT_EQ(j.straight_l_seen, 0);
    EXPECT_EQ(j.last_phase, 0);
    EXPECT_EQ(j.last_percent, 100);
    // Nothing lent: the run writes nowhere.
    EXPECT_EQ(j.out_stream, nullptr);
    EXPECT_EQ(j.progress_stream, nullptr);
    EXPECT_EQ(j.out_file, nullptr);
    EXPECT_EQ(j.err_file, nullptr);
    EXPECT_EQ(j.progress_file, nullptr);
}

TEST(Options, TheLibraryVector) {
    JobScope s;
    ASSERT_EQ(parse(s, {"-v", "0", "-c", "####", "page.pnm"}), ParseResult::run);
    EXPECT_EQ(s.job.verbose, 0);
    EXPECT_STREQ(s.job.debug_chars, "####");
    EXPECT_STREQ(s.job.input_name, "page.pnm");
    EXPECT_EQ(s.job.mode, 0);
    EXPECT_EQ(s.job.threshold, 0);
}

TEST(Options, OutputFormatNamesAreExact) {
    struct Case {
        const char* name;
        int format;
    };
    const Case cases[] = {{"ISO8859_1", 0}, {"TeX", 1}, {"HTML", 2}, {"XML", 3}, {"SGML", 4},
                          {"UTF8", 5},      {"ASCII", 6}, {"html", 0}, {"utf-8", 0}, {"", 0}};
    for (const Case& c : cases) {
        JobScope s;
        parse(s, {"-f", c.name});
        EXPECT_EQ(s.job.out_format, c.format) << c.name;
    }
}

TEST(Options, ModeAndVerboseAccumulateOthersTakeTheLast) {
    JobScope s;
    parse(s, {"-m", "2", "-m", "64", "-l", "100", "-l", "120", "-v", "1", "-v", "32", "-s", "9", "-d", "3", "-n", "1"});
    EXPECT_EQ(s.job.mode, 66);
    EXPECT_EQ(s.job.verbose, 33);
    EXPECT_EQ(s.job.threshold, 120);
    EXPECT_EQ(s.job.space_width, 9);
    EXPECT_EQ(s.job.dust_size, 3);
    EXPECT_EQ(s.job.only_numbers, 1);
}

TEST(Options, OnlyTheLetterCountsAndValuesConvertLikeTheCLibrary) {
    JobScope s;
    parse(s, {"-lxyz", " 42abc", "-sfoo", "abc", "-C", "a-z", "-p", "/d/", "-d", "-7"});
    EXPECT_EQ(s.job.threshold, 42);
    EXPECT_EQ(s.job.space_width, 0);
    EXPECT_STREQ(s.job.char_filter, "a-z");
    EXPECT_STREQ(s.job.db_path, "/d/");
    EXPECT_EQ(s.job.dust_size, -7);
}

TEST(Options, UnknownLetterIsIgnoredAndItsValueBecomesAnArgument) {
    JobScope s;
    parse(s, {"-q", "17"});
    EXPECT_STREQ(s.job.input_name, "17");
    JobScope t;
    parse(t, {"-q", "17", "scan.pgm"});
    EXPECT_STREQ(t.job.input_name, "scan.pgm");
}

TEST(Options, MissingValueIsTheEmptyText) {
    JobScope s;
    parse(s, {"-f"});
    EXPECT_EQ(s.job.out_format, 0);
    JobScope t;
    parse(t, {"page.pgm", "-i"});
    EXPECT_STREQ(t.job.input_name, "");
    JobScope u;
    parse(u, {"-"});
    EXPECT_STREQ(u.job.input_name, "-");
}

// -o, -e and -x open files of the run's own, whatever their order; the
// process's standard streams are never touched. job_free closes them.
TEST(Options, OutputFilesAreTheRunsOwn) {
    const std::string out = make_temp_file(".out"), err = make_temp_file(".err"), progress = make_temp_file(".x");
    std::ofstream(out) << "old";
    {
        JobScope s;
        parse(s, {"-x", "-", "-o", out, "-o", "-", "-e", err, "page.pgm"});
        ASSERT_NE(s.job.out_file, nullptr);
        EXPECT_EQ(s.job.out_stream, s.job.out_file.get());
        EXPECT_EQ(s.job.progress_stream, s.job.out_stream);  // "-": the run's standard output
        EXPECT_NE(s.job.err_file, nullptr);
        EXPECT_NE(fileno(s.job.out_stream), fileno(stdout));
        std::fputs("side", s.job.out_stream);
    }
    EXPECT_EQ(read_all(out), "side");  // truncated, written, closed
    {
        JobScope s;
        parse(s, {"-x", progress, "page.pgm"});
        ASSERT_NE(s.job.progress_file, nullptr);
        EXPECT_EQ(s.job.progress_stream, s.job.progress_file.get());
        EXPECT_EQ(s.job.out_stream, nullptr);
        JobScope t;
        parse(t, {"-x", "-", "-o", "/nonexistent/inkread/out.txt", "page.pgm"});
        EXPECT_EQ(t.job.out_stream, nullptr);  // not opened: written nowhere
        EXPECT_EQ(t.job.progress_stream, nullptr);
        JobScope u;
        parse(u, {"-x", progress, "-x", "", "page.pgm"});
        EXPECT_EQ(u.job.progress_stream, nullptr);
    }
    for (const std::string& f : {out, err, progress}) std::remove(f.c_str());
}

TEST(Options, HelpAndEmptyVectorsStopTheRun) {
    for (auto args : std::vector<std::vector<std::string>>{{"-h"}, {"--help"}, {"page.pgm", "--help"}, {"-hx"}}) {
        JobScope s;
        EXPECT_EQ(parse(s, args), ParseResult::stop) << args[0];
    }
    JobScope s;
    std::vector<char*> argv{const_cast<char*>("")};
    EXPECT_EQ(parse_options(&s.job, 1, argv.data()), ParseResult::stop);
}

}  // namespace
