#include "core/page.h"

#include <utility>

#include "core/box.h"
#include "core/pixels.h"

Page::Page() {
    list_init(&boxes);
    list_init(&samples);
}

// Each database sample is a box in one heap block with its image.
Page::~Page() {
    list_free(&boxes, free_box);
    list_free(&samples, free_box);
}

int32_t Page::keep_text(BoxText text) {
    texts.push_back(std::move(text));
    return static_cast<int32_t>(texts.size());
}

const BoxText* Page::text_of(const Box* box) const {
    const int32_t id = box->text_id;
    return id > 0 && static_cast<size_t>(id) <= texts.size() ? &texts[static_cast<size_t>(id) - 1] : nullptr;
}

void Page::repair_pixel(int x, int y, int keep_mask, int set_bits) {
    Pixmap* p = pixmap();
    if (x >= 0 && y >= 0 && x < p->width && y < p->height) {
        const int64_t at = int64_t{y} * p->width + x;
        repaired_pixels.emplace_back(at, p->data[at]);
    }
    set_pixel_bits(p, x, y, keep_mask, set_bits);
}

PagePoint upright_to_image(PagePoint p, int orientation, int upright_width, int upright_height) {
    switch (orientation) {
        case 90: return {p.y, upright_width - 1 - p.x};
        case 180: return {upright_width - 1 - p.x, upright_height - 1 - p.y};
        case 270: return {upright_height - 1 - p.y, p.x};
        default: return p;
    }
}

PagePoint image_to_upright(PagePoint p, int orientation, int image_width, int image_height) {
    switch (orientation) {
        case 90: return {image_height - 1 - p.y, p.x};
        case 180: return {image_width - 1 - p.x, image_height - 1 - p.y};
        case 270: return {p.y, image_width - 1 - p.x};
        default: return p;
    }
}
