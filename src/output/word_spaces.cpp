// Word spaces. The page's spacing is measured on neighbouring boxes: the
// mean gap between them (weighted by length) and whether their centres keep
// a fixed pitch. By default each line then decides its own spaces: a gap is
// a word space where it passes the line's usual letter gap by a threshold
// that splits all the page's gaps into letter and word gaps, both measured
// in line heights, so that tracking, resolution and a loose line change
// nothing; between digits the distance of their cells counts, not their ink.
// A width the caller gives, a fixed pitch or mode bit 0x400 space on one
// width: a gap at least as wide as the word space, scaled to its line's
// height. A new line becomes a line-break box.
//
//   estimate_word_spaces      the page's gap, pitch and fixed pitch
//   find_word_gaps            the line-by-line decision
//   insert_spaces_and_breaks  the space and line-break boxes
#include "output/word_spaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "core/box.h"
#include "core/median.h"

// Pitch samples (neighbouring characters) below which a page must show its
// fixed pitch more plainly: about one full line of text.
constexpr size_t min_pitch_samples = 40;
// The spread of neighbouring centres that shows a fixed pitch in a short text.
constexpr double short_text_band = 0.08;

Status estimate_word_spaces(Page& page, const Options&) {
    PageStats& stats = page.stats;
    std::vector<int> samples;
    int64_t s1 = 0, s2 = 0;
    const Box* prev = nullptr;
    try {
        for (Node* node = page.boxes.first; node != nullptr; node = node->next) {
            const Box* b = static_cast<const Box*>(node->data);
            // Pitch: twice the distance of neighbouring centres.
            const int c2 = b->right + b->left;
            const int prev_c2 = prev != nullptr ? prev->right + prev->left : -1000;
            const int step = c2 - prev_c2;
            if (step >= 5 && step <= 149) samples.push_back(step);
            // Gaps between neighbours of about the same bottom.
            if (prev != nullptr) {
                const int64_t f = std::max(0, b->left - prev->right + 1);
                if (2 * f < 3 * int64_t{stats.avg_width} && prev->bottom - b->bottom < stats.avg_height / 2) {
                    s1 += f;
                    s2 += f * f;
                }
            }
            prev = b;
        }
    } catch (const std::bad_alloc&) {
        return Status::failure("out of memory for the pitch samples");
    }
    if (s1 > 0) stats.gap_space = static_cast<int32_t>((s1 / 2 + s2 + 1) / s1 + 1);
    const size_t n = samples.size();
    if (n > 0) {
        std::sort(samples.begin(), samples.end());
        const int a = samples[n / 5];
        const int b = samples[7 * n / 10];
        stats.fixed_pitch = static_cast<double>(b - a) / a < 0.22 ? 1 : 0;
        // The few characters of a short line of a proportional font can fall
        // within that band by chance, and a fixed pitch then drops every word
        // space of the page. Below a line's worth of characters, a fixed pitch
        // must show in a band twice as wide (from the tenth sample) and three
        // times as narrow, as the characters of a fixed-pitch font do.
        if (n < min_pitch_samples) {
            const int low = samples[n / 10];
            stats.fixed_pitch = static_cast<double>(b - low) / low < short_text_band ? 1 : 0;
        }
        stats.pitch = samples[2 * n / 5] / 2;
    }
    return {};
}

int word_space_width(const Page& page, const Options& options) {
    if (options.space_width != 0) return options.space_width;
    return page.stats.fixed_pitch ? page.stats.pitch : page.stats.gap_space;
}

int typical_line_height(const Page& page) {
    const LineTable& t = page.lines;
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
    if (c == 0) c = page.stats.avg_height * 110 / 100 + 1;
    return c;
}

