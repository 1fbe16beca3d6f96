// The recognition passes. The first sends every unknown box through the box
// driver. The second lets a box that is unknown or uncertain take the code of
// the most similar confident box of the same page. The third cuts an unknown
// box that looks like several glued characters at the columns where a cut
// crosses least ink, and keeps the cut only when every part reads as a
// confident letter or digit.
#include "recognition/passes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/candidates.h"
#include "core/pixels.h"
#include "core/progress.h"
#include "database/database.h"
#include "recognition/driver.h"
#include "shape/primitives.h"

ReadingState reading_state(const Page& page, const Options& options) {
    return ReadingState{page.stats.avg_width, options.only_numbers, options.filter(), page.straight_l_seen};
}

Status recognise_pass(Page& page, const Options& options) {
    const int mode = options.mode;
    const int t = page.threshold;
    const int n = page.boxes.size;
    if (n == 0) return {};
    ReadingState state = reading_state(page, options);
    Status status;
    int k = 0;
    for_each_item<Box>(&page.boxes, [&](Box* p) {
        if (!status.ok()) return;
        int c = p->code;
        if (!(mode & mode_no_box_recognition) && c == unknown_code) {
            c = recognise_box(p, t, 0, state);
            if (c == unknown_code && t + 32 < 256) c = recognise_box(p, t + 32, 0, state);
        }
        if ((mode & mode_database) && c == unknown_code) c = recognise_by_database(p, page, options, status);
        ++k;
        report_progress(page.progress, -1, 100 * k / n);
    });
    page.straight_l_seen = state.straight_l_seen;
    return status;
}

namespace {

constexpr int learn_max_weight = 96;    // a box at or below this weight may learn
constexpr int model_min_weight = 96;    // a model must be at least this sure
constexpr int learn_max_distance = 10;  // shapes at least this far apart teach nothing

// The model's confidence: candidate 0's weight, 100 when it has none.
int confidence(const Box* box) { return box->candidates.best_weight(100); }

bool is_model(const Box* box) { return box->code != unknown_code && confidence(box) >= model_min_weight; }

}  // namespace

Status learn_from_page(Page& on, const Options& options) {
    if (options.mode & mode_unknown_marker) return {};  // the same bit asks for unknown boxes to stay marked
    const Pixmap* page = on.pixmap();
    const int t = on.threshold;
    const int n = on.boxes.size;
    // The list does not change during this pass; a plain array walks it faster.
    std::vector<Box*> boxes;
    boxes.reserve(static_cast<size_t>(n));
    for (Node* node = on.boxes.first; node != nullptr; node = node->next) boxes.push_back(static_cast<Box*>(node->data));

    // The boxes by width and height, with their place in the list: a box is
    // compared only with those whose sizes shape_distance_below does not rule
    // out at once, and with those in list order, so the outcome is the same
    // as over the whole list. Whether a box is a model is asked when it is
    // met, as a box that learns may become one or cease to be one.
    struct Sized {
        int width, height, place;
        bool operator<(const Sized& o) const { return width != o.width ? width < o.width : height < o.height; }
    };
    std::vector<Sized> sized;
    sized.reserve(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box* b = boxes[i];
        sized.push_back({b->right - b->left + 1, b->bottom - b->top + 1, static_cast<int>(i)});
    }
    std::sort(sized.begin(), sized.end());
    std::vector<int> near;
    // Sizes s with |s - s_p| <= max(s, s_p) / 16 + 1 lie in [s_p - reach, ..]
    // and end where s - s / 16 passes s_p + reach; a wider margin keeps the search simple.
    auto reach_of = [](int size) { return size / 8 + 2; };

    int k = 0;
    for (Box* p : boxes) {
        ++k;
        const bool uncertain =
            p->code == unknown_code || (p->candidates.any() && p->candidates.weight[0] <= learn_max_weight);
        if (!uncertain || p->bottom - p->top <= 4 || p->right - p->left <= 1) continue;
        const int wp = p->right - p->left + 1, hp = p->bottom - p->top + 1;
        const int w_reach = reach_of(wp), h_reach = reach_of(hp);
        near.clear();
        auto m = std::lower_bound(sized.begin(), sized.end(), Sized{wp - w_reach, INT_MIN, 0});
        while (m != sized.end() && m->width - m->width / 16 <= wp + w_reach) {
            // The boxes of this width, from the first of about p's height.
            const int width = m->width;
            const auto width_end = std::upper_bound(m, sized.end(), Sized{width, INT_MAX, 0});
            for (auto e = std::lower_bound(m, width_end, Sized{width, hp - h_reach, 0});
                 e != width_end && e->height - e->height / 16 <= hp + h_reach; ++e) {
                if (std::abs(wp - width) <= std::max(wp, width) / 16 + 1 &&
                    std::abs(hp - e->height) <= std::max(hp, e->height) / 16 + 1)
                    near.push_back(e->place);
            }
            m = width_end;
        }
        std::sort(near.begin(), near.end());
        // The most similar confident box; the first of equal distances wins.
        // Only a distance below both the best so far and learn_max_distance
        // can change the outcome, so each shape is measured only as far as
        // that bound, and not at all when the sizes already rule it out.
        int best = learn_max_distance;
        const Box* model = nullptr;
        for (const int place : near) {
            const Box* e = boxes[static_cast<size_t>(place)];
            if (e == p || !is_model(e)) continue;
            const int d = shape_distance_below(page, p, page, e, t, best);
            if (d < best) {
                best = d;
                model = e;
                if (best == 0) break;  // nothing later can be strictly closer
            }
        }
        if (model != nullptr) {
            const int w = model->candidates.best_weight(97);
            add_candidate(p, model->code, std::max(1, w - best), options.filter());
        }
        report_progress(on.progress, -1, 100 * k / n);
    }
    return {};
}

