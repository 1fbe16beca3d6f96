// The views the rules measure through, and the glyph as the rules see it.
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

namespace {

// The glyph with both views sized w by h.
Glyph make_glyph(GlyphContext* context, int w, int h) {
    Box* box = context->box;
    // Every member is set below: no zeroing first, which costs more than the
    // rest of a rule that rejects a box at once.
    Glyph g;
    static_cast<ShapeView&>(g) = ShapeView{context->glyph, 0, 0, w, h, context->threshold};
    g.context = context;
    g.box = box;
    g.page = ShapeView{box->pixmap, box->left, box->top, w, h, context->threshold};
    g.sheet = ShapeView{box->pixmap, 0, 0, w, h, context->threshold};
    g.W = w - 1;
    g.H = h - 1;
    g.x0 = box->left;
    g.x1 = box->right;
    g.y0 = box->top;
    g.y1 = box->bottom;
    g.T = box->line_top;
    g.M = box->line_mean;
    g.B = box->line_base;
    g.D = box->line_bottom;
    g.tall = context->tall != 0;
    g.descends = context->descends != 0;
    g.hole_count = context->hole_count;
    g.holes = context->holes;
    return g;
}

}  // namespace

Glyph glyph_as_image(GlyphContext* context) {
    return make_glyph(context, context->glyph->width, context->glyph->height);
}

Glyph glyph_as_box(GlyphContext* context) {
    const Box* box = context->box;
    return make_glyph(context, box->right - box->left + 1, box->bottom - box->top + 1);
}
