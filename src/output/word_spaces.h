#pragma once
// Word spaces: the page's estimates, and the space and line-break boxes of
// the text.
#include <cstdint>
#include <vector>

#include "core/options.h"
#include "core/page.h"
#include "core/status.h"

// Measures gaps and pitch of neighbouring boxes into the page's gap_space,
// fixed_pitch and pitch; an estimate the page gives no data for stays as it
// is (0 at first).
Status estimate_word_spaces(Page& page, const Options& options);

// The width of a word space: the option's, else the page's estimate (its
// pitch when set in a fixed pitch, else its gap).
int word_space_width(const Page& page, const Options& options);

// The line height that scales the word-space width: the mean height of the
// lines, averaged again over the lines near it; from the box height when
// there are no lines.
int typical_line_height(const Page& page);

// What stands before a box of the sorted list: no space, or a space of
// `blanks` blanks (0: as many as the space's width makes).
struct SpaceBefore {
    bool space = false;
    uint16_t blanks = 0;
};

// For each box of the sorted list, the space before it. On a line set in
// the page's fixed pitch, the cells between two boxes' centres count: a gap
// of k empty cells is a space of k blanks, so that columns stay aligned.
// On other lines a gap is a word space when it exceeds the line's usual
// gap by more than the page's threshold, both in line heights; between two
// digits the distance of their cells counts, and a separator between digits
// keeps its number whole unless the gap is clearly a word gap.
std::vector<SpaceBefore> find_word_gaps(const Page& page);

// The blanks a space box stands for: its own count, else one for its width
// less two character widths and one more (0 when no width is known).
int64_t blanks_of_space(const Box* space, int avg_width);

// Walks the sorted boxes and inserts a line-break box (code 10) wherever the
// line index grows and a space box (code 32) wherever the gap to the previous
// box reaches the space width scaled to the line's height.
Status insert_spaces_and_breaks(Page& page, int space_width);
// The same with each line's own gaps deciding (find_word_gaps), or, for a
// width the options give or mode bit 0x400, with the width word_space_width
// gives.
Status insert_spaces_and_breaks(Page& page, const Options& options);
