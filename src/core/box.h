#pragma once
#include <cstdint>

#include "core/pixmap.h"

constexpr uint16_t unknown_code = 0xE000;  // nothing recognised
constexpr uint16_t picture_code = 0xE001;  // a picture, or too large to recognise
constexpr int max_candidates = 9;          // add_candidate keeps at most this many
constexpr int candidate_slots = 10;

// One connected component or character cell of the page. A plain record,
// allocated with malloc; copies are made with box_copy.
struct Box {
    int32_t left, right, top, bottom;  // inclusive bounds
    int32_t seed_x, seed_y;            // first pixel of the component met by the raster scan
    int32_t accent_count;
    uint16_t code;
    uint16_t fallback_code;
    uint16_t accent;
    int32_t group_id;
    int32_t line;
    int32_t line_top, line_mean, line_base, line_bottom;
    Pixmap* pixmap;  // the pixmap the box lies in, not owned
    int32_t candidate_count;
    uint16_t candidate_codes[candidate_slots];
    int32_t candidate_weights[candidate_slots];
    char* text;  // owned (malloc): written to the output instead of the code
    const char* barcode_symbology;  // a decoded bar code's symbology name (static), else null
};

// Order of the page's boxes: by line, then by left edge; never 0.
int compare_box_order(const void* a, const void* b);

// A copy of the box that does not share its owned text: the copy has none.
// Every copy of a box is made here, so that no copy can free the text twice.
Box box_copy(const Box* source);
// box_copy on the heap (malloc, released with free_box); null when memory is short.
Box* new_box_copy(const Box* source);

// Releases a box and its text (the release function for lists of boxes).
void free_box(void* box);
