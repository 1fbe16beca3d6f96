// The rereading of unsure words. A run of boxes close together on one line
// is cut into pieces: its boxes, and the unsure ones among them that are wide
// enough for two letters also at the best cut columns of the split. Every
// group of up to four neighbouring pieces that holds an unsure one is read as
// one glyph, at the page's threshold and, when that is not sure, at two
// lighter ones (a hairline lighter than the threshold joins its stems there);
// an unsure box alone is also read at a darker one (a counter a blur closed
// opens). The cheapest path through the pieces wins, each group costing 100
// less its weight; it replaces the boxes only when it is clearly cheaper.
#include "recognition/word_segments.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "core/box.h"
#include "core/candidates.h"
#include "core/list.h"
#include "core/median.h"
#include "core/pixels.h"
#include "recognition/driver.h"
#include "recognition/passes.h"
#include "shape/primitives.h"

namespace {

constexpr int sure_weight = 95;          // a box read at least this sure (and plausibly) is left alone
constexpr int weak_weight = 75;          // a box read with less is a fragment as likely as a character
constexpr int stem_weight = 60;          // what an x-height stem read as a tall character counts
constexpr int margin = 15;               // a new grouping must cost this much less than the boxes
constexpr int max_group = 4;             // pieces one glyph may be made of
constexpr int max_cuts = 3;              // cut columns tried in one box
constexpr int apart_cost = 8;            // the cost of joining boxes whose ink does not touch
constexpr int touch_cost = 20;           // the cost of keeping apart boxes whose ink touches
constexpr int hairline = 32;             // how much lighter than the threshold a hairline joining stems may be
constexpr size_t min_small_letters = 3;  // a line's small letters measured to tell a stem from a tall letter
constexpr size_t min_samples = 3;        // a character's boxes measured to know its width
constexpr int group_cost = 1;            // every glyph costs this: of equal readings the fewer glyphs win

// The code is one of the ASCII characters of the set.
bool one_of(int code, const char* set) { return code > 0 && code < 128 && std::strchr(set, code) != nullptr; }

// Characters that stand taller than the x-height (or reach below the base
// line): a box within the x-height band that reads as one is a piece of a
// letter more likely than the character.
bool is_tall(int code) {
    // Capitals whose small letters have the same shape are no evidence.
    if (code >= 'A' && code <= 'Z') return !one_of(code, "COSUVWXZ");
    if (code >= '1' && code <= '9') return true;
    return one_of(code, "bdfhklij()[]{}|!?/\\");
}

bool is_digit(int code) { return code >= '0' && code <= '9'; }

bool is_letter_or_digit(int code) {
    if (code < 128) return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
    if (code >= 0xC0 && code <= 0x24F) return code != 0xD7 && code != 0xF7;
    return code >= 0xFB00 && code <= 0xFB06;  // the ligatures ff, fi, fl, ffi, ffl
}

// What a group of pieces may read as: not unknown, and none of the marks or
// dots that a stray piece of a letter easily passes for.
bool is_admissible(int code) {
    if (is_rejected_part(code)) return false;
    return code != 0x2022 && code != '|' && code != 0xB0 && code != 0xB7 && code != '~' && code != '^' && code != '`' &&
           code != '"';
}

int x_height(const Box* b) { return b->rows.base - b->rows.mean; }

// Small letters no wider than about an x-height (all but m, w and the
// ligatures): a group that reads as one and is much wider holds more.
bool is_narrow_small_letter(int code) { return code >= 'a' && code <= 'z' && code != 'm' && code != 'w'; }

// Small letters that reach below the base line.
bool is_descending(int code) { return one_of(code, "gjpqy"); }

// Letters as tall as the x-height, whose boxes measure a line's small letters.
bool is_small_letter(int code) { return one_of(code, "acemnorsuvwxz"); }

// The weight of a box's reading as evidence: 0 when unknown, and at most
// stem_weight for a tall character read from a box no taller than the line's
// small letters, or a letter with a descender read from a box that stays
// above the descender zone (small_height: the height of the line's small
// letters; 0 when the line has too few of them to tell).
int sure(const Box* b, int small_height) {
    if (b->code == unknown_code || !b->candidates.any()) return 0;
    int w = b->candidates.weight[0];
    const int h = b->bottom - b->top + 1;
    if (small_height > 0 && is_tall(b->code) && 8 * h <= 9 * small_height && b->bottom <= b->rows.base + 1)
        w = std::min(w, stem_weight);
    if (small_height > 0 && is_descending(b->code) && 8 * h <= 9 * small_height &&
        b->bottom <= b->rows.base + std::max(1, small_height / 8))
        w = std::min(w, stem_weight);
    return w;
}

// Whether the ink of columns left..right, rows top..bottom is one piece
// (8-connected) at the threshold.
bool ink_connected(const Pixmap* p, int left, int right, int top, int bottom, int t) {
    const int w = right - left + 1, h = bottom - top + 1;
    if (w <= 0 || h <= 0) return true;
    // This thread's buffers, reused: the region's greys (255 once visited) and the fill's stack.
    thread_local std::vector<uint8_t> grey;
    thread_local std::vector<int> stack;
    grey.resize(static_cast<size_t>(w) * h);
    read_greys(p, left, top, w, h, grey.data());
    constexpr uint8_t visited = 255;
    int pieces = 0;
    for (int start = 0; start < w * h; ++start) {
        if (grey[start] >= t) continue;
        if (++pieces > 1) return false;
        grey[start] = visited;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % w, y = at / w;
            for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
                    const int k = ny * w + nx;
                    if (grey[k] >= t) continue;
                    grey[k] = visited;
                    stack.push_back(k);
                }
        }
    }
    return true;
}

