#pragma once
// A grid of square cells over a set of rectangles, so that the rectangles
// near a place are found without walking them all: each rectangle is listed
// in every cell it covers. The lists lie in one array, cell after cell.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "shape/rect.h"

class BoxGrid {
public:
    // rects in page coordinates; parts left of or above the origin count in
    // the first column or row.
    BoxGrid(const std::vector<Rect>& rects, int cell) : cell_(std::max(cell, 1)) {
        for (const Rect& r : rects) {
            columns_ = std::max(columns_, r.x1 / cell_ + 1);
            rows_ = std::max(rows_, r.y1 / cell_ + 1);
        }
        starts_.assign(static_cast<size_t>(columns_) * rows_ + 1, 0);
        for_cells(rects, [&](size_t cell, int) { ++starts_[cell + 1]; });
        for (size_t c = 1; c < starts_.size(); ++c) starts_[c] += starts_[c - 1];
        entries_.resize(static_cast<size_t>(starts_.back()));
        std::vector<int> filled(starts_.begin(), starts_.end() - 1);
        for_cells(rects, [&](size_t cell, int i) { entries_[static_cast<size_t>(filled[cell]++)] = i; });
    }

    // Calls visit(i) for every rectangle listed in a cell that the area
    // touches; a rectangle over several cells may be visited more than once.
    template <class Visit>
    void near(const Rect& area, Visit&& visit) const {
        for (int y = clamp_row(area.y0); y <= clamp_row(area.y1); ++y)
            for (int x = clamp_column(area.x0); x <= clamp_column(area.x1); ++x) {
                const size_t cell = static_cast<size_t>(y) * columns_ + x;
                for (int k = starts_[cell]; k < starts_[cell + 1]; ++k) visit(entries_[static_cast<size_t>(k)]);
            }
    }

private:
    template <class Each>
    void for_cells(const std::vector<Rect>& rects, Each&& each) const {
        for (size_t i = 0; i < rects.size(); ++i) {
            const Rect& r = rects[i];
            if (r.x1 < r.x0 || r.y1 < r.y0) continue;
            for (int y = clamp_row(r.y0); y <= clamp_row(r.y1); ++y)
                for (int x = clamp_column(r.x0); x <= clamp_column(r.x1); ++x)
                    each(static_cast<size_t>(y) * columns_ + x, static_cast<int>(i));
        }
    }
    int clamp_row(int y) const { return std::clamp(y / cell_, 0, rows_ - 1); }
    int clamp_column(int x) const { return std::clamp(x / cell_, 0, columns_ - 1); }

    int cell_;
    int columns_ = 1, rows_ = 1;
    std::vector<int> starts_;   // cell c's entries are entries_[starts_[c] .. starts_[c + 1])
    std::vector<int> entries_;
};
