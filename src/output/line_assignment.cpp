// Line assignment and word spaces. A box belongs to the line whose extent
// holds it and whose mean line lies nearest its top; it carries that line's
// rows at its own centre so that the recognisers can judge heights without
// the table. Spaces and line breaks become boxes of their own in the list.
#include "output/line_assignment.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/box.h"
#include "core/job.h"

namespace {

// Clears a box's line and its four rows: it has no line.
void clear_line(Box* b) {
    b->line = 0;
    b->line_top = b->line_mean = b->line_base = b->line_bottom = 0;
}

}  // namespace

int assign_lines() {
    Job* job = current_job;
    const LineTable& t = job->lines;
    const int width = job->page.width;
    const int count = t.count < max_lines ? t.count : max_lines;
    const int far = 2 * job->avg_height;
    for_each_item<Box>(&job->boxes, [&](Box* b) {
        const int s = width > 0 ? static_cast<int>(int64_t{t.skew} * ((b->left + b->right) / 2) / width) : 0;
        for (int j = 0; j < count; ++j) {
            if (t.bottom[j] == t.top[j]) continue;
            if (b->left < t.left[j] || b->right > t.right[j]) continue;
            const int mean = t.mean[j] + s;
            if (b->line_mean != 0 && std::abs(b->top - mean) >= std::abs(b->top - b->line_mean)) continue;
            b->line = j;
            b->line_top = t.top[j] + s;
            b->line_mean = mean;
            b->line_base = t.base[j] + s;
            b->line_bottom = t.bottom[j] + s;
        }
        if (b->bottom + far < b->line_top || b->top - far > b->line_bottom) clear_line(b);
    });
    return 0;
}

int typical_line_height() {
    const Job* job = current_job;
    const LineTable& t = job->lines;
    const int count = t.count < max_lines ? t.count : max_lines;
    int c = 0;
    if (count >= 2) {
        int64_t sum = 0;
        for (int i = 1; i < count; ++i) sum += t.bottom[i] - t.top[i] + 1;
        c = static_cast<int>(sum / (count - 1));
        // Again over the lines within 20 % of that mean only.
        int64_t near_sum = 0;
        int near = 0;
        for (int i = 1; i < count; ++i) {
            const int h = t.bottom[i] - t.top[i] + 1;
            if (c * 80 / 100 <= h && h <= c * 120 / 100) {
                near_sum += h;
                ++near;
            }
        }
        if (near > 0 && near_sum / near > 7) c = static_cast<int>(near_sum / near);
    }
    if (c == 0) c = job->avg_height * 110 / 100 + 1;
    return c;
}

int insert_spaces_and_breaks(Pixmap* page, int space_width) {
    Job* job = current_job;
    const LineTable& t = job->lines;
    int c = typical_line_height();
    if (c <= 0) c = 1;  // only a negative average height gets here; keeps the scaling defined
    int L = -1;
    int e = space_width;
    enum Kind { none, line_break, space };

    // The new order of the list, the inserted boxes in front of the boxes
    // they precede; the list is relinked once at the end rather than searched
    // for every insertion. Until then the new boxes are owned by made.
    std::vector<Box*> order;
    std::vector<Box*> made;
    auto give_up = [&](const char* why) {
        for (Box* n : made) std::free(n);
        job->failure = Status::failure(why);
        return 1;
    };
    try {
        order.reserve(static_cast<size_t>(job->boxes.size));
        const Box* p = nullptr;
        for (Node* node = job->boxes.first; node != nullptr; node = node->next) {
            Box* b = static_cast<Box*>(node->data);
            Kind kind = none;
            if (b->line > L) {
                if (L >= 0) kind = line_break;
                L = b->line;
                // The word-space width scaled to this line's height.
                if (L < max_lines) e = static_cast<int>(int64_t{space_width} * (t.bottom[L] - t.top[L] + 1) / c);
            }
            if (p != nullptr) {
                if (L != 0 && b->line == 0 && kind == none) kind = space;  // a box without a line after lined text
                if (kind == none) {
                    const int gap = b->left - p->right > 0 ? b->left - p->right : 0;
                    if (gap >= e - 1) kind = space;
                }
            }
            if (p != nullptr && kind != none) {
                made.push_back(nullptr);
                Box* n = static_cast<Box*>(std::calloc(1, sizeof(Box)));
                if (n == nullptr) return give_up("out of memory for a space box");
                made.back() = n;
                const bool is_break = kind == line_break;
                n->left = is_break ? (b->line < max_lines ? t.left[b->line] : 0) : p->right + 2;
                n->right = b->left - 2;
                n->top = is_break ? p->bottom : b->top;
                n->bottom = is_break ? b->top : b->bottom;
                n->seed_x = b->left - 1;
                n->seed_y = b->top;
                n->code = is_break ? 10 : 32;
                n->group_id = -1;
                n->line = b->line;
                n->line_top = b->line_top;
                n->line_mean = b->line_mean;
                n->line_base = b->line_base;
                n->line_bottom = b->line_bottom;
                n->pixmap = page;
                order.push_back(n);
            }
            order.push_back(b);
            p = b;
        }
    } catch (const std::bad_alloc&) {
        return give_up("out of memory for the box order");
    }
    if (order.size() == static_cast<size_t>(job->boxes.size)) return 0;

    // Relink: the list owns every box again; a box that finds no node is released.
    list_clear(&job->boxes);
    for (size_t i = 0; i < order.size(); ++i) {
        if (list_append(&job->boxes, order[i]) != 0) {
            for (size_t k = i; k < order.size(); ++k) free_box(order[k]);
            job->failure = Status::failure("out of memory for the box list");
            return 1;
        }
    }
    return 0;
}
