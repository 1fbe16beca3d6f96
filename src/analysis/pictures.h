#pragma once
// Pictures and frames: boxes much larger than a character are set apart, and
// frames around the text are deleted.
#include "core/box.h"
#include "core/options.h"
#include "core/page.h"
#include "core/status.h"

// Marks the boxes far larger than the mean box as pictures unless they stand
// in a row of like boxes (a headline), then recomputes box_count, the sums and
// the averages over the character-like boxes only. Nothing when box_count is 0.
Status classify_pictures(Page& page, const Options& options);

// Deletes the picture boxes that touch the page border or cover most of the
// page and have more than eight boxes touching them (frames), then lets every
// other picture swallow the odd-sized boxes that overlap it. Boxes with a text
// are never absorbed.
Status absorb_pictures(Page& page, const Options& options);

// What the page's layout makes of its pictures (mode bit 0x200, in place of
// absorb_pictures): a rule or a frame around text is set aside, neither
// picture nor text; every other picture takes in what lies inside it, and
// pictures that overlap become one. The pictures then become the page's
// picture blocks and leave the box list. Boxes with a text stay.
Status set_pictures_apart(Page& page, const Options& options);

// 1 when some corner of p lies in s grown by one pixel on every side.
int corner_touches(const Box* p, const Box* s);
// 1 when p lies inside s grown by one pixel on every side.
int lies_within(const Box* p, const Box* s);