// Whether some pixel of the rectangle is ink at one of the thresholds
// t - 32 .. t + 64 and not at another: on a 1-bit page none is, and a
// reading at another threshold reads the same.
bool has_middle_greys(const Pixmap* p, const Box& r, int t) {
    const Rect area{r.left, r.top, r.right, r.bottom};
    return count_ink(p, area, t + 64) > count_ink(p, area, t - 32);
}

// A box surely read as a dot, comma, quote or dash: its own mark, never a
// piece of a letter beside it.
bool is_sure_mark(const Box* b) { return one_of(b->code, ".,':;-_=") && sure(b, 0) >= sure_weight; }

bool is_text_box(const Box* b) { return b->code != picture_code && b->text_id == 0 && b->line > 0; }

// A pixel the repairs lightened to cut a stroke; ordered by column, then row.
struct CutPoint {
    int x, y;
    bool operator<(const CutPoint& o) const { return x != o.x ? x < o.x : y < o.y; }
};

// One piece of a run: a box, or a part of one between cut columns.
struct Piece {
    int left, right;
    int box;     // index of its box in the run
    bool whole;  // the whole box
};

// A group's reading: the scratch box as the driver left it, and its cost.
struct Reading {
    Box box;
    int cost = -1;  // -1: not admissible
};

class RunReader {
public:
    RunReader(Page& page, ReadingState& state, std::vector<CutPoint> cuts, std::map<int, int> widths, bool cut_boxes)
        : page_(page), state_(state), cuts_(std::move(cuts)), widths_(std::move(widths)), cut_boxes_(cut_boxes) {}

    // Rereads the run; false when memory ran short.
    bool reread(const std::vector<Box*>& run, int small_height);

private:
    Page& page_;
    ReadingState& state_;
    std::vector<CutPoint> cuts_;  // where the repairs cut strokes
    std::map<int, int> widths_;   // the width of each character the page reads surely, where known
    bool cut_boxes_;              // unsure boxes are also tried cut (not with mode bit 0x10)
    std::vector<Box*> run_;
    std::vector<Piece> pieces_;
    int small_height_ = 0;  // the height of the line's small letters; 0 unknown

    // sure(), and at most stem_weight for a box much wider than its
    // character reads elsewhere on the page: it holds a neighbour too.
    int sure_of(const Box* b) const {
        const int w = sure(b, small_height_);
        return too_wide(b->code, b->right - b->left + 1, x_height(b)) ? std::min(w, stem_weight) : w;
    }
    bool too_wide(int code, int width, int xh) const {
        const auto known = widths_.find(code);
        if (known != widths_.end() && 4 * width > 5 * known->second + 4) return true;
        if (xh <= 0) return false;
        if (is_narrow_small_letter(code)) return 20 * width > 27 * xh + 20;
        return (code == 'm' || code == 'w') && 10 * width > 21 * xh + 20;  // the widest small letters
    }

    void cut_into_pieces();
    Reading read_group(int first, int end);
    // The piece is a whole box read surely.
    bool is_sure(const Piece& p) const { return p.whole && sure_of(run_[p.box]) >= sure_weight; }
    bool replace(const std::vector<int>& ends, const std::vector<Reading>& readings);

