#pragma once
// Box repairs after line assignment, and the word-space estimates.
#include "core/pixmap.h"

// Cuts a box that reaches from its text line down into the next one at the
// line's bottom row. No mode bit changes what it does.
void split_across_lines(int mode);

// Cuts boxes whose top or bottom row is one long stroke joining two
// characters at the gap between the stems under (or over) it.
void split_glued_strokes(Pixmap* page);

// Deletes unknown specks near the top or bottom edge of the page that belong
// to no line, and boxes lying wholly inside another box.
void remove_strays();

// Measures gaps and pitch of neighbouring boxes into the job's gap_space,
// fixed_pitch and pitch; an estimate the page gives no data for stays as it
// is (0 from job_init). A failed allocation is left in the job's failure.
void estimate_word_spaces();
