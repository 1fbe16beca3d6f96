// The library as a host program sees it: every exported function, with every
// engine option that writes something, called from two threads at once. The
// host's standard output and error stay its own (nothing is written to them,
// nothing reopens or rebuffers them), and every call gives what the same call
// gives serially, in any order, and that is the text on the page.
#include <IL/il.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "captured_streams.h"
#include "interface_fixture.h"

namespace {

// The bar code of the sample page and the rectangle that holds it.
constexpr const char* sample_code = "INK-2026-4711";
constexpr int code_top = 200, code_height = 130;

// One call of an exported function. run gives what the host gets back: the
// text, and the files the call's options asked for, read after it returned.
// expected says whether that is right, so that serial results are checked
// against the page before they serve as the reference.
struct HostCall {
    std::string name;
    std::function<std::string(int thread)> run;
    std::function<bool(const std::string&)> expected;
};

std::string without_tags(const std::string& text) { return std::regex_replace(text, std::regex("<[^>]*>"), ""); }

class HostTest : public InterfaceTest {
protected:
    std::string digits_png, digits_pgm, sample;
    int part_x = 0, part_y = 0, part_w = 0, part_h = 0;  // the second line of the digits page
    std::string old_folder;

    void SetUp() override {
        InterfaceTest::SetUp();
        const GreyPage page = digits_page();
        digits_png = save_with_devil(page, IL_PNG, "digits.png");
        digits_pgm = save_pgm(page, "digits.pgm");
        sample = std::string(INKREAD_SOURCE_DIR) + "/samples/page.png";
        // Whatever a run writes to its working folder (-v 32) lands in the test's own.
        old_folder = std::filesystem::current_path().string();
        std::filesystem::current_path(work);
    }
    void TearDown() override {
        std::filesystem::current_path(old_folder);
        InterfaceTest::TearDown();
    }

    // A file of the call's own for one thread, read and removed.
    std::string take_file(const std::string& name) const {
        const std::string bytes = read_file(path(name));
        std::remove(path(name).c_str());
        return bytes;
    }

