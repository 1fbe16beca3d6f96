// The views the rules measure through (the glyph as the rules see it is set up in rule.h).
#include "recognition/rule.h"

#include "core/pixels.h"

bool ShapeView::ink(int x, int y) const {
    const int ax = ox + x, ay = oy + y;
    if (ax < 0 || ay < 0 || ax >= image->width || ay >= image->height) return false;
    return get_pixel(image, ax, ay) < threshold;
}

void ShapeView::walk(int& x, int& y, int move_on_background, int move_on_ink) const {
    int ax = ox + x, ay = oy + y;
    ::walk(image, &ax, &ay, ox, ox + w - 1, oy, oy + h - 1, threshold, move_on_background, move_on_ink);
    x = ax - ox;
    y = ay - oy;
}
