#pragma once
// What every recogniser receives, and the dispatcher that calls them.
#include <cstdint>

#include "core/box.h"
#include "shape/primitives.h"

struct GlyphContext {
    Box* box;        // its pixmap is the page, its bounds page coordinates
    Pixmap* glyph;   // the box's own image: box-relative, only the character's pixels
    int32_t threshold;
    int32_t tall;      // the box reaches up into the ascender zone
    int32_t descends;  // the box reaches down into the descender zone
    int32_t hole_count;
    Hole holes[3];  // the three largest holes, largest first, box-relative
};

// Decides what one box shows: punctuation rules, then the recognisers in
// their order. Returns the code in the low 16 bits (unknown_code when none).
int recognise_glyph(Box* box, Pixmap* glyph, int threshold);
