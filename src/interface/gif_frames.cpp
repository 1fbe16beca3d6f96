// DevIL writes a GIF frame into a buffer of the picture's size (the logical
// screen) without checking that the frame lies inside it, and so writes past
// the buffer for a frame that reaches beyond the screen. The blocks of a GIF
// are walked here first: an extension or image is a run of sub-blocks, each
// one a length byte and that many bytes, ended by a zero length.
#include "interface/gif_frames.h"

#include <cstring>

namespace {

uint32_t read_u16(std::span<const uint8_t> bytes, size_t at) { return bytes[at] | (uint32_t{bytes[at + 1]} << 8); }

// Bytes of a colour table announced by a packed field (bit 7 set: present).
size_t colour_table_size(uint8_t packed) { return packed & 0x80 ? size_t{3} << ((packed & 7) + 1) : 0; }

size_t skip_sub_blocks(std::span<const uint8_t> bytes, size_t at) {
    while (at < bytes.size()) {
        const size_t length = bytes[at++];
        if (length == 0) break;
        at += length;
    }
    return at;
}

}  // namespace

GifFrames check_gif_frames(std::span<const uint8_t> bytes) {
    constexpr size_t header_size = 13;  // signature, version, logical screen descriptor
    constexpr size_t descriptor_size = 9;
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "GIF8", 4) != 0) return GifFrames::not_gif;
    if (bytes.size() < header_size) return GifFrames::fit;  // DevIL refuses it by itself
    const uint32_t screen_width = read_u16(bytes, 6), screen_height = read_u16(bytes, 8);
    size_t at = header_size + colour_table_size(bytes[10]);
    while (at < bytes.size()) {
        const uint8_t block = bytes[at++];
        if (block == 0x21) {  // extension: label, then sub-blocks
            at = skip_sub_blocks(bytes, at + 1);
        } else if (block == 0x2C) {  // image: descriptor, colour table, code size, sub-blocks
            if (bytes.size() - at < descriptor_size) break;
            const uint32_t left = read_u16(bytes, at), top = read_u16(bytes, at + 2);
            const uint32_t width = read_u16(bytes, at + 4), height = read_u16(bytes, at + 6);
            if (left + width > screen_width || top + height > screen_height) return GifFrames::outside;
            at += descriptor_size + colour_table_size(bytes[at + 8]) + 1;
            at = skip_sub_blocks(bytes, at);
        } else {  // the trailer, or something DevIL judges by itself
            break;
        }
    }
    return GifFrames::fit;
}
