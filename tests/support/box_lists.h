#pragma once
// Box lists made by hand: boxes appended to a job as the component scan
// appends them, their text line set, and the list read back as boxes or bounds.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/box.h"
#include "core/job.h"
#include "core/list.h"

// Appends a box with the bounds (inclusive) and the code to the job's boxes:
// seed at its top-left corner, the next group id, the job's page, the sums grown.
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

// The job's boxes in list order.
inline std::vector<Box*> boxes_of(Job& job) {
    std::vector<Box*> out;
    for (Node* n = job.boxes.first; n != nullptr; n = n->next) out.push_back(static_cast<Box*>(n->data));
    return out;
}

// Bounds in the box record's order: left, right, top, bottom.
struct RectLRTB {
    int left, right, top, bottom;
    bool operator==(const RectLRTB&) const = default;
};

// Bounds corner to corner: left, top, right, bottom.
struct RectLTRB {
    int left, top, right, bottom;
    bool operator==(const RectLTRB&) const = default;
};

// The bounds of the job's boxes in list order, as RectLRTB or RectLTRB.
template <class Rect>
std::vector<Rect> rects_of(Job& job) {
    std::vector<Rect> out;
    for (const Box* b : boxes_of(job)) {
        Rect r{};
        r.left = b->left;
        r.right = b->right;
        r.top = b->top;
        r.bottom = b->bottom;
        out.push_back(r);
    }
    return out;
}
