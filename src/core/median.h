#pragma once
// The middle value of a list of measurements, taken by the steps that size
// a page's letters, gaps and lines.
#include <algorithm>
#include <cstddef>
#include <vector>

// The middle value of an odd count, the upper of the two middle values of an
// even count; 0 for none.
template <class T>
T upper_median(std::vector<T> values) {
    if (values.empty()) return T{};
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The middle value of an odd count, the lower of the two middle values of an
// even count; 0 for none.
template <class T>
T lower_median(std::vector<T> values) {
    if (values.empty()) return T{};
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}