namespace {

// Codes a part of a split may not read as: marks that a stray piece of a
// letter easily passes for.
constexpr uint16_t rejected_part_codes[] = {unknown_code, '_', '.', ',', '\'', '!', ';', '?', ':', '-', '=', '(', ')'};

}  // namespace

bool is_rejected_part(int code) {
    return std::find(std::begin(rejected_part_codes), std::end(rejected_part_codes), code) !=
           std::end(rejected_part_codes);
}

namespace {

struct SplitPage {
    const Pixmap* page;
    int t;
    bool ink(int x, int y) const { return get_pixel(page, x, y) < t; }
    int row_runs(int y, int x0, int x1) const { return count_crossings(page, x0, y, x1, y, t); }
    bool has_ink(Rect r) const { return ::has_ink(page, r, t); }
};

// A box that ends above the descender zone and narrows to one foot, whose
// left and right parts cross few strokes on a slant (a v or w shape): one
// letter, not several.
bool left_alone(const SplitPage& s, const Box* p) {
    const int L = p->left, R = p->right, T = p->top, B = p->bottom;
    const int w = R - L, h = B - T;
    if (!(2 * B < p->rows.bottom + p->rows.base)) return false;
    if (s.row_runs(B - 1, L, R) != 1) return false;
    if (count_crossings(s.page, (L + 2 * R) / 3, T, (L + 3 * R) / 4, B, s.t) >= 3) return false;
    if (count_crossings(s.page, (R + 3 * L) / 4, T, (R + 2 * L) / 3, B, s.t) >= 3) return false;
    const int y = B - h / 32;
    const int sides = run_length(s.page, R, y, s.t, Shade::background, Direction::left, w) +
                      run_length(s.page, L, y, s.t, Shade::background, Direction::right, w);
    return sides > (w + 1) / 2;
}

// How well column x separates two characters: how far background reaches
// into the column from the bottom and the top (allowing one step aside),
// plus a profile that favours background and thin ink and punishes every
// change between ink and background down the column.
int column_score(const SplitPage& s, const Box* p, int x) {
    const int T = p->top, B = p->bottom, h = B - T;
    auto up = [&](int cx, int cy) { return run_length(s.page, cx, cy, s.t, Shade::background, Direction::up, h + 1); };
    auto down = [&](int cx, int cy) {
        return run_length(s.page, cx, cy, s.t, Shade::background, Direction::down, h + 1);
    };
    int reach = up(x, B) + down(x, T);
    if (up(x, B) > h / 2 && up(x + 1, B) < h / 2)
        reach = std::max(reach, up(x, B) + down(x + 1, T));
    else
        reach = std::max(reach, up(x - 1, B) + down(x, T));
    if (up(x - 2, B) > h / 2) reach = std::max(reach, h / 2 + up(x - 1, B - h / 2) + down(x, T));
    int score = 8 * reach;

    bool previous_ink = true;  // the row above the box counts as ink
    for (int y = T; y <= B; ++y) {
        const bool ink = s.ink(x, y);
        if (!ink) {
            score += 4;
        } else {
            score += 2 * (!s.ink(x - 1, y)) + 2 * (!s.ink(x + 1, y));
            score += (!s.ink(x - 2, y)) + (!s.ink(x + 2, y));
        }
        if (ink != previous_ink) score -= (h + 1) / 4;
        previous_ink = ink;
    }
    return score;
}

}  // namespace

