// Joining broken characters. One walk over the boxes in reading order; each
// box P looks at the boxes of its own line for pieces of the same character:
// a dot, accent or stroke piece stacked above or below it and the two dots
// of a colon (rule 1), a
// neighbour ending right at the foot of a raised piece (rule 2), and the
// detached left part of an x-height letter open at its lower left (rule 3).
// A merged piece's rectangle joins P's and the piece's box is deleted; the
// tests that follow use P's new bounds.
#include "analysis/joining.h"

#include <algorithm>
#include <cstdlib>

#include "core/box.h"
#include "core/pixels.h"
#include "shape/primitives.h"

namespace {

Box* box_of(const Node* node) { return static_cast<Box*>(node->data); }

int h(const Box* b) { return b->bottom - b->top; }

// Merges Q into P: P covers both rectangles, Q leaves the list.
void merge_into(Page& page, Box* P, Box* Q) {
    P->left = std::min(P->left, Q->left);
    P->right = std::max(P->right, Q->right);
    P->top = std::min(P->top, Q->top);
    P->bottom = std::max(P->bottom, Q->bottom);
    page.stats.box_count -= 1;
    list_remove(&page.boxes, Q);
    free_box(Q);
}

// Calls visit(Q, following node) for every line mate Q of P in list order.
// The boxes are sorted by line, so P's mates are the run of boxes around P
// with its line; visit may merge (and so delete) the Q it is given.
template <typename Visit>
void for_each_line_mate(Node* at, Box* P, Visit&& visit) {
    while (at->prev != nullptr && box_of(at->prev)->line == P->line) at = at->prev;
    for (Node* node = at; node != nullptr && box_of(node)->line == P->line;) {
        Node* following = node->next;
        Box* Q = box_of(node);
        if (Q != P && Q->code != picture_code && Q->line >= 0) visit(Q);
        node = following;
    }
}

// Rule 1: whether line mate Q may be a piece of P's character (the first
// case that applies decides).
bool piece_candidate(const Box* P, const Box* Q, int avg_width) {
    const int pw = P->right - P->left;
    const int line_height = P->rows.bottom - P->rows.top;
    // Q spans P, which lies above the mean line (the dot over a stem).
    if (4 * Q->right >= P->right + 3 * P->left && 2 * Q->left <= P->left + P->right + 2 &&
        Q->right - Q->left + 1 >= pw - pw / 4 && P->bottom <= P->rows.mean)
        return !(P->top + 2 < P->rows.top && 4 * h(P) >= line_height);
    // P is wide and Q lies in its middle.
    if (3 * pw > 2 * avg_width && 4 * Q->left > P->right + 3 * P->left && 4 * Q->right < P->left + 3 * P->right)
        return true;
    // P sits low on the line under a Q that covers it.
    if (2 * Q->right >= P->left + P->right && Q->left <= P->right && pw <= Q->right - Q->left + 2 &&
        2 * P->top >= P->rows.mean + P->rows.base && 4 * P->bottom >= P->rows.mean + 3 * P->rows.base &&
        4 * h(P) < line_height &&
        (8 * Q->bottom < 7 * Q->rows.base + Q->rows.mean || Q->rows.bottom - Q->rows.top < 16))
        return true;
    // Q does not cover P's columns well enough.
    if (2 * Q->right < P->left + P->right || Q->left > P->right || pw > Q->right - Q->left + 4 ||
        P->left > (Q->left + 3 * Q->right) / 4)
        return false;
    if (P->rows.mean == 0 || Q->rows.mean == 0) return true;
    if (P->bottom >= P->rows.base) return false;
    if (2 * Q->bottom <= Q->rows.mean + Q->rows.base) return false;
    if (4 * Q->top < Q->rows.base + 3 * Q->rows.mean) return false;
    if (2 * P->top >= P->rows.mean + P->rows.base) return false;
    if (4 * Q->bottom >= Q->rows.mean + 3 * Q->rows.base && Q->bottom <= Q->rows.base) return false;
    return true;
}

// Rule 1: the two are stacked with a small gap between.
bool stacked(const Box* P, const Box* Q) {
    if (Q->bottom < P->top) return P->top - Q->bottom <= 2 * h(P) + 4;
    if (P->bottom < Q->top) return Q->top - P->bottom <= 2 * h(Q) + 4;
    return false;
}

// The two dots of a colon or semicolon: P a small mark in the x-height zone,
// Q a mark of about its width right below it, resting on the base line, the
// gap between them no more than the x-height. At larger sizes the gap is far
// more than the two dot heights that stacked() allows, and the lower dot
// sits on the base line where piece_candidate() turns it down; the colon and
// semicolon rules read the two dots only as one box.
bool colon_dots(const Box* P, const Box* Q) {
    const int x_height = P->rows.base - P->rows.mean;
    if (P->rows.mean == 0 || x_height <= 0 || Q->rows.base != P->rows.base) return false;
    const int pw = P->right - P->left + 1, qw = Q->right - Q->left + 1;
    if (!(P->bottom < Q->top && Q->top - P->bottom <= x_height)) return false;
    if (Q->left > P->right || P->left > Q->right || std::abs(pw - qw) > std::max(pw, qw) / 2 + 1) return false;
    if (!(2 * h(P) < x_height && 2 * h(Q) < x_height + 2)) return false;
    if (!(2 * P->top > P->rows.top + P->rows.mean && P->bottom < P->rows.base)) return false;
    return Q->top <= P->rows.base && 2 * Q->bottom >= P->rows.mean + P->rows.base;
}

}  // namespace

