// The character database in whole runs: rendered logo-like shapes that no
// recogniser reads, read from a database with mode 2 and not without, learned
// with the inkread tool from answers on standard input (a pipe, or a person at
// a terminal), and the clean failures of a bad database.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "database_fixture.h"
#include "engine/engine_main.h"
#include "inkread.h"

namespace {

const std::string unknown_marker = "#&*!@";

class WholeRunTest : public DatabaseTest {
protected:
    RenderedPage shapes = shapes_page();
    std::string page;  // the shapes page as a PGM file

    void SetUp() override {
        DatabaseTest::SetUp();
        page = work + "shapes.pgm";
        write_pgm_file(page, shapes.page);
    }

    // Runs the tool in the work folder; the answers reach it through a pipe.
    ToolResult run_tool(const std::string& arguments, const std::string& answers = "") const {
        write_file(work + "answers.txt", answers);
        const std::string err_file = work + "stderr.txt";
        const std::string command = "cd '" + work + "' && cat answers.txt | " + INKREAD_CLI + " " + arguments +
                                    " 2>'" + err_file + "'";
        const ToolResult r = run_command(command, err_file);
        std::remove((work + "answers.txt").c_str());
        return r;
    }

    // A database of one sample, the knight cut out of the page, with the label.
    void knight_database(const std::string& dir, const std::string& label) const {
        write_sample("knight.pbm", glyph_image(shapes, knight), dir);
        write_file(dir + "db.lst", "knight.pbm " + label + "\n");
    }
};

TEST_F(WholeRunTest, NoRuleReadsTheShapes) {
    // Two boxes, both left unknown: the marker twice and nothing else.
    const EngineResult r = run_engine({"-m", "8", page});
    ASSERT_EQ(r.status, INKREAD_OK) << r.text;
    EXPECT_EQ(r.text, unknown_marker + unknown_marker + "\r\n");
}

TEST_F(WholeRunTest, ASampleLabelledKnightIsReadWithTheDatabaseOnly) {
    knight_database(db, "\"KNIGHT\"");
    const EngineResult with = run_engine({"-m", "10", "-p", db, page});
    ASSERT_EQ(with.status, INKREAD_OK) << with.text;
    EXPECT_EQ(with.text, "KNIGHT" + unknown_marker + "\r\n");  // the club stays unknown

    const EngineResult without = run_engine({"-m", "8", "-p", db, page});
    EXPECT_EQ(without.text, unknown_marker + unknown_marker + "\r\n");

    // A character label: the knight's own code, written in UTF-8. The club,
    // far from every sample, still takes the nearest sample's code as a weak
    // candidate (weight 100 - d), and with no other candidate that is its code.
    write_file(db + "db.lst", "knight.pbm 265e\n");
    const EngineResult coded = run_engine({"-m", "10", "-f", "UTF8", "-p", db, page});
    EXPECT_EQ(coded.text, "\u265e\u265e\r\n");
}

TEST_F(WholeRunTest, TwoShapesLearnedInOneRunAreReadInTheNext) {
    const ToolResult learned = run_tool("-m 130 -f UTF8 -p '" + db + "' shapes.pgm", "\"KNIGHT\"\n2\n2663\n2\n");
    EXPECT_EQ(learned.status, 0) << learned.err;
    EXPECT_EQ(learned.err, "");  // no prompt when the answers come from a pipe
    EXPECT_EQ(learned.out, "KNIGHT\u2663\n");

    const std::vector<std::string> lines = index_lines();
    ASSERT_EQ(lines.size(), 2u) << index();
    const std::string first = lines[0].substr(0, lines[0].find(' '));
    const std::string second = lines[1].substr(0, lines[1].find(' '));
    EXPECT_NE(first, second);
    EXPECT_EQ(lines[0], first + " \"KNIGHT\"");
    EXPECT_EQ(lines[1], second + " 2663");
    std::vector<std::string> files = {first, second, "db.lst"};
    std::sort(files.begin(), files.end());
    EXPECT_EQ(folder_names(db), files);

    // Read back without questions, and not read without the database.
    const ToolResult again = run_tool("-m 2 -f UTF8 -p '" + db + "' shapes.pgm");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "KNIGHT\u2663\n");
    const ToolResult plain = run_tool("-f UTF8 -p '" + db + "' shapes.pgm");
    EXPECT_EQ(plain.out.find("KNIGHT"), std::string::npos) << plain.out;
}