namespace {

// Gaps are measured in line heights (about an em), so that no threshold
// depends on the resolution.
constexpr int em_bins = 100;               // histogram bins per line height
constexpr double lowest_deviation = -0.3;  // line heights below the line's usual gap kept in the histogram
constexpr double highest_deviation = 1.5;  // and above it
// A line's usual letter gap is its median gap when it has this many gaps;
// a shorter line takes the page's usual gap in line heights.
constexpr size_t min_line_gaps = 4;
constexpr double max_usual_excess = 0.03;  // line heights a line's usual gap may pass the page's
// The split of the page's gaps into letter and word gaps holds when the two
// classes' means lie this far apart and the word gaps are a share between
// these bounds; else, and to bound the split, these thresholds.
constexpr double min_class_distance = 0.12;
constexpr double min_word_share = 0.02, max_word_share = 0.6;
constexpr double default_threshold = 0.12;
constexpr double lowest_threshold = 0.09, highest_threshold = 0.13;
// Next to a separator between digits a blank needs this many thresholds.
constexpr double separator_factor = 1.4;
// A line stands on a pitch grid when its median step from box to box lies
// within this share of a cell of a whole number of cells: a fixed-pitch face
// keeps within a few hundredths, a proportional one set loosely does not. A
// line of fewer steps than min_grid_steps takes the page's pitch when it is
// as high as the page's lines.
constexpr double grid_tolerance = 0.08;
constexpr size_t min_grid_steps = 3;
constexpr int fixed_page_percent = 75;  // long lines of a page in a fixed pitch that show it
constexpr double min_blank_cells = 0.35;  // a step this much over a cell holds a blank
constexpr int same_height_percent = 15;  // ... and as high as the page's lines within this share

bool is_digit_code(int c) { return c >= '0' && c <= '9'; }
// Before context correction a 0 may still read O: beside a digit it counts
// as a digit here. (An l or I beside a digit is as often a letter.)
bool is_digit_like(int c) { return is_digit_code(c) || c == 'O' || c == 'o'; }
bool digit_pair(int a, int b) {
    return (is_digit_code(a) && is_digit_like(b)) || (is_digit_like(a) && is_digit_code(b));
}
bool is_number_separator(int c) { return c == '.' || c == ',' || c == ':' || c == '/' || c == '-'; }

// The threshold that splits the deviations into two classes with the
// widest spread between them (Otsu's rule on a histogram), when the classes
// stand clearly apart.
double split_threshold(const std::vector<double>& deviations) {
    const int bins = static_cast<int>((highest_deviation - lowest_deviation) * em_bins) + 1;
    std::vector<int> histogram(static_cast<size_t>(bins), 0);
    int total = 0;
    for (const double d : deviations) {
        if (d < lowest_deviation || d > highest_deviation) continue;
        ++histogram[static_cast<size_t>((d - lowest_deviation) * em_bins)];
        ++total;
    }
    if (total == 0) return default_threshold;
    double sum_all = 0;
    for (int i = 0; i < bins; ++i) sum_all += static_cast<double>(i) * histogram[static_cast<size_t>(i)];
    double best = -1, sum_low = 0;
    int n_low = 0, split = -1;
    for (int i = 0; i + 1 < bins; ++i) {
        n_low += histogram[static_cast<size_t>(i)];
        sum_low += static_cast<double>(i) * histogram[static_cast<size_t>(i)];
        const int n_high = total - n_low;
        if (n_low == 0 || n_high == 0) continue;
        const double mean_low = sum_low / n_low, mean_high = (sum_all - sum_low) / n_high;
        const double between = static_cast<double>(n_low) * n_high * (mean_high - mean_low) * (mean_high - mean_low);
        if (between > best) best = between, split = i;
    }
    if (split < 0) return default_threshold;
    int n_high = 0;
    double sum_high = 0, sum_low_part = 0;
    for (int i = 0; i < bins; ++i) {
        const int h = histogram[static_cast<size_t>(i)];
        if (i > split) {
            n_high += h;
            sum_high += static_cast<double>(i) * h;
        } else {
            sum_low_part += static_cast<double>(i) * h;
        }
    }
    const int n_low_part = total - n_high;
    const double share = static_cast<double>(n_high) / total;
    if (n_high == 0 || n_low_part == 0 || share < min_word_share || share > max_word_share) return default_threshold;
    const double distance = (sum_high / n_high - sum_low_part / n_low_part) / em_bins;
    if (distance < min_class_distance) return default_threshold;
    const double threshold = lowest_deviation + static_cast<double>(split + 1) / em_bins;
    return std::clamp(threshold, lowest_threshold, highest_threshold);
}

}  // namespace

