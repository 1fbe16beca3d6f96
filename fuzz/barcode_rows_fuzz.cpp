// Fuzz target: the bar-code decoders on arbitrary width rows. Every byte is
// one width; the row is also fed with the bytes read as signed values and
// scaled far up, so that sums and products of widths are tried at their limits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "barcode/detect.h"
#include "barcode/symbologies.h"

namespace {

void decode_all(const std::vector<int>& row) {
    int64_t total = 0;
    for (int w : row) total += w;
    const int box_width = static_cast<int>(total > 0 && total < INT32_MAX ? total : 0);
    std::string text = decode_bar_row(row, box_width);
    text += decode_code128(row);
    text += decode_ean(row);
    text += decode_code39(row);
    std::vector<int> order(row.size());
    order_by_width(row, order);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<int> row(data, data + size);
    decode_all(row);
    for (size_t i = 0; i < size; ++i) row[i] = static_cast<int8_t>(data[i]);
    decode_all(row);
    for (size_t i = 0; i < size; ++i) row[i] = data[i] * (1 << 23);
    decode_all(row);
    return 0;
}
