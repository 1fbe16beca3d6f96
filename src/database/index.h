#pragma once
// The index of a character database, "db.lst": one line per sample, the
// sample's file name, a separator and its label. The index comes from outside
// the program, so every line is checked before it names a file or a code.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"

inline constexpr const char* db_index_name = "db.lst";
inline constexpr size_t max_index_line = 255;  // characters of a line, line feed not counted
inline constexpr size_t max_label_text = 39;   // characters of a quoted label

// One line of the index, read.
struct IndexEntry {
    int line = 0;      // 1-based line number in the index
    std::string name;  // the sample's file name, relative to the database directory
    uint16_t code = 0;  // the character; 0 for a text label
    std::string text;   // the text of a quoted label, empty when there is none
};

// The code of the character at the start of s and its length in bytes: one
// UTF-8 character up to U+FFFF, else the first byte as an ISO 8859-1
// character. Length 0 for the empty text.
uint16_t leading_character(std::string_view s, size_t& length);

// The value of the hexadecimal digits at the start of s and how many there
// are; overflow is set when the value exceeds 0xFFFF.
uint32_t leading_hex(std::string_view s, size_t& digits, bool& overflow);

// The text with control bytes written as \xNN, for messages that show a name
// taken from the index.
std::string printable(std::string_view text);

// Reads one index line (without its line feed) into entry. The line must hold
// a name and a label; a failure gives the reason without the line's place.
Status parse_index_line(std::string_view line, IndexEntry& entry);

// Reads every line of the index; empty lines are skipped. A line that is too
// long or cannot be read gives a failure naming index_name and the line.
Status read_index(FILE* in, const std::string& index_name, std::vector<IndexEntry>& entries);