std::vector<SpaceBefore> find_word_gaps(const Page& page) {
    const LineTable& t = page.lines;
    std::vector<Box*> boxes;
    boxes.reserve(static_cast<size_t>(page.boxes.size));
    for (Node* node = page.boxes.first; node != nullptr; node = node->next)
        boxes.push_back(static_cast<Box*>(node->data));
    std::vector<SpaceBefore> word_gap(boxes.size());
    const auto code_of = [](const Box* b) { return static_cast<int>(b->code); };
    const auto em_of = [&](int line) { return std::max(1, t.bottom[line] - t.top[line] + 1); };
    const auto gap_of = [](const Box* a, const Box* b) { return std::max(0, b->left - a->right); };
    // Twice the distance of box i's centre from the centre of the box before it.
    const auto step2_of = [&](size_t i) {
        return boxes[i]->left + boxes[i]->right - boxes[i - 1]->left - boxes[i - 1]->right;
    };
    // Whether box i follows a box of its own line.
    const auto same_line = [&](size_t i) {
        return i > 0 && boxes[i]->line > 0 && boxes[i]->line < max_lines && boxes[i - 1]->line == boxes[i]->line;
    };

    // Digits stand in cells of one width in nearly every face, so between
    // two digits the distance of their centres less that width is the gap
    // that tells, not their ink: a narrow 1 leaves white on both sides.
    std::vector<int> digit_steps;
    for (size_t i = 1; i < boxes.size(); ++i)
        if (same_line(i) && digit_pair(code_of(boxes[i - 1]), code_of(boxes[i])))
            digit_steps.push_back(step2_of(i));
    const int digit_step2 = digit_steps.size() >= 3 ? upper_median(digit_steps) : 0;  // twice the cell width

    // Each line's usual gap, and the page's in line heights for short lines.
    std::vector<int> line_usual(max_lines, -1);
    std::vector<double> usual_in_ems;
    {
        std::vector<std::vector<int>> gaps(max_lines);
        for (size_t i = 1; i < boxes.size(); ++i)
            if (same_line(i)) gaps[static_cast<size_t>(boxes[i]->line)].push_back(gap_of(boxes[i - 1], boxes[i]));
        for (int line = 1; line < max_lines; ++line) {
            const std::vector<int>& g = gaps[static_cast<size_t>(line)];
            if (g.size() < min_line_gaps) continue;
            line_usual[static_cast<size_t>(line)] = upper_median(g);
            usual_in_ems.push_back(static_cast<double>(line_usual[static_cast<size_t>(line)]) / em_of(line));
        }
    }
    if (usual_in_ems.empty()) {
        // No line long enough: the median of all the page's gaps.
        for (size_t i = 1; i < boxes.size(); ++i)
            if (same_line(i))
                usual_in_ems.push_back(static_cast<double>(gap_of(boxes[i - 1], boxes[i])) / em_of(boxes[i]->line));
    }
    const double page_usual = upper_median(usual_in_ems);

    // Every gap's deviation from its line's usual gap, in line heights.
    std::vector<double> deviation(boxes.size(), 0);
    for (size_t i = 1; i < boxes.size(); ++i) {
        if (!same_line(i)) continue;
        const Box* a = boxes[i - 1];
        const Box* b = boxes[i];
        const int line = b->line;
        const double em = em_of(line);
        // A line of short words (6 x 7 = 42) has more word gaps than letter
        // gaps: its median may not pass the page's usual gap by much.
        const int usual = line_usual[static_cast<size_t>(line)];
        const double page_gap = page_usual * em;
        const double usual_gap = usual >= 0 ? std::min<double>(usual, page_gap + max_usual_excess * em) : page_gap;
        const bool digits = digit_pair(code_of(a), code_of(b));
        const int step2 = step2_of(i);
        if (digits && digit_step2 > 0) {
            deviation[i] = (step2 - digit_step2) / (2 * em);
        } else if (digits && (code_of(a) != '1' || code_of(b) != '1')) {
            // Too few digits on the page to measure their cell: the wider
            // digit's ink and the usual gap make one.
            const int wider = std::max(a->right - a->left, b->right - b->left) + 1;
            deviation[i] = (step2 - 2 * (wider + usual_gap)) / (2 * em);
        } else {
            deviation[i] = (gap_of(a, b) - usual_gap) / em;
        }
    }
    std::vector<double> all;
    for (size_t i = 1; i < boxes.size(); ++i)
        if (same_line(i)) all.push_back(deviation[i]);
    const double threshold = split_threshold(all);

    // The lines set in a fixed pitch. The page's cell is its most common
    // step from box to box; a line as high as the page's lines is set in it
    // when most of its steps are whole numbers of cells, another line (a
    // headline) when they are whole numbers of its own most common step. A
    // line of few steps as high as the page's takes the page's cell. The page
    // is set in a fixed pitch when most of its long lines are.
    std::vector<int> line_pitch2(max_lines, 0);  // twice the pitch; 0 for a line not set in one
    {
        std::vector<std::vector<int>> line_steps(max_lines);
        std::vector<int> all_steps;
        for (size_t i = 1; i < boxes.size(); ++i)
            if (same_line(i)) {
                line_steps[static_cast<size_t>(boxes[i]->line)].push_back(step2_of(i));
                all_steps.push_back(step2_of(i));
            }
        // Most steps lie close to whole cells: the median step's distance
        // from a whole number of cells (at least one) is small. A comma or a
        // dot off its cell's centre, or a sign still in pieces, moves a few.
        const auto on_grid = [](const std::vector<int>& steps, int pitch2) {
            if (pitch2 <= 0) return false;
            std::vector<double> off;
            for (const int step2 : steps) {
                const double cells = static_cast<double>(step2) / pitch2;
                off.push_back(cells < 1 - grid_tolerance ? 0.5 : std::abs(cells - std::round(cells)));
            }
            return upper_median(off) <= grid_tolerance;
        };
        const int page_pitch2 = lower_median(all_steps);
        const int typical = typical_line_height(page);
        int long_lines = 0, long_on_grid = 0;
        for (int line = 1; line < max_lines; ++line) {
            const std::vector<int>& steps = line_steps[static_cast<size_t>(line)];
            if (steps.empty()) continue;
            int& pitch2 = line_pitch2[static_cast<size_t>(line)];
            const int h = t.bottom[line] - t.top[line] + 1;
            const bool page_high = std::abs(h - typical) * 100 <= same_height_percent * typical;
            if (steps.size() < min_grid_steps) {
                if (page_high) pitch2 = page_pitch2;
            } else if (page_high) {
                ++long_lines;
                if (on_grid(steps, page_pitch2)) pitch2 = page_pitch2, ++long_on_grid;
            } else if (const int own = lower_median(steps); on_grid(steps, own)) {
                pitch2 = own;
            }
        }
        // A line of proportional text can pass for a fixed pitch by chance
        // (digits stand in cells of one width): a page in a fixed pitch shows
        // it on nearly all its lines, over a line's worth of steps at least.
        if (all_steps.size() < min_pitch_samples || long_lines == 0 ||
            100 * long_on_grid < fixed_page_percent * long_lines)
            std::fill(line_pitch2.begin(), line_pitch2.end(), 0);
    }

    for (size_t i = 1; i < boxes.size(); ++i) {
        if (!same_line(i)) continue;
        if (const int pitch2 = line_pitch2[static_cast<size_t>(boxes[i]->line)]; pitch2 > 0) {
            // k empty cells between the two: k blanks; a space narrower than
            // a cell, in a face whose digits alone keep the pitch, one.
            const double cells = static_cast<double>(step2_of(i)) / pitch2;
            const long empty = std::max(std::lround(cells) - 1, cells >= 1 + min_blank_cells ? 1L : 0L);
            if (empty >= 1) word_gap[i] = SpaceBefore{true, static_cast<uint16_t>(std::min<long>(empty, UINT16_MAX))};
            continue;
        }
        double needed = threshold;
        // A separator between digits keeps its number whole unless the gap
        // is clearly a word gap.
        const int a = code_of(boxes[i - 1]), b = code_of(boxes[i]);
        const bool separator_after_digit = is_number_separator(b) && is_digit_code(a) && i + 1 < boxes.size() &&
                                           same_line(i + 1) && is_digit_code(code_of(boxes[i + 1]));
        const bool separator_before_digit = is_number_separator(a) && is_digit_code(b) && i >= 2 && same_line(i - 1) &&
                                            is_digit_code(code_of(boxes[i - 2]));
        if (separator_after_digit || separator_before_digit) needed *= separator_factor;
        if (deviation[i] > needed) word_gap[i].space = true;
    }
    return word_gap;
}

