// The views the recognisers measure through: an image, the image position of
// the box's top-left corner, and the box size that caps gaps and spans rows.
#include "recognition/measure.h"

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

namespace {

int box_width(const Box* box) { return box->right - box->left + 1; }
int box_height(const Box* box) { return box->bottom - box->top + 1; }

}  // namespace

ShapeView glyph_view(const GlyphContext* context) {
    const Box* box = context->box;
    return ShapeView{context->glyph, 0, 0, box_width(box), box_height(box), context->threshold};
}

ShapeView glyph_image_view(const GlyphContext* context) {
    const Pixmap* glyph = context->glyph;
    return ShapeView{glyph, 0, 0, glyph->width, glyph->height, context->threshold};
}

ShapeView page_view(const GlyphContext* context) {
    const Box* box = context->box;
    return ShapeView{box->pixmap, box->left, box->top, box_width(box), box_height(box), context->threshold};
}
