#include "output/line_assignment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_lists.h"
#include "page_setup.h"

namespace {

// Writes line i of the table (and raises count to cover it).
void set_table_line(LineTable& t, int i, int top, int mean, int base, int bottom, int left, int right) {
    t.top[i] = top;
    t.mean[i] = mean;
    t.base[i] = base;
    t.bottom[i] = bottom;
    t.left[i] = left;
    t.right[i] = right;
    if (t.count <= i) t.count = i + 1;
}

// The sentinel entry 0 of a page 200 columns wide.
void set_sentinel(LineTable& t) { set_table_line(t, 0, 0, 0, 0, 0, 200, 0); }

struct Assigned {
    int line, top, mean, base, bottom;
    bool operator==(const Assigned&) const = default;
};

Assigned assigned(const Box* b) { return {b->line, b->line_top, b->line_mean, b->line_base, b->line_bottom}; }

TEST(AssignLines, NearestMeanLineAtTheBoxCentre) {
    struct Case {
        const char* name;
        int left, top, right, bottom;
        int skew;
        Assigned expected;
    };
    const std::vector<Case> cases = {
        {"inside line 1", 20, 26, 29, 34, 0, {1, 20, 25, 34, 39}},
        {"top nearer the second mean line", 20, 36, 29, 44, 0, {2, 40, 45, 54, 59}},
        {"equal distance keeps the earlier line", 20, 35, 29, 44, 0, {1, 20, 25, 34, 39}},
        {"outside every extent", 2, 26, 12, 34, 0, {0, 0, 0, 0, 0}},
        {"more than two average heights below its line", 20, 150, 29, 160, 0, {0, 0, 0, 0, 0}},
        // Skew 20 over 200 columns moves the rows 10 down at the centre column 100.
        {"skew at the box centre", 95, 36, 105, 44, 20, {1, 30, 35, 44, 49}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobScope scope;
        Job& job = scope.job;
        set_blank_page(job, 200, 200);
        job.avg_height = 8;
        set_sentinel(job.lines);
        set_table_line(job.lines, 1, 20, 25, 34, 39, 10, 190);
        set_table_line(job.lines, 2, 40, 45, 54, 59, 10, 190);
        job.lines.skew = c.skew;
        Box* b = add_box(job, c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(assign_lines(), 0);
        EXPECT_EQ(assigned(b), c.expected);
    }
}

TEST(TypicalLineHeight, MeanOfTheLinesNearTheMean) {
    struct Case {
        const char* name;
        std::vector<int> heights;
        int avg_height;
        int expected;
    };
    const std::vector<Case> cases = {
        {"no lines: from the box height", {}, 20, 23},
        {"no line near the mean keeps the mean", {30, 10}, 8, 20},
        {"outlier left out", {20, 22, 24, 30}, 8, 22},
        {"a second mean of 7 or less is not taken", {5, 6}, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobScope scope;
        Job& job = scope.job;
        job.avg_height = c.avg_height;
        set_sentinel(job.lines);
        for (size_t i = 0; i < c.heights.size(); ++i)
            set_table_line(job.lines, static_cast<int>(i) + 1, 100, 105, 110, 100 + c.heights[i] - 1, 0, 199);
        EXPECT_EQ(typical_line_height(), c.expected);
    }
}

// The codes of the job's boxes in list order, characters as 'x'.
std::string codes(Job& job) {
    std::string s;
    for (Box* b : boxes_of(job)) s += b->code == 10 ? '|' : b->code == 32 ? '_' : 'x';
    return s;
}

TEST(InsertSpacesAndBreaks, SpaceWidthScaledToTheLineHeight) {
    // Space width 12, a line 30 rows high and a typical height of 20 give
    // e = 12 * 30 / 20 = 18: a gap of 17 (e - 1) gets a space, one of 16 none.
    JobScope scope;
    Job& job = scope.job;
    set_blank_page(job, 200, 100);
    set_sentinel(job.lines);
    set_table_line(job.lines, 1, 0, 8, 20, 29, 5, 190);
    set_table_line(job.lines, 2, 40, 42, 47, 49, 7, 190);
    Box* a = add_box(job, 10, 5, 19, 20);
    Box* b = add_box(job, 36, 6, 45, 20);  // gap 36 - 19 = 17
    Box* c = add_box(job, 61, 5, 70, 21);  // gap 61 - 45 = 16
    Box* d = add_box(job, 12, 41, 20, 47);
    for (Box* x : {a, b, c}) set_line(x, 1, 0, 8, 20, 29);
    set_line(d, 2, 40, 42, 47, 49);
    ASSERT_EQ(typical_line_height(), 20);
    EXPECT_EQ(insert_spaces_and_breaks(&job.page, 12), 0);
    ASSERT_EQ(codes(job), "x_xx|x");

    const std::vector<Box*> all = boxes_of(job);
    const Box* space = all[1];
    EXPECT_EQ(space->left, a->right + 2);
    EXPECT_EQ(space->right, b->left - 2);
    EXPECT_EQ(space->top, b->top);
    EXPECT_EQ(space->bottom, b->bottom);
    EXPECT_EQ(space->seed_x, b->left - 1);
    EXPECT_EQ(space->seed_y, b->top);
    EXPECT_EQ(space->group_id, -1);
    EXPECT_EQ(assigned(space), assigned(b));
    EXPECT_EQ(space->pixmap, &job.page);
    EXPECT_EQ(space->candidate_count, 0);
    EXPECT_EQ(space->fallback_code, 0);
    EXPECT_EQ(space->text, nullptr);

    const Box* line_break = all[4];
    EXPECT_EQ(line_break->left, 7);  // the left end of the new line
    EXPECT_EQ(line_break->right, d->left - 2);
    EXPECT_EQ(line_break->top, c->bottom);
    EXPECT_EQ(line_break->bottom, d->top);
    EXPECT_EQ(assigned(line_break), assigned(d));
    EXPECT_EQ(line_break->group_id, -1);
}

TEST(InsertSpacesAndBreaks, BreaksBetweenLinesAndSpacesBeforeBoxesWithoutLine) {
    JobScope scope;
    Job& job = scope.job;
    set_blank_page(job, 200, 200);
    set_sentinel(job.lines);
    for (int i = 1; i <= 3; ++i) set_table_line(job.lines, i, 40 * i, 40 * i + 5, 40 * i + 15, 40 * i + 19, 0, 199);
    for (int i = 1; i <= 3; ++i) {
        for (int k = 0; k < 2; ++k) {
            Box* b = add_box(job, 10 + 12 * k, 40 * i + 5, 19 + 12 * k, 40 * i + 15);
            set_line(b, i, 40 * i, 40 * i + 5, 40 * i + 15, 40 * i + 19);
        }
    }
    // Two boxes on no line after the lined text, touching each other.
    add_box(job, 50, 190, 55, 195);
    add_box(job, 56, 190, 60, 195);
    EXPECT_EQ(insert_spaces_and_breaks(&job.page, 100), 0);
    EXPECT_EQ(codes(job), "xx|xx|xx_x_x");
}

TEST(InsertSpacesAndBreaks, PageWithoutLines) {
    // No lines: c = 8 * 110 / 100 + 1 = 9; every box is on line 0, whose
    // sentinel height of 1 makes e = 18 * 1 / 9 = 2: gaps of 1 or more get a space.
    JobScope scope;
    Job& job = scope.job;
    set_blank_page(job, 200, 100);
    job.avg_height = 8;
    set_sentinel(job.lines);
    add_box(job, 10, 10, 19, 20);
    add_box(job, 20, 10, 29, 20);  // gap 1
    add_box(job, 29, 10, 35, 20);  // overlapping: gap 0
    EXPECT_EQ(insert_spaces_and_breaks(&job.page, 18), 0);
    EXPECT_EQ(codes(job), "x_xx");
}

}  // namespace
