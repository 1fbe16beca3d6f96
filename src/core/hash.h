#pragma once
// A hash for the tables that keep answers by what they were read from
// (FNV-1a over eight bytes a step, with a final mix): the slot of a key.
#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr uint64_t hash_start = 14695981039346656037ull;

inline uint64_t hash_mix(uint64_t hash, uint64_t value) {
    hash = (hash ^ value) * 1099511628211ull;
    return hash ^ (hash >> 29);
}

inline uint64_t hash_bytes(uint64_t hash, const uint8_t* bytes, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = hash_mix(hash, word);
    }
    for (; i < n; ++i) hash = hash_mix(hash, bytes[i]);
    return hash;
}

// The slot of a hash in a table of the given size.
inline size_t hash_slot(uint64_t hash, size_t slots) {
    hash = (hash ^ (hash >> 33)) * 0xFF51AFD7ED558CCDull;
    return static_cast<size_t>(hash ^ (hash >> 32)) % slots;
}
