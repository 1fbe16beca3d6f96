#pragma once
// A plain 8-connected flood fill over a grey page: the reference the
// component extraction is checked against.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "box_lists.h"
#include "render.h"

// The 8-connected ink components of a page (ink < 160): their bounding boxes
// in the order of their first pixel in a raster scan.
inline std::vector<RectLRTB> flood_fill_parts(const GreyPage& page) {
    std::vector<uint8_t> seen(page.pixels.size(), 0);
    std::vector<std::array<int, 2>> stack;
    std::vector<RectLRTB> parts;
    auto index = [&](int x, int y) { return static_cast<size_t>(y) * page.width + x; };
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            if (page.at(x, y) >= 160 || seen[index(x, y)]) continue;
            RectLRTB r{x, x, y, y};
            seen[index(x, y)] = 1;
            stack.push_back({x, y});
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                r = {std::min(r.left, cx), std::max(r.right, cx), std::min(r.top, cy), std::max(r.bottom, cy)};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= page.width || ny >= page.height) continue;
                        if (page.at(nx, ny) >= 160 || seen[index(nx, ny)]) continue;
                        seen[index(nx, ny)] = 1;
                        stack.push_back({nx, ny});
                    }
            }
            parts.push_back(r);
        }
    return parts;
}