TEST_F(WholeRunTest, AnswersThatKeepNothingWriteNothing) {
    // "1" keeps the knight for this run only; the club is skipped (it keeps
    // the learned sample's code, picture_code, as a weak candidate); the end
    // of the answers ends the asking without a hang.
    const ToolResult r = run_tool("-m 130 -p '" + db + "' shapes.pgm", "\"KNIGHT\"\n1\n\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "KNIGHT(PIC)\n");
    EXPECT_EQ(folder_names(db), std::vector<std::string>{});
    const ToolResult none = run_tool("-m 130 -p '" + db + "' shapes.pgm", "");
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "  \n");
    // Learning without the database bit asks nothing.
    const ToolResult no_database = run_tool("-m 128 -p '" + db + "' shapes.pgm", "\"KNIGHT\"\n2\n");
    EXPECT_EQ(no_database.status, 0) << no_database.err;
    EXPECT_EQ(no_database.out, "  \n");
    EXPECT_EQ(folder_names(db), std::vector<std::string>{});
}

TEST_F(WholeRunTest, TheLibraryAsksNothingWithoutAStream) {
    // engine_run has no answers to read: mode 130 reads as mode 2 does.
    knight_database(db, "\"KNIGHT\"");
    const EngineResult learning = run_engine({"-m", "130", "-p", db, page});
    const EngineResult lookup = run_engine({"-m", "2", "-p", db, page});
    ASSERT_EQ(learning.status, INKREAD_OK) << learning.text;
    EXPECT_EQ(learning.text, lookup.text);
    EXPECT_EQ(folder_names(db), (std::vector<std::string>{"db.lst", "knight.pbm"}));
}

TEST_F(WholeRunTest, ABadDatabaseFailsTheRunCleanly) {
    write_sample("knight.pbm", glyph_image(shapes, knight));
    std::string junk = "knight.pbm \"KNIGHT\"\n";
    for (int i = 0; i < 600; ++i) junk += static_cast<char>((i * 37 + 11) % 256);
    struct Case {
        std::string index;
        std::string message;  // after "inkread: shapes.pgm: "
    };
    const Case cases[] = {
        {"knight.pbm \"KNIGHT\"\nmissing.pbm A\n",
         db + "db.lst, line 2: cannot read the sample " + db + "missing.pbm: cannot open: No such file or directory"},
        {junk, db + "db.lst, line 3: a NUL byte in the line"},
        {"knight.pbm \"KNIGHT\"\nknight.pbm", db + "db.lst, line 2: no label after the sample name"},
        {std::string(5000, 'x'), db + "db.lst, line 1: longer than 255 characters"},
    };
    for (const Case& c : cases) {
        write_file(db + "db.lst", c.index);
        const std::vector<std::string> before = folder_names(db);
        const ToolResult r = run_tool("-m 130 -p '" + db + "' shapes.pgm", "\"TRI\"\n2\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "inkread: shapes.pgm: " + c.message + "\n");
        EXPECT_EQ(folder_names(db), before);
        EXPECT_EQ(read_file(db + "db.lst"), c.index);

        char* text = nullptr;
        std::string a0 = "inkread", a1 = "-m", a2 = "2", a3 = "-p", a4 = db;
        char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), page.data()};
        EXPECT_EQ(engine_run(6, argv, &text), INKREAD_FAILED);
        EXPECT_EQ(std::string(text != nullptr ? text : ""), c.message);
        std::free(text);
        char* main_text = engine_main(6, argv);
        EXPECT_EQ(std::string(main_text), "#ERROR: " + c.message);
        std::free(main_text);
    }
}