    // Whether the ink of boxes k and k + 1 of the run meets at a hairline's
    // grey; worked out once per run.
    std::vector<int8_t> linked_;  // -1 not yet known
    bool linked(int k) {
        if (linked_[k] < 0) {
            const Box* b = run_[k];
            const Box* c = run_[k + 1];
            linked_[k] =
                ink_connected(page_.pixmap(), std::min(b->left, c->left), std::max(b->right, c->right),
                              std::min(b->top, c->top), std::max(b->bottom, c->bottom), page_.threshold + hairline);
        }
        return linked_[k] != 0;
    }
};

void RunReader::cut_into_pieces() {
    pieces_.clear();
    const int t = page_.threshold;
    for (int i = 0; i < static_cast<int>(run_.size()); ++i) {
        Box* b = run_[i];
        const int w = b->right - b->left + 1;
        const int xh = std::max(1, x_height(b));
        std::vector<int> cuts;
        if (cut_boxes_ && sure_of(b) < sure_weight && 4 * w > 5 * xh && b->bottom - b->top > 4 &&
            split_stroke_count(b->pixmap, b, t) >= 2) {
            const SplitCuts found = find_split_cuts(b->pixmap, b, t);
            const int centre = (b->left + b->right) / 2;
            for (const SplitCut& c : found.cut) {
                const int m = centre + c.offset;
                if (2 * c.score <= b->bottom - b->top || m - b->left < 2 || b->right - m < 2) continue;
                if (std::any_of(cuts.begin(), cuts.end(), [&](int o) { return std::abs(o - m) < 3; })) continue;
                if (static_cast<int>(cuts.size()) < max_cuts) cuts.push_back(m);
            }
            std::sort(cuts.begin(), cuts.end());
        }
        int left = b->left;
        for (const int m : cuts) {
            pieces_.push_back({left, m, i, false});
            left = m + 1;
        }
        pieces_.push_back({left, b->right, i, cuts.empty()});
    }
}

Reading RunReader::read_group(int first, int end) {
    Reading reading;
    const Piece& a = pieces_[first];
    const Piece& z = pieces_[end - 1];
    // One whole box: its own reading, or when that is unsure, its reading at
    // a lighter threshold where that is surer.
    const bool whole_box = end - first == 1 && a.whole;
    if (whole_box) {
        reading.box = box_copy(run_[a.box]);
        reading.cost = 100 - sure_of(run_[a.box]);
        if (reading.cost <= 100 - sure_weight) return reading;
    }
    const Box* lead = run_[a.box];
    const int xh = std::max(1, x_height(lead));
    const int cap = std::max(xh, lead->rows.base - lead->rows.top);
    Box part = box_copy(lead);
    part.left = a.left;
    part.right = z.right;
    bool apart = false, holds_unknown = false, weak = true;
    for (int k = first; k < end; ++k) {
        const Box* b = run_[pieces_[k].box];
        holds_unknown = holds_unknown || b->code == unknown_code;
        weak = weak && (!pieces_[k].whole || sure_of(b) < weak_weight);
        part.left = std::min(part.left, pieces_[k].left);
        part.right = std::max(part.right, pieces_[k].right);
        part.top = std::min(part.top, b->top);
        part.bottom = std::max(part.bottom, b->bottom);
        if (end - first > 1 && pieces_[k].whole && is_sure_mark(b)) return reading;
        if (k + 1 == end) continue;
        if (pieces_[k + 1].left - pieces_[k].right - 1 > std::max(1, 2 * xh / 5)) return reading;
        if (pieces_[k + 1].box == pieces_[k].box) continue;
        apart = true;
        // A surely read box joins a neighbour only where their ink meets, at
        // the threshold or at a lighter one (a hairline).
        if ((is_sure(pieces_[k]) || is_sure(pieces_[k + 1])) && !linked(pieces_[k].box)) return reading;
    }
    if (part.right - part.left + 1 > std::max(19 * xh / 10, 3 * cap / 2) + 1) return reading;
    part.seed_x = part.left - 1;  // outside: the driver chooses the seed
    part.accent_count = 0;
    part.accent = 0;
    part.code = unknown_code;
    part.fallback_code = unknown_code;
    part.candidates.count = 0;
    const int t = page_.threshold;
    const bool greys = has_middle_greys(page_.pixmap(), part, t);
    if (whole_box && !greys) return reading;  // read so already
    int best = -1;
    // Lighter thresholds join hairlines; for a box alone, a darker one also
    // opens a counter that a blur closed.
    for (const int lighter : {0, 32, 64, -32}) {
        if (lighter == 0 && whole_box) continue;  // read so already
        if (lighter != 0 && !greys) break;
        if (lighter < 0 && !whole_box) break;
        if (t + lighter >= 256 || t + lighter <= 0) continue;
        Box trial = part;
        const int code = recognise_box(&trial, t + lighter, 0, state_);
        if (!is_admissible(code) || (!is_letter_or_digit(code) && !holds_unknown)) continue;
        // A box read as a digit is read again only as a digit, or among small
        // letters as a small letter.
        if (whole_box && is_digit(lead->code) && !is_digit(code) && !(small_height_ > 0 && code >= 'a' && code <= 'z'))
            continue;
        // A reading wider than the character reads elsewhere on the page, or
        // than a small letter can be, took in a neighbour.
        if (too_wide(code, part.right - part.left + 1, xh)) continue;
        trial.code = static_cast<uint16_t>(code);
        const int w = sure_of(&trial);
        if (w > best) {
            best = w;
            reading.box = trial;
        }
        if (best >= sure_weight) break;
    }
    if (best < sure_weight) return whole_box ? Reading{box_copy(run_[a.box]), 100 - sure_of(run_[a.box])} : Reading{};
    reading.cost = 100 - best;
    if (apart && !ink_connected(page_.pixmap(), part.left, part.right, part.top, part.bottom, t)) {
        // Pieces apart even at a hairline's grey are one glyph only when none reads well on its own.
        if (!weak && !ink_connected(page_.pixmap(), part.left, part.right, part.top, part.bottom, t + hairline))
            return Reading{};
        reading.cost += apart_cost;
    }
    return reading;
}

