#pragma once
// Synthetic pages and box lists for the tests of the page steps: boxes are
// made by hand and appended to the job, the page is blank or drawn from
// strings, the threshold is the pipeline's 160.
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "analysis/box.h"
#include "engine/job.h"
#include "test_support.h"

// Gives the job a page from a grey page (0 ink, 255 background) and sets the
// pipeline's threshold.
inline void set_page(Job& job, const GreyPage& page) {
    job.page_pixels.assign(page.pixels.begin(), page.pixels.end());
    job.page = Pixmap{job.page_pixels.data(), page.width, page.height, 1};
    job.threshold = 160;
}

// A blank page of the given size.
inline void set_blank_page(Job& job, int width, int height) { set_page(job, GreyPage(width, height)); }

// Appends a box with the bounds (inclusive) to the job's boxes.
inline Box* add_box(Job& job, int left, int top, int right, int bottom, uint16_t code = unknown_code) {
    Box* b = static_cast<Box*>(std::calloc(1, sizeof(Box)));
    b->left = left;
    b->right = right;
    b->top = top;
    b->bottom = bottom;
    b->seed_x = left;
    b->seed_y = top;
    b->code = code;
    b->fallback_code = unknown_code;
    b->group_id = ++job.box_count;
    b->pixmap = &job.page;
    job.sum_width += right - left + 1;
    job.sum_height += bottom - top + 1;
    list_append(&job.boxes, b);
    return b;
}

// Sets a box's line and its four rows.
inline void set_line(Box* b, int line, int top, int mean, int base, int bottom) {
    b->line = line;
    b->line_top = top;
    b->line_mean = mean;
    b->line_base = base;
    b->line_bottom = bottom;
}

inline std::vector<Box*> boxes_of(Job& job) {
    std::vector<Box*> out;
    for (Node* n = job.boxes.first; n != nullptr; n = n->next) out.push_back(static_cast<Box*>(n->data));
    return out;
}

// Draws an ink rectangle (inclusive) into a grey page.
inline void fill(GreyPage& page, int left, int top, int right, int bottom, uint8_t grey = 0) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) page.at(x, y) = grey;
}
