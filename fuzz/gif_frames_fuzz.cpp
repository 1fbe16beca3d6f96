// Fuzz target: the walk over a GIF's blocks that finds frames beyond the picture.
#include <cstddef>
#include <cstdint>
#include <span>

#include "interface/gif_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check_gif_frames(std::span<const uint8_t>(data, size));
    return 0;
}
