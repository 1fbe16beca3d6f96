#pragma once
#include <cstdint>

// What the text formats write for a box that was not recognised; the library
// interface turns it into a blank.
inline constexpr const char unknown_marker[] = "#&*!@";

// Number and size of the buffers that hold the texts encode_char forms on the
// fly: such a text stays valid until eight further calls on the same thread.
constexpr int encode_buffer_count = 8;
constexpr int encode_buffer_size = 32;

// The text of one character code in an output format (out_format, 0 to 6).
// Never null; a format outside the table gives the empty text.
const char* encode_char(uint16_t code, int format);