TEST_F(WholeRunTest, EachRunHasItsOwnDatabase) {
    const std::string other = root + "/other/";
    mkdir_or_throw(other);
    knight_database(db, "\"ONE\"");
    knight_database(other, "\"TWO\"");
    auto reads = [&](const std::string& dir, const std::string& want, int& wrong) {
        for (int i = 0; i < 4; ++i) {
            const EngineResult r = run_engine({"-m", "10", "-p", dir, page});
            if (r.text != want + unknown_marker + "\r\n") ++wrong;
        }
    };
    int wrong_one = 0, wrong_two = 0;
    std::thread a(reads, db, "ONE", std::ref(wrong_one));
    std::thread b(reads, other, "TWO", std::ref(wrong_two));
    a.join();
    b.join();
    EXPECT_EQ(wrong_one, 0);
    EXPECT_EQ(wrong_two, 0);
    for (const std::string& n : folder_names(other)) std::remove((other + n).c_str());
    rmdir(other.c_str());
}

// ---- A person at a terminal ----

// Reads what the terminal shows until the text appears after position from,
// or ten seconds pass; returns the position after it, or npos.
size_t wait_for(int master, std::string& shown, const std::string& text, size_t from) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const size_t at = shown.find(text, from);
        if (at != std::string::npos) return at + text.size();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::string::npos;
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::string::npos;
        char buffer[512];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return std::string::npos;
        shown.append(buffer, static_cast<size_t>(n));
    }
}

TEST_F(WholeRunTest, APersonAtATerminalIsToldWhichBoxIsAsked) {
    const std::string out_file = work + "out.txt";
    int master = -1;
    const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The text goes to a file; the terminal gets the questions.
        if (std::freopen(out_file.c_str(), "w", stdout) == nullptr) _exit(127);
        execl(INKREAD_CLI, INKREAD_CLI, "-m", "130", "-p", db.c_str(), page.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string shown;
    size_t at = 0;
    std::vector<std::string> prompts;
    for (const char* answer : {"\"KNIGHT\"\n", "2\n", "\n"}) {
        const char* question = answer[0] == '2' ? "anything else not: " : "or nothing to skip: ";
        const size_t next = wait_for(master, shown, question, at);
        ASSERT_NE(next, std::string::npos) << shown;
        prompts.push_back(shown.substr(at, next - at));
        at = next;
        ASSERT_EQ(write(master, answer, std::strlen(answer)), static_cast<ssize_t>(std::strlen(answer)));
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    close(master);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    EXPECT_EQ(read_file(out_file), "KNIGHT(PIC)\n");

    // The first question names the knight's box, the third the club's.
    for (const auto& [index, code] : {std::pair{0, knight}, std::pair{2, club}}) {
        int x = -1, y = -1, w = -1, h = -1;
        const size_t box = prompts[index].find("box at");
        ASSERT_NE(box, std::string::npos) << prompts[index];
        ASSERT_EQ(std::sscanf(prompts[index].c_str() + box, "box at x %d, y %d, %d x %d pixels", &x, &y, &w, &h), 4);
        for (const GlyphPlacement& g : shapes.glyphs) {
            if (g.code != code) continue;
            EXPECT_NEAR(x, g.left, 1) << prompts[index];
            EXPECT_NEAR(y, g.top, 1);
            EXPECT_NEAR(w, g.right - g.left + 1, 2);
            EXPECT_NEAR(h, g.bottom - g.top + 1, 2);
        }
    }
    EXPECT_NE(prompts[1].find("keep it? 1 for this run, 2 also in the database"), std::string::npos) << prompts[1];
    EXPECT_EQ(index_lines().size(), 1u);
}

}  // namespace