bool RunReader::reread(const std::vector<Box*>& run, int small_height) {
    run_ = run;
    small_height_ = small_height;
    linked_.assign(run_.size(), -1);
    const int boxes = static_cast<int>(run_.size());
    // touch[k]: the repairs cut boxes k and k + 1 apart through a stroke;
    // keeping such a cut costs touch_cost.
    std::vector<bool> touch(boxes, false);
    int original = 0;
    bool unsure = false;
    for (int k = 0; k < boxes; ++k) {
        const Box* b = run_[k];
        original += 100 - sure_of(b) + group_cost;
        unsure = unsure || sure_of(b) < sure_weight;
        if (k + 1 == boxes) continue;
        const Box* c = run_[k + 1];
        const int top = std::min(b->top, c->top), bottom = std::max(b->bottom, c->bottom);
        for (auto p = std::upper_bound(cuts_.begin(), cuts_.end(), CutPoint{b->right, INT_MAX});
             p != cuts_.end() && p->x < c->left && !touch[k]; ++p)
            touch[k] = p->y >= top && p->y <= bottom;
        if (touch[k]) original += touch_cost;
        unsure = unsure || touch[k];
    }
    if (!unsure) return true;
    cut_into_pieces();
    const int n = static_cast<int>(pieces_.size());
    const auto is_unsure = [&](int k) { return !pieces_[k].whole || sure_of(run_[pieces_[k].box]) < sure_weight; };
    // The boundary before piece k keeps a cut through ink the repairs made.
    const auto touching = [&](int k) {
        return k > 0 && k < n && pieces_[k - 1].box != pieces_[k].box && touch[pieces_[k - 1].box];
    };

    // cost[j]: the cheapest path over pieces 0..j-1; from[j] where its last group starts.
    constexpr int none = 1 << 29;
    std::vector<int> cost(n + 1, none), from(n + 1, -1);
    std::vector<Reading> last(n + 1);
    cost[0] = 0;
    for (int j = 1; j <= n; ++j) {
        bool holds_unsure = false;
        for (int i = j - 1; i >= 0 && i >= j - max_group; --i) {
            holds_unsure = holds_unsure || is_unsure(i) || (i + 1 < j && touching(i + 1));
            if (cost[i] >= none) continue;
            const bool single = j - i == 1 && pieces_[i].whole;
            if (!single && !holds_unsure) continue;
            Reading r = read_group(i, j);
            if (r.cost < 0) continue;
            const int c = cost[i] + r.cost + group_cost + (touching(i) ? touch_cost : 0);
            if (c < cost[j]) {
                cost[j] = c;
                from[j] = i;
                last[j] = r;
            }
        }
    }
    if (cost[n] >= none || cost[n] + margin > original) return true;

    std::vector<int> ends;
    std::vector<Reading> readings;
    for (int j = n; j > 0; j = from[j]) {
        ends.push_back(j);
        readings.push_back(last[j]);
    }
    std::reverse(ends.begin(), ends.end());
    std::reverse(readings.begin(), readings.end());
    return replace(ends, readings);
}

