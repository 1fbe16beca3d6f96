#pragma once
// The three recognition passes over the page's boxes: recognise every
// unknown box, let uncertain boxes learn from like boxes of the same page,
// and split unknown boxes that hold several characters.
#include "core/box.h"
#include "core/options.h"
#include "core/page.h"
#include "core/pixmap.h"
#include "core/status.h"
#include "recognition/glyph.h"

// Pipeline steps.
Status recognise_pass(Page& page, const Options& options);
Status learn_from_page(Page& page, const Options& options);
Status split_unknown(Page& page, const Options& options);

// The reading state of the page's boxes under the options.
ReadingState reading_state(const Page& page, const Options& options);

// One candidate cut of split_unknown: the column (centre + offset) and its score.
struct SplitCut {
    int offset;
    int score;
};

// The three best cut columns of a box, best first (c0, c1, c2 of the split),
// chosen apart from each other; offsets are from the box's centre column.
struct SplitCuts {
    SplitCut cut[3];
};

// The codes a part cut from a box may not read as (unknown, and marks a
// stray piece of a letter easily passes for).
bool is_rejected_part(int code);

// The number of strokes a row of the box crosses (the fewest over the rows
// that tell), as split_unknown counts them.
int split_stroke_count(const Pixmap* page, const Box* box, int threshold);

// The cut columns of a box whose middle row crosses at least two strokes.
SplitCuts find_split_cuts(const Pixmap* page, const Box* box, int threshold);
