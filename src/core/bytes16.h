#pragma once
// Sixteen bytes of a row handled at once: the compiler makes vector
// operations of them, for the scans that read every pixel of a page.
#include <cstdint>
#include <cstring>

typedef uint8_t Bytes16 __attribute__((vector_size(16)));

inline Bytes16 load_bytes16(const uint8_t* p) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline Bytes16 splat_bytes16(uint8_t b) { return Bytes16{} + b; }

// Whether any lane of a comparison's result (or any byte) is set.
template <typename V>
inline bool any_lane(V v) {
    static_assert(sizeof(V) == 16);
    uint64_t half[2];
    std::memcpy(half, &v, sizeof half);
    return (half[0] | half[1]) != 0;
}

// Whether the sixteen bytes from p are all alike (a stretch of paper, mostly).
inline bool same_bytes16(const uint8_t* p) { return !any_lane(load_bytes16(p) != splat_bytes16(p[0])); }
