// Reading the index of the character database. A line is read up to its line
// feed but never kept beyond the longest line allowed, so any bytes, however
// long a line runs, cost bounded memory; the first bad line ends the reading.
#include "database/index.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::string_view name_ends = " \t,;";

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int hex_value(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

}  // namespace

uint16_t leading_character(std::string_view s, size_t& length) {
    length = 0;
    if (s.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    length = 1;
    if (b0 < 0x80) return b0;
    if (b0 >= 0xC2 && b0 <= 0xDF && s.size() >= 2 && is_continuation(s[1])) {
        length = 2;
        return static_cast<uint16_t>(((b0 & 0x1F) << 6) | (s[1] & 0x3F));
    }
    if (b0 >= 0xE0 && b0 <= 0xEF && s.size() >= 3 && is_continuation(s[1]) && is_continuation(s[2])) {
        const auto b1 = static_cast<unsigned char>(s[1]);
        const bool overlong = b0 == 0xE0 && b1 < 0xA0;
        const bool surrogate = b0 == 0xED && b1 >= 0xA0;
        if (!overlong && !surrogate) {
            length = 3;
            return static_cast<uint16_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (s[2] & 0x3F));
        }
    }
    return b0;  // not UTF-8 up to U+FFFF: the byte as an ISO 8859-1 character
}

uint32_t leading_hex(std::string_view s, size_t& digits, bool& overflow) {
    uint32_t value = 0;
    digits = 0;
    overflow = false;
    while (digits < s.size() && is_hex_digit(s[digits])) {
        if (!overflow) value = value * 16 + static_cast<uint32_t>(hex_value(s[digits]));
        if (value > 0xFFFF) overflow = true;
        ++digits;
    }
    return value;
}

std::string printable(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b != 0x7F) {
            shown += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", b);
            shown += escape;
        }
    }
    return shown;
}

Status parse_index_line(std::string_view line, IndexEntry& entry) {
    if (line.find('\0') != std::string_view::npos) return Status::failure("a NUL byte in the line");
    const size_t name_end = std::min(line.find_first_of(name_ends), line.size());
    if (name_end == 0) return Status::failure("no sample name");
    entry.name = std::string(line.substr(0, name_end));
    size_t at = name_end;
    // The separator itself, then blanks and tabs.
    if (at < line.size() && (line[at] == ',' || line[at] == ';')) ++at;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const std::string_view label = line.substr(at);
    if (label.empty()) return Status::failure("no label after the sample name");

    entry.code = 0;
    entry.text.clear();
    if (label[0] == '"') {
        // A text: up to the next double quote, 1 to 39 characters; otherwise
        // the sample stands for nothing.
        const size_t close = label.find('"', 1);
        if (close != std::string_view::npos && close - 1 >= 1 && close - 1 <= max_label_text)
            entry.text = std::string(label.substr(1, close - 1));
        return {};
    }
    size_t length = 0;
    entry.code = leading_character(label, length);
    // Four or more hexadecimal digits are a code: 41 is the digit 4, 0041 is A.
    size_t digits = 0;
    bool overflow = false;
    const uint32_t value = leading_hex(label, digits, overflow);
    if (digits > 3 && (value != 0 || overflow)) {
        if (overflow) return Status::failure("a label beyond the codes up to ffff");
        entry.code = static_cast<uint16_t>(value);
    }
    return {};
}

Status read_index(FILE* in, const std::string& index_name, std::vector<IndexEntry>& entries) {
    auto fail = [&](int number, const std::string& why) {
        return Status::failure(index_name + ", line " + std::to_string(number) + ": " + why);
    };
    std::string line;
    for (int number = 1;; ++number) {
        line.clear();
        int c;
        while ((c = std::getc(in)) != EOF && c != '\n') {
            if (line.size() == max_index_line)
                return fail(number, "longer than " + std::to_string(max_index_line) + " characters");
            line.push_back(static_cast<char>(c));
        }
        if (c == EOF && line.empty()) break;
        if (!line.empty()) {
            IndexEntry entry;
            entry.line = number;
            if (Status s = parse_index_line(line, entry); !s.ok()) return fail(number, s.reason);
            entries.push_back(std::move(entry));
        }
        if (c == EOF) break;
    }
    if (std::ferror(in)) return Status::failure(index_name + ": read error: " + std::strerror(errno));
    return {};
}