Status join_broken(Page& on, const Options&) {
    Pixmap* page = on.pixmap();
    const int t = on.threshold;
    List* boxes = &on.boxes;
    if (list_begin(boxes) != 0) return {};
    for (; boxes->cur[boxes->level] != nullptr; list_advance(boxes)) {
        Node* at = boxes->cur[boxes->level];
        Box* P = box_of(at);
        if (!(P->rows.bottom <= 0 || P->top <= P->rows.bottom)) continue;
        if (!(P->rows.top <= 0 || P->top >= P->rows.top - (P->rows.base - P->rows.mean))) continue;

        // Rule 1: pieces above or below a box that is small against its line.
        if (2 * h(P) < P->rows.bottom - P->rows.top && P->line >= 0) {
            for_each_line_mate(at, P, [&](Box* Q) {
                if ((piece_candidate(P, Q, on.stats.avg_width) && stacked(P, Q)) || colon_dots(P, Q)) merge_into(on, P, Q);
            });
        }

        // Rule 2: a neighbour ending just left of a raised P, joined at P's foot.
        if (2 * P->bottom < P->rows.mean + P->rows.base && 2 * h(P) < P->rows.mean + P->rows.base) {
            for_each_line_mate(at, P, [&](Box* Q) {
                if (Q->right != P->left - 1) return;
                if (!has_ink(page, {P->left, P->bottom, P->left, P->bottom}, t)) return;
                if (!has_ink(page, {P->left - 2, P->bottom, P->left - 1, P->bottom + 2}, t)) return;
                on.repair_pixel(P->left, P->bottom + 1, 63, 0);
                merge_into(on, P, Q);
            });
        }

        // Rule 3: an x-height box open at its lower left, its left part broken off.
        const int q = h(P) / 8;
        if (std::abs(P->rows.mean - P->top) > q || std::abs(P->rows.base - P->bottom) > q) continue;
        const int mid = (P->top + P->bottom) / 2;
        const int low = (P->top + 3 * P->bottom) / 4;
        const int cx = (P->right + 3 * P->left) / 4;
        const int cy = (P->bottom + 3 * P->top) / 4;
        if (count_crossings(page, P->left, mid, P->right, mid, t) != 1) continue;
        if (count_crossings(page, P->left, low, P->right, low, t) != 1) continue;
        if (has_ink(page, {cx, cy, cx, P->bottom}, t)) continue;
        if (has_ink(page, {P->left, cy, cx, low}, t)) continue;
        if (!has_ink(page, {P->left, P->top, P->left, cy}, t)) continue;
        for_each_line_mate(at, P, [&](Box* Q) {
            if (!(P->left - 3 < Q->right && Q->right < P->left + 2)) return;
            if (std::abs(Q->bottom - P->rows.base) >= 2) return;
            const int I = run_length(page, P->left, P->top, t, Shade::background, Direction::down, h(P));
            if (2 * I > h(P)) return;
            on.repair_pixel(P->left - 1, P->top + I, 63, 0);
            on.repair_pixel(P->left - 1, P->top + I + 1, 63, 0);
            merge_into(on, P, Q);
        });
    }
    list_end(boxes);
    return {};
}
