// Fuzz target: the PCX reader on arbitrary bytes.
#include <cstdint>
#include <cstdio>

#include "image/image_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (in == nullptr) return 0;
    PageImage image;
    read_pcx_stream(in, "fuzz", image);
    std::fclose(in);
    return 0;
}
