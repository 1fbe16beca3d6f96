#pragma once
// Ties the boxes to the text lines of the line table, and inserts the space
// and line-break boxes of the text.
#include "core/pixmap.h"

// Gives every box of the current job the nearest text line whose extent holds
// it and that line's four rows at the box's centre, skew applied. Returns 0.
int assign_lines();

// The line height that scales the word-space width: the mean height of the
// lines, averaged again over the lines near it; from the box height when
// there are no lines.
int typical_line_height();

// Walks the sorted boxes and inserts a line-break box (code 10) wherever the
// line index grows and a space box (code 32) wherever the gap to the previous
// box reaches the space width scaled to the line's height. Returns 0, or 1
// when a box could not be allocated (the failure is left in the job).
int insert_spaces_and_breaks(Pixmap* page, int space_width);