int split_stroke_count(const Pixmap* page, const Box* p, int t) {
    const SplitPage s{page, t};
    const int L = p->left, R = p->right, T = p->top, B = p->bottom;
    const int w = R - L;
    int runs = std::min(s.row_runs((T + B) / 2, L, R), s.row_runs((T + 3 * B) / 4, L, R));
    if (p->rows.mean != 0) {
        // The rows of the x-height zone, an eighth of it in from the mean and
        // the base line: a mean line drawn a row or two high (pulled up by the
        // tops of t) must not count the top of a t as the box's only stroke.
        const int inset = (p->rows.base - p->rows.mean) / 8;
        for (int y = p->rows.mean + 1 + inset; y <= p->rows.base - 1 - inset; ++y) {
            if (run_length(page, L + 1, y, t, Shade::ink, Direction::right, w) <= w - 2)
                runs = std::min(runs, s.row_runs(y, L, R));
        }
    }
    return runs;
}

SplitCuts find_split_cuts(const Pixmap* page, const Box* p, int t) {
    const SplitPage s{page, t};
    const int L = p->left, R = p->right, T = p->top, B = p->bottom;
    const int w = R - L, h = B - T;
    const int centre = (L + R) / 2;
    const int near = w / 32 + 2;
    const int middle = (T + B) / 2;
    SplitCut a{0, 0}, b{0, 0}, c{0, 0};  // kept in the order c >= b >= a by score
    auto visit = [&](int offset) {
        const int x = centre + offset;
        int ink = 0;
        for (int y = T; y <= B; ++y) ink += s.ink(x, y);
        if (4 * ink > 3 * h + 3) return;
        if (offset > 0 && !s.has_ink({x + 1, middle, R, middle})) return;
        if (offset < 0 && !s.has_ink({L, middle, x - 1, middle})) return;
        const int score = column_score(s, p, x);
        // Keep the best three, at least `near` columns apart.
        if (std::abs(a.offset - offset) < near) {
            if (score > a.score) a = {offset, score};
        } else if (std::abs(b.offset - offset) < near) {
            if (score > b.score) b = {offset, score};
        } else if (std::abs(c.offset - offset) < near) {
            if (score > c.score) c = {offset, score};
        } else if (score > a.score) {
            a = {offset, score};
        }
        if (b.score < a.score) std::swap(a, b);
        if (c.score < b.score) std::swap(b, c);
        if (b.score < a.score) std::swap(a, b);
    };
    // From the centre outwards: 0, then -i and +i.
    for (int i = 0; i <= w / 2 - 3; ++i) {
        if (i == 0) {
            visit(0);
        } else {
            visit(-i);
            visit(i);
        }
    }
    return SplitCuts{{c, b, a}};
}

