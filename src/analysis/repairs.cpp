// Box repairs once every box knows its line: boxes that reach into the next
// line or that are glued to a neighbour by a shared stroke are cut, strays
// are deleted, and the spacing of the text is measured for word spaces.
//
// A glued stroke is found along the box's top (then bottom) row: a long ink
// run whose thickness is small against the box height, with two stems under
// it separated by a gap. The stroke is erased over a few rows at the middle
// of that gap, and the box is cut there when a free path leads from the cut
// down (or up) through the box.
#include "analysis/repairs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/box.h"
#include "core/job.h"
#include "core/pixels.h"
#include "shape/primitives.h"

// Pitch samples (neighbouring characters) below which a page must show its
// fixed pitch more plainly: about one full line of text.
constexpr size_t min_pitch_samples = 40;
// The spread of neighbouring centres that shows a fixed pitch in a short text.
constexpr double short_text_band = 0.08;

namespace {

constexpr int background = 0;
constexpr int ink = 1;

// Splits p: a copy of p ending at column left_end goes in front of it, and p
// starts at column right_start. False when memory is short (left in the job).
bool split_box(Job* job, Box* p, int left_end, int right_start) {
    Box* part = new_box_copy(p);
    if (part == nullptr || list_insert_before(&job->boxes, p, part) != 0) {
        std::free(part);
        job->failure = Status::failure("out of memory for a split box");
        return false;
    }
    part->right = left_end;
    part->group_id = job->box_count;
    p->left = right_start;
    job->box_count += 1;
    return true;
}

// One pass of split_glued_strokes along the top row (bottom_pass false) or
// the bottom row of p. False when a split failed for lack of memory.
bool cut_glued_stroke(Job* job, Pixmap* page, Box* p, bool bottom_pass) {
    const int t = job->threshold;
    const int d = p->bottom - p->top;
    const int rows = (d + 5) / 8;
    const int mid = (p->top + p->bottom) / 2;
    const int half = (d + 1) / 2;
    const int edge = bottom_pass ? p->bottom : p->top;     // the row carrying the stroke
    const int inner = bottom_pass ? p->bottom - 1 : p->top + 1;
    const int step = bottom_pass ? -1 : 1;                 // from the edge into the box
    const int inward = bottom_pass ? dir_up : dir_down;

    int start = p->left;
    int x = start;
    while (bottom_pass ? x < p->right : x + 4 < p->right) {
        // The next ink run along the edge (or the row inside it, if longer).
        const int span = p->right - start;
        const int g = x + run_length(page, x, edge, span, t, background, dir_right);
        int r = run_length(page, g, edge, span, t, ink, dir_right);
        if (g + r > p->right + 1) break;
        r = std::max(r, run_length(page, g, inner, span, t, ink, dir_right));
        x = g + r;
        if (x > p->right + 1) break;
        if (r == 0) continue;

        // Mean thickness of the stroke over the columns where it is thin.
        int count = 0, sum = 0;
        for (int j = g; j < x; ++j) {
            int o = run_length(page, j, edge, d, t, background, inward);
            if (8 * o > d) break;
            o += run_length(page, j, edge + step * o, d, t, ink, inward);
            if (8 * o > d) break;
            if (8 * o < d) {
                ++count;
                sum += o;
            }
        }
        if (count == 0) continue;

        // The row just past the stroke, and two stems there with a gap between.
        const int y = edge + step * ((sum + count - 1) / count + (d + 1) / 32);
        const int lead = run_length(page, g, y, span, t, background, dir_right);
        if (lead <= 0 || count_crossings(g, x, y, y, page, t) <= 1) continue;
        int u = g + lead;
        u += run_length(page, u, y, span, t, ink, dir_right);
        const int v = run_length(page, u, y, span, t, background, dir_right);
        if (v <= 1) continue;
        u += v / 2;  // the cut column, in the middle of the gap
        int w = u + std::max(run_length(page, u, y, p->right - u, t, background, dir_right),
                             run_length(page, u, y + step, p->right - u, t, background, dir_right));
        w += run_length(page, w, y, p->right - w, t, ink, dir_right);
        if (run_length(page, w, y, p->right - w, t, background, dir_right) <= 1 || w >= x) continue;

        if (r > 5) {
            for (int k = 0; k < rows; ++k) set_pixel_bits(page, u, edge + step * k, 255, 192);

            // A free path from the cut through the box, at most a few columns aside.
            int c = 0;
            int path_row, path_max, path_dir;
            if (bottom_pass) {
                path_row = p->top;
                path_max = d;
                path_dir = dir_down;
            } else {
                const bool descends = p->top < p->line_base && 2 * p->bottom > p->line_base + p->line_bottom;
                path_row = descends ? p->line_base : p->bottom;
                path_max = path_row - p->top;
                path_dir = dir_up;
            }
            for (int k = 0; k < (span + 4) / 8; ++k) {
                if (run_length(page, u - k, path_row, path_max, t, background, path_dir) > half &&
                    run_length(page, u, mid, k + 1, t, background, dir_left) >= k) {
                    c = -k;
                    break;
                }
                if (run_length(page, u + k, path_row, path_max, t, background, path_dir) > half &&
                    run_length(page, u, mid, k + 1, t, background, dir_right) >= k) {
                    c = k;
                    break;
                }
            }

            bool free_path;
            if (bottom_pass) {
                free_path = region_test(u, u, mid, p->bottom, page, t, 1) == 0 &&
                            region_test(u + c, u + c, p->top, mid, page, t, 1) == 0;
            } else {
                free_path = region_test(u, u, p->top, mid, page, t, 1) == 0 &&
                            region_test(u + c, u + c, mid, path_row, page, t, 1) == 0;
            }
            if (free_path) {
                if (!split_box(job, p, u - 1, bottom_pass ? u : u + 1)) return false;
                // Go on with the right part from its first column.
                start = x = p->left;
            }
        }
    }
    return true;
}

bool inside(const Box* q, const Box* p) {
    return q->left >= p->left && q->right <= p->right && q->top >= p->top && q->bottom <= p->bottom;
}

}  // namespace