// Puts the path's groups in place of the run's boxes: a group that is one
// whole box keeps the box (and takes the group's reading); the others become
// new boxes.
bool RunReader::replace(const std::vector<int>& ends, const std::vector<Reading>& readings) {
    std::vector<bool> kept(run_.size(), false);
    int start = 0;
    for (size_t g = 0; g < ends.size(); ++g) {
        const Piece& a = pieces_[start];
        if (ends[g] - start == 1 && a.whole) {
            // The box stays, with its reading at a lighter threshold if that was surer.
            kept[a.box] = true;
            run_[a.box]->candidates = readings[g].box.candidates;
            run_[a.box]->code = readings[g].box.code;
        } else {
            Box* box = new_box_copy(&readings[g].box);
            if (box == nullptr) return false;
            box->group_id = page_.stats.box_count;
            if (list_insert_before(&page_.boxes, run_[a.box], box) != 0) {
                std::free(box);
                return false;
            }
            page_.stats.box_count += 1;
        }
        start = ends[g];
    }
    for (size_t i = 0; i < run_.size(); ++i) {
        if (kept[i]) continue;
        list_remove(&page_.boxes, run_[i]);
        free_box(run_[i]);
        page_.stats.box_count -= 1;
    }
    return true;
}

// Gives back the pixels the repairs changed, latest first, so that a group of
// pieces reads as printed; returns those that were lightened (strokes cut).
std::vector<CutPoint> restore_repaired_pixels(Page& page) {
    Pixmap* p = page.pixmap();
    std::vector<CutPoint> cuts;
    for (auto k = page.repaired_pixels.rbegin(); k != page.repaired_pixels.rend(); ++k) {
        uint8_t& byte = p->data[k->first];
        if ((byte & 0xF8) > (k->second & 0xF8))
            cuts.push_back({static_cast<int>(k->first % p->width), static_cast<int>(k->first / p->width)});
        byte = k->second;
    }
    page.repaired_pixels.clear();
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

}  // namespace

Status reread_unsure_words(Page& page, const Options& options) {
    // Nothing is read again where box recognition is off.
    if (options.mode & (mode_no_reread | mode_no_box_recognition)) return {};
    std::vector<CutPoint> cuts = restore_repaired_pixels(page);
    // The runs: boxes of one line whose gaps are under half the x-height;
    // and each line's height of small letters, from those read surely.
    std::vector<std::vector<Box*>> runs;
    std::vector<int> run_lines;
    std::map<int, std::vector<int>> small_heights, code_widths;
    const Box* prev = nullptr;
    for_each_item<Box>(&page.boxes, [&](Box* b) {
        if (!is_text_box(b)) {
            prev = nullptr;
            return;
        }
        if (sure(b, 0) >= sure_weight) {
            if (is_small_letter(b->code)) small_heights[b->line].push_back(b->bottom - b->top + 1);
            code_widths[b->code].push_back(b->right - b->left + 1);
        }
        const int gap_limit = std::max(2, x_height(b) / 2);
        if (prev == nullptr || prev->line != b->line || b->left - prev->right - 1 > gap_limit) {
            runs.emplace_back();
            run_lines.push_back(b->line);
        }
        runs.back().push_back(b);
        prev = b;
    });
    ReadingState state = reading_state(page, options);
    std::map<int, int> widths;
    for (auto& [code, list] : code_widths)
        if (list.size() >= min_samples) widths[code] = upper_median(list);
    RunReader reader(page, state, std::move(cuts), std::move(widths), !(options.mode & mode_no_split));
    for (size_t k = 0; k < runs.size(); ++k) {
        std::vector<int>& heights = small_heights[run_lines[k]];
        const int small_height = heights.size() >= min_small_letters ? upper_median(heights) : 0;
        if (!reader.reread(runs[k], small_height)) return Status::failure("out of memory while reading words again");
    }
    page.straight_l_seen = state.straight_l_seen;
    return {};
}