namespace {

// Inserts the breaks, and a space wherever space_before says so (a box
// without a line after lined text always gets one).
Status insert_boxes(Page& page, const std::vector<SpaceBefore>& space_before) {
    const LineTable& t = page.lines;
    int L = -1;
    enum Kind { none, line_break, space };

    // The new order of the list, the inserted boxes in front of the boxes
    // they precede; the list is relinked once at the end rather than searched
    // for every insertion. Until then the new boxes are owned by made.
    std::vector<Box*> order;
    std::vector<Box*> made;
    auto give_up = [&](const char* why) {
        for (Box* n : made) std::free(n);
        return Status::failure(why);
    };
    try {
        order.reserve(static_cast<size_t>(page.boxes.size));
        const Box* p = nullptr;
        size_t index = 0;
        for (Node* node = page.boxes.first; node != nullptr; node = node->next, ++index) {
            Box* b = static_cast<Box*>(node->data);
            Kind kind = none;
            if (b->line > L) {
                if (L >= 0) kind = line_break;
                L = b->line;
            }
            if (p != nullptr) {
                if (L != 0 && b->line == 0 && kind == none) kind = space;  // a box without a line after lined text
                if (kind == none && space_before[index].space) kind = space;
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
                n->blanks = is_break ? 0 : space_before[index].blanks;
                n->group_id = -1;
                n->line = b->line;
                n->rows.top = b->rows.top;
                n->rows.mean = b->rows.mean;
                n->rows.base = b->rows.base;
                n->rows.bottom = b->rows.bottom;
                n->pixmap = page.pixmap();
                order.push_back(n);
            }
            order.push_back(b);
            p = b;
        }
    } catch (const std::bad_alloc&) {
        return give_up("out of memory for the box order");
    }
    if (order.size() == static_cast<size_t>(page.boxes.size)) return {};

    // Relink: the list owns every box again; a box that finds no node is released.
    list_clear(&page.boxes);
    for (size_t i = 0; i < order.size(); ++i) {
        if (list_append(&page.boxes, order[i]) != 0) {
            for (size_t k = i; k < order.size(); ++k) free_box(order[k]);
            return Status::failure("out of memory for the box list");
        }
    }
    return {};
}

}  // namespace

