// What the decoders share: the least-squares distance of a pattern from a
// measured symbol, and the markers around a decoded text.
#include "barcode/symbologies.h"

double pattern_error(const char* pattern, std::span<const int> widths, int64_t u, int elements) {
    double sum = 0.0;
    for (int j = 0; j < elements && j < static_cast<int>(widths.size()); ++j) {
        const double d = (pattern[j] - '0') - static_cast<double>(widths[j]) / static_cast<double>(u);
        sum += d * d;
    }
    return sum;
}

int64_t row_total(std::span<const int> e) {
    int64_t total = 0;
    const size_t n = e.size() / 2;
    for (size_t i = 0; i + 1 < 2 * n; ++i) total += e[i];
    return total;
}

std::string mark_barcode(const std::string& text) {
    return std::string(barcode_start_marker) + text + barcode_end_marker;
}
