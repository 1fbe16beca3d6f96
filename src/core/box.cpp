#include "core/box.h"

#include <cstdlib>

int compare_box_order(const void* a, const void* b) {
    const auto* first = static_cast<const Box*>(a);
    const auto* second = static_cast<const Box*>(b);
    if (second->line < first->line) return 1;
    if (second->line == first->line && second->left < first->left) return 1;
    return -1;
}

Box box_copy(const Box* source) {
    Box copy = *source;
    copy.text = nullptr;
    return copy;
}

Box* new_box_copy(const Box* source) {
    auto* copy = static_cast<Box*>(std::malloc(sizeof(Box)));
    if (copy != nullptr) *copy = box_copy(source);
    return copy;
}

void free_box(void* item) {
    auto* box = static_cast<Box*>(item);
    if (box == nullptr) return;
    std::free(box->text);
    std::free(box);
}