namespace {

// The weight factor of a split: fewer strokes make a cut less likely right.
int split_factor(int runs) {
    int f = 100;
    if (runs < 4) f = 98;
    if (runs < 3) f = 98 * 98 / 100;
    return f;
}

// A scratch copy of p covering columns left..right, seeded at its top-left corner.
Box scratch_part(const Box* p, int left, int right) {
    Box part = box_copy(p);
    part.left = left;
    part.right = right;
    part.seed_x = left;
    part.seed_y = p->top;
    return part;
}

// The part reads as a confident letter or digit: a letter the rules read
// with 96 (a t below the ascender zone) still counts in a cut of two strokes.
constexpr int part_weight_needed = 92;
bool part_accepted(Box* part, int code, int f) {
    return candidate_weight(part, code) * f / 100 >= part_weight_needed && !is_rejected_part(code);
}

// The accepted split: the cut columns, the recognised parts and their codes.
struct Split {
    int first_cut = 0, second_cut = 0;  // second_cut 0 for a two-part split
    Box parts[3];
    int codes[3] = {unknown_code, unknown_code, unknown_code};
};

bool try_two_parts(Box* p, const SplitCut (&cuts)[3], int f, int t, ReadingState& state, Split& split) {
    const int centre = (p->left + p->right) / 2;
    const int h = p->bottom - p->top;
    for (const SplitCut& cut : cuts) {
        if (!(2 * cut.score > h)) continue;
        const int m = centre + cut.offset;
        Box left = scratch_part(p, p->left, m);
        Box right = scratch_part(p, m + 1, p->right);
        const int a = recognise_box(&left, t, 0, state);
        const int b = recognise_box(&right, t, 0, state);
        if (part_accepted(&left, a, f) && part_accepted(&right, b, f)) {
            split.first_cut = m;
            split.parts[0] = left;
            split.parts[1] = right;
            split.codes[0] = a;
            split.codes[1] = b;
            return true;
        }
    }
    return false;
}

bool try_three_parts(Box* p, const SplitCut (&cuts)[3], int f, int t, ReadingState& state, Split& split) {
    const int L = p->left, R = p->right;
    const int centre = (L + R) / 2;
    const int h = p->bottom - p->top;
    constexpr int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pair : pairs) {
        if (!(2 * cuts[pair[1]].score > h)) continue;
        const int m1 = std::min(centre + cuts[pair[0]].offset, centre + cuts[pair[1]].offset);
        const int m2 = std::max(centre + cuts[pair[0]].offset, centre + cuts[pair[1]].offset);
        if (m1 - L < 2 || m2 - m1 < 2 || R - m2 < 2) continue;
        Box parts[3] = {scratch_part(p, L, m1), scratch_part(p, m1 + 1, m2), scratch_part(p, m2 + 1, R)};
        int codes[3];
        for (int i = 0; i < 3; ++i) codes[i] = recognise_box(&parts[i], t, 0, state);
        bool all = true;
        for (int i = 0; i < 3; ++i) all = all && part_accepted(&parts[i], codes[i], f);
        if (all) {
            split.first_cut = m1;
            split.second_cut = m2;
            for (int i = 0; i < 3; ++i) {
                split.parts[i] = parts[i];
                split.codes[i] = codes[i];
            }
            return true;
        }
    }
    return false;
}

// A new box for the part in front of p, inserted before p; p keeps what lies
// right of the cut, with the next part's code as its only candidate.
bool cut_off_front(Page& page, Box* p, const Box& part, int code, int cut, int next_code, int f, const char* filter) {
    Box* front = new_box_copy(&part);
    if (front == nullptr) return false;
    front->code = static_cast<uint16_t>(code);
    front->right = cut;
    front->group_id = page.stats.box_count;
    if (list_insert_before(&page.boxes, p, front) != 0) {
        std::free(front);
        return false;
    }
    p->left = cut + 1;
    p->candidates.count = 0;
    add_candidate(p, next_code, f * 95 / 100, filter);
    page.stats.box_count += 1;
    return true;
}

// Splits one unknown box when a cut into two or three confident parts exists.
// false when memory ran short.
bool split_box(Page& on, Box* p, int t, ReadingState& state) {
    const Pixmap* page = on.pixmap();
    const SplitPage s{page, t};
    const int L = p->left, R = p->right, T = p->top, B = p->bottom;
    const int runs = split_stroke_count(page, p, t);
    if (runs < 2) return true;
    const int f = split_factor(runs);
    if (left_alone(s, p)) return true;
    if (s.row_runs((T + B) / 2, L, R) < 2) return true;
    const SplitCuts found = find_split_cuts(page, p, t);

    Split split;
    const bool two = try_two_parts(p, found.cut, f, t, state, split);
    const bool three = !two && runs > 2 && try_three_parts(p, found.cut, f, t, state, split);
    if (!(two || three)) return true;
    const int m = split.first_cut;
    if (!(L < m && m < R)) return true;

    p->top = split.parts[1].top;
    p->bottom = split.parts[1].bottom;
    if (!cut_off_front(on, p, split.parts[0], split.codes[0], m, split.codes[1], f, state.char_filter)) return false;
    const int m2 = split.second_cut;
    if (three && m < m2 && m2 < R) {
        if (!cut_off_front(on, p, split.parts[1], split.codes[1], m2, split.codes[2], f, state.char_filter)) return false;
    }
    return true;
}

}  // namespace

Status split_unknown(Page& page, const Options& options) {
    if (options.mode & mode_no_split) return {};
    const int t = page.threshold;
    ReadingState state = reading_state(page, options);
    bool ok = true;
    for_each_item<Box>(&page.boxes, [&](Box* p) {
        if (!ok || p->code != unknown_code || p->right - p->left <= 5 || p->bottom - p->top <= 4) return;
        ok = split_box(page, p, t, state);
    });
    page.straight_l_seen = state.straight_l_seen;
    return ok ? Status{} : Status::failure("out of memory while splitting boxes");
}