void split_across_lines(int /*mode*/) {
    Job* job = current_job;
    const int avg_w = job->avg_width;
    const int avg_h = job->avg_height;
    for_each_item<Box>(&job->boxes, [&](Box* p) {
        if (!job->failure.ok()) return;
        const int height = p->bottom - p->top + 1;
        if (!(2 * avg_h < height && height < 6 * avg_h)) return;
        if (p->line_top == 0 || p->top < p->line_top - 2 || p->top > p->line_mean + 2) return;
        if (p->bottom < p->line_bottom + avg_h - 2) return;

        // Neighbours on its own line and on the next one within a wide window.
        const int s = 4 * (avg_w + p->right - p->left) + 4;
        bool same = false, next = false;
        const Box* stop = nullptr;
        for (Node* node = job->boxes.first; node != nullptr; node = node->next) {
            const Box* q = static_cast<const Box*>(node->data);
            if (q->right < p->left - s || q->left > p->right + s) continue;
            if (q->line == p->line) same = true;
            if (q->line == p->line + 1) next = true;
            if (same && next) {
                stop = q;
                break;
            }
        }
        if (stop == nullptr) return;

        Box* upper = new_box_copy(p);
        if (upper == nullptr || list_insert_before(&job->boxes, p, upper) != 0) {
            std::free(upper);
            job->failure = Status::failure("out of memory for a split box");
            return;
        }
        upper->bottom = p->line_bottom;
        upper->group_id = job->box_count;
        p->top = p->line_bottom + 1;
        p->line += 1;
        if (p->line == stop->line) {
            p->line_top = stop->line_top;
            p->line_mean = stop->line_mean;
            p->line_base = stop->line_base;
            p->line_bottom = stop->line_bottom;
        }
        job->box_count += 1;
    });
}

void split_glued_strokes(Pixmap* page) {
    Job* job = current_job;
    for_each_item<Box>(&job->boxes, [&](Box* p) {
        if (!job->failure.ok()) return;
        if (p->left + 4 < p->right && !cut_glued_stroke(job, page, p, false)) return;
        if (p->left < p->right) cut_glued_stroke(job, page, p, true);
    });
}

