#pragma once
// Joining characters printed in several pieces (the dot of an i or j, an
// accent, a stroke broken by light print) into one box.
#include "core/pixmap.h"

// Walks the boxes (sorted by line, then left edge) once and merges the
// pieces of a character into its box; two of the rules bridge the break with
// dark pixels drawn into the page.
void join_broken(Pixmap* page);
