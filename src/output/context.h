#pragma once
// Context correction: what one glyph cannot settle, its neighbours can.
#include "core/pixmap.h"

// Walks the boxes once in reading order (spaces and line breaks in place) and
// chooses between I, l, 1 and | and between O and 0 by the neighbours, inserts
// a missing word space before a capital inside lower-case text, drops a space
// before closing punctuation and joins two single quotes into a double quote.
// The page is only stored into the space boxes it makes. Returns 0.
int correct_by_context(Pixmap* page);