Status insert_spaces_and_breaks(Page& page, int space_width) {
    const LineTable& t = page.lines;
    int c = typical_line_height(page);
    if (c <= 0) c = 1;  // only a negative average height gets here; keeps the scaling defined
    std::vector<SpaceBefore> space_before;
    try {
        space_before.reserve(static_cast<size_t>(page.boxes.size));
        int L = -1;
        int e = space_width;
        const Box* p = nullptr;
        for (Node* node = page.boxes.first; node != nullptr; node = node->next) {
            const Box* b = static_cast<const Box*>(node->data);
            if (b->line > L) {
                L = b->line;
                // The word-space width scaled to this line's height.
                if (L < max_lines) e = static_cast<int>(int64_t{space_width} * (t.bottom[L] - t.top[L] + 1) / c);
            }
            const int gap = p != nullptr && b->left - p->right > 0 ? b->left - p->right : 0;
            space_before.push_back(SpaceBefore{p != nullptr && gap >= e - 1, 0});
            p = b;
        }
    } catch (const std::bad_alloc&) {
        return Status::failure("out of memory for the box order");
    }
    return insert_boxes(page, space_before);
}

Status insert_spaces_and_breaks(Page& page, const Options& options) {
    // A width the caller gave and the page's one estimate space on one
    // width; else each line decides.
    if (options.space_width != 0 || (options.mode & mode_page_spaces) != 0)
        return insert_spaces_and_breaks(page, word_space_width(page, options));
    std::vector<SpaceBefore> space_before;
    try {
        space_before = find_word_gaps(page);
    } catch (const std::bad_alloc&) {
        return Status::failure("out of memory for the word gaps");
    }
    return insert_boxes(page, space_before);
}

int64_t blanks_of_space(const Box* space, int avg_width) {
    if (space->blanks > 0) return space->blanks;
    return avg_width != 0 ? (int64_t{space->right} - space->left) / (int64_t{2} * avg_width) + 1 : 0;
}
