#pragma once
// A rectangle of pixels, the one way the shape primitives and the traces
// take an area: its corners (x0, y0) and (x1, y1), both inclusive.
#include <algorithm>

struct Rect {
    int x0, y0, x1, y1;
    bool operator==(const Rect&) const = default;
};

// The rectangle moved by (dx, dy).
constexpr Rect shifted(Rect r, int dx, int dy) { return Rect{r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy}; }

// The rectangle grown by d on every side.
constexpr Rect widened(Rect r, int d) { return Rect{r.x0 - d, r.y0 - d, r.x1 + d, r.y1 + d}; }

// The smallest rectangle holding both.
constexpr Rect united(Rect a, Rect b) {
    return Rect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Whether the two share a pixel.
constexpr bool overlaps(Rect a, Rect b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }
