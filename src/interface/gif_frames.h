#pragma once
// Whether every frame of a GIF lies inside its picture (DevIL overruns its
// buffer on a frame that does not).
#include <cstddef>
#include <cstdint>
#include <span>

enum class GifFrames {
    not_gif,  // no GIF signature
    fit,      // every frame met lies inside the picture (a damaged file is left to DevIL)
    outside,  // a frame reaches beyond the picture
};

GifFrames check_gif_frames(std::span<const uint8_t> bytes);
