#pragma once
// Box repairs after line assignment, and the word-space estimates.
#include <cstdint>

#include "core/pixmap.h"

// Word-space estimates of the last page that gave data for them. One set per
// thread, carried over from one run to the next on the same thread.
extern constinit thread_local int32_t gap_space;    // mean gap between neighbouring boxes, weighted by length, plus one
extern constinit thread_local int32_t fixed_pitch;  // 1 when the page is set in a fixed pitch
extern constinit thread_local int32_t pitch;        // the pitch estimate (distance of neighbouring centres)

// Cuts a box that reaches from its text line down into the next one at the
// line's bottom row. No mode bit changes what it does.
void split_across_lines(int mode);

// Cuts boxes whose top or bottom row is one long stroke joining two
// characters at the gap between the stems under (or over) it.
void split_glued_strokes(Pixmap* page);

// Deletes unknown specks near the top or bottom edge of the page that belong
// to no line, and boxes lying wholly inside another box.
void remove_strays();

// Measures gaps and pitch of neighbouring boxes into the three estimates.
// A failed allocation is left in the job's failure.
void estimate_word_spaces();
