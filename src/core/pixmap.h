#pragma once
#include <cstdint>

// One byte per pixel, row by row: grey value in bits 7..3 (0 black, 248
// white), three claim marks in bits 2..0.
struct Pixmap {
    uint8_t* data;  // width * height bytes, not owned by the record
    int width;      // also the length of one row in bytes
    int height;
    int bytes_per_pixel;
};

constexpr int outside_grey = 248;  // what any point outside a pixmap reads as