    std::vector<HostCall> calls() {
        // The second text line of the digits page, with a few pixels around it.
        RenderOptions options;
        options.pixel_size = 14;
        const RenderedPage rendered = render_text(fonts::dejavu_sans, {"12 34 56", "90 78"}, options);
        int left = rendered.page.width, top = rendered.page.height, right = 0, bottom = 0;
        for (const GlyphPlacement& g : rendered.glyphs)
            if (g.line == 1) {
                left = std::min(left, g.left), top = std::min(top, g.top);
                right = std::max(right, g.right), bottom = std::max(bottom, g.bottom);
            }
        part_x = left - 4, part_y = top - 4, part_w = right - left + 9, part_h = bottom - top + 9;

        auto engine = [this](std::vector<std::string> args, bool main_entry) {
            args.insert(args.begin(), "");
            args.push_back(digits_pgm);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            if (main_entry) return take(engine_main(static_cast<int>(argv.size()), argv.data()));
            char* text = nullptr;
            const int status = engine_run(static_cast<int>(argv.size()), argv.data(), &text);
            return std::to_string(status) + " " + take(text);
        };
        const std::string digits = digits_page_text;
        return {
            {"OCR", [this](int) { return take(OCR(digits_png.c_str(), -1)); },
             [=](const std::string& r) { return r == digits; }},
            {"OCR of a missing file", [this](int) { return take(OCR(path("missing.png").c_str(), -1)); },
             [](const std::string& r) { return r.rfind("#ERROR: Failed to load image", 0) == 0; }},
            {"OCRBarCodes", [this](int) { return take(OCRBarCodes(sample.c_str(), -1)); },
             [](const std::string& r) { return r == std::string(sample_code) + "\r\n"; }},
            {"OCRpart",
             [this](int) { return take(OCRpart(digits_png.c_str(), -1, part_x, part_y, part_w, part_h)); },
             [](const std::string& r) { return r == "90 78\r\n"; }},
            {"OCRpart of the bar code",
             [this](int) { return take(OCRpart(sample.c_str(), -1, 0, code_top, 654, code_height)); },
             [](const std::string& r) { return r == "[" + std::string(sample_code) + "]\r\n"; }},
            {"OCRpartBarCodes",
             [this](int) { return take(OCRpartBarCodes(sample.c_str(), -1, 0, code_top, 654, code_height)); },
             [](const std::string& r) { return r == std::string(sample_code) + "\r\n"; }},
            {"engine_run with its own files",
             [this, engine](int t) {
                 const std::string n = std::to_string(t);
                 const std::string text = engine({"-f", "HTML", "-o", path("out" + n), "-e", path("err" + n), "-x",
                                                  path("progress" + n)},
                                                 false);
                 return text + "|" + take_file("out" + n) + "|" + take_file("err" + n) + "|" +
                        take_file("progress" + n);
             },
             [=](const std::string& r) {
                 return r.rfind("0 " + digits + "|<br /><br />||   0   0\n   5   0\n", 0) == 0 &&
                        r.ends_with("  90   0\n 100   0\n");
             }},
            {"engine_run to standard output and a debug image",
             [engine](int) { return engine({"-f", "XML", "-x", "-", "-v", "32"}, false); },
             [=](const std::string& r) { return r.rfind("0 ", 0) == 0 && without_tags(r.substr(2)) == digits; }},
            {"engine_run to its -o file",
             [this, engine](int t) {
                 const std::string n = std::to_string(t);
                 const std::string text = engine({"-f", "XML", "-x", "-", "-o", path("out" + n)}, false);
                 return text + "|" + take_file("out" + n);
             },
             [=](const std::string& r) {
                 const size_t bar = r.find('|');
                 return bar != std::string::npos && without_tags(r.substr(2, bar - 2)) == digits &&
                        r.substr(bar + 1).rfind("   0   0\n   5   0\n", 0) == 0 && r.ends_with(" 100   0\n<br /><br />");
             }},
            {"engine_main", [engine](int) { return engine({"-f", "HTML", "-x", "-", "-o", "-", "-e", "-"}, true); },
             [=](const std::string& r) { return r == digits; }},
            {"engine_main with a missing page",
             [this](int) {
                 std::string program, page = path("missing.pgm");
                 char* argv[] = {program.data(), page.data()};
                 return take(engine_main(2, argv));
             },
             [](const std::string& r) { return r.rfind("#ERROR: ", 0) == 0; }},
        };
    }
};

TEST_F(HostTest, TwoThreadsCallingEveryFunctionLeaveTheHostsStreamsAlone) {
    const std::vector<HostCall> all = calls();
    constexpr int rounds = 2;
    std::fputs("", stdout);  // stdout has its buffer before the state is noted
    const StdioSetup before = stdio_setup();
    std::vector<std::string> forward, backward;
    std::vector<std::vector<std::string>> seen(2);
    std::array<std::string, 2> written;
    StdioSetup after{};
    {
        CapturedStreams captured(work);
        for (const HostCall& c : all) forward.push_back(c.run(0));
        for (auto c = all.rbegin(); c != all.rend(); ++c) backward.insert(backward.begin(), c->run(0));
        std::vector<std::thread> threads;
        for (int t = 0; t < 2; ++t) {
            threads.emplace_back([&, t] {
                for (int round = 0; round < rounds; ++round)
                    for (size_t i = 0; i < all.size(); ++i) {
                        // The threads walk the calls in opposite orders.
                        const size_t k = t == 0 ? i : all.size() - 1 - i;
                        seen[t].push_back(std::to_string(k) + ":" + all[k].run(t));
                    }
            });
        }
        for (std::thread& t : threads) t.join();
        after = stdio_setup();
        written = captured.release();
    }
    EXPECT_EQ(written[0], "") << "written to standard output";
    EXPECT_EQ(written[1], "") << "written to standard error";
    EXPECT_EQ(after, before);
    for (size_t k = 0; k < all.size(); ++k) {
        SCOPED_TRACE(all[k].name);
        EXPECT_TRUE(all[k].expected(forward[k])) << forward[k];
        EXPECT_EQ(backward[k], forward[k]);
    }
    for (int t = 0; t < 2; ++t) {
        ASSERT_EQ(seen[t].size(), rounds * all.size());
        for (const std::string& s : seen[t]) {
            const size_t k = std::stoul(s.substr(0, s.find(':')));
            EXPECT_EQ(s.substr(s.find(':') + 1), forward[k]) << all[k].name << ", thread " << t;
        }
    }
}

}  // namespace
