// Fuzz target: the character database's index reader on arbitrary bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "database/index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (in == nullptr) return 0;
    std::vector<IndexEntry> entries;
    read_index(in, "db.lst", entries);
    std::fclose(in);
    // Every line read names a file in one piece and has a label within bounds.
    int previous = 0;
    for (const IndexEntry& e : entries) {
        const bool name_whole = !e.name.empty() && e.name.size() <= max_index_line &&
                                e.name.find_first_of(std::string_view(" \t,;\0\n", 6)) == std::string::npos;
        if (!name_whole || e.text.size() > max_label_text || e.line <= previous) std::abort();
        previous = e.line;
    }
    return 0;
}