void remove_strays() {
    Job* job = current_job;
    const int page_height = job->page.height;

    // Unknown specks lower than 1.5 average heights near the top or bottom edge, on no line.
    for_each_item<Box>(&job->boxes, [&](Box* s) {
        if (s->code != unknown_code) return;
        const int64_t height = s->bottom - s->top + 1;
        if (!(int64_t{job->box_count} * height * 2 < int64_t{job->sum_height} * 3)) return;
        if (!(s->bottom < page_height / 4 || s->top > 3 * page_height / 4)) return;
        if (job->box_count <= 1 || s->line_bottom != 0) return;
        job->box_count -= 1;
        list_remove(&job->boxes, s);
        free_box(s);
    });

    // Boxes lying wholly inside a box that is not a picture and not huge, in
    // list order. The boxes inside p are found among those whose left edge
    // lies in p's columns (an index sorted by left edge) and removed in list
    // order, as a walk over the whole list for every p would remove them.
    std::vector<Box*> order;
    for (Node* node = job->boxes.first; node != nullptr; node = node->next) order.push_back(static_cast<Box*>(node->data));
    std::vector<size_t> by_left(order.size());
    for (size_t i = 0; i < order.size(); ++i) by_left[i] = i;
    std::stable_sort(by_left.begin(), by_left.end(), [&](size_t a, size_t b) { return order[a]->left < order[b]->left; });
    std::vector<int> lefts(order.size());
    for (size_t k = 0; k < order.size(); ++k) lefts[k] = order[by_left[k]]->left;
    std::vector<bool> removed(order.size(), false);
    std::vector<size_t> inner;
    for (size_t i = 0; i < order.size(); ++i) {
        if (removed[i]) continue;
        const Box* p = order[i];
        if (p->code == picture_code) continue;
        const int64_t width = p->right - p->left + 1;
        const int64_t height = p->bottom - p->top + 1;
        if (!(job->box_count * width < 4 * int64_t{job->sum_width} ||
              job->box_count * height < 4 * int64_t{job->sum_height}))
            continue;
        inner.clear();
        const auto first = std::lower_bound(lefts.begin(), lefts.end(), p->left);
        for (auto at = first; at != lefts.end() && *at <= p->right; ++at) {
            const size_t j = by_left[static_cast<size_t>(at - lefts.begin())];
            if (j != i && !removed[j] && inside(order[j], p)) inner.push_back(j);
        }
        std::sort(inner.begin(), inner.end());
        for (size_t j : inner) {
            if (job->box_count <= 1) break;
            list_remove(&job->boxes, order[j]);
            free_box(order[j]);
            removed[j] = true;
            job->box_count -= 1;
        }
    }
}

void estimate_word_spaces() {
    Job* job = current_job;
    std::vector<int> samples;
    int64_t s1 = 0, s2 = 0;
    const Box* prev = nullptr;
    try {
        for (Node* node = job->boxes.first; node != nullptr; node = node->next) {
            const Box* b = static_cast<const Box*>(node->data);
            // Pitch: twice the distance of neighbouring centres.
            const int c2 = b->right + b->left;
            const int prev_c2 = prev != nullptr ? prev->right + prev->left : -1000;
            const int step = c2 - prev_c2;
            if (step >= 5 && step <= 149) samples.push_back(step);
            // Gaps between neighbours of about the same bottom.
            if (prev != nullptr) {
                const int64_t f = std::max(0, b->left - prev->right + 1);
                if (2 * f < 3 * int64_t{job->avg_width} && prev->bottom - b->bottom < job->avg_height / 2) {
                    s1 += f;
                    s2 += f * f;
                }
            }
            prev = b;
        }
    } catch (const std::bad_alloc&) {
        job->failure = Status::failure("out of memory for the pitch samples");
        return;
    }
    if (s1 > 0) job->gap_space = static_cast<int32_t>((s1 / 2 + s2 + 1) / s1 + 1);
    const size_t n = samples.size();
    if (n > 0) {
        std::sort(samples.begin(), samples.end());
        const int a = samples[n / 5];
        const int b = samples[7 * n / 10];
        job->fixed_pitch = static_cast<double>(b - a) / a < 0.22 ? 1 : 0;
        // The few characters of a short line of a proportional font can fall
        // within that band by chance, and a fixed pitch then drops every word
        // space of the page. Below a line's worth of characters, a fixed pitch
        // must show in a band twice as wide (from the tenth sample) and three
        // times as narrow, as the characters of a fixed-pitch font do.
        if (n < min_pitch_samples) {
            const int low = samples[n / 10];
            job->fixed_pitch = static_cast<double>(b - low) / low < short_text_band ? 1 : 0;
        }
        job->pitch = samples[2 * n / 5] / 2;
    }
}
