// Code 39: each character is five bars and four spaces, three of the nine
// wide, followed by a narrow gap. Only which three elements are widest is
// looked at, so the ratio of wide to narrow does not matter. The start and
// stop characters '*' are written like the others; there is no check
// character to verify.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "barcode/symbologies.h"

constexpr std::array<const char*, 45> code39_table = std::to_array<const char*>({
    // character, bars 1-5, spaces 1-4
    "0..--..-..", "1-...-.-..", "2.-..-.-..", "3--....-..", "4..-.-.-..", "5-.-...-..", "6.--...-..",
    "7...--.-..", "8-..-..-..", "9.-.-..-..", "A-...-..-.", "B.-..-..-.", "C--.....-.", "D..-.-..-.",
    "E-.-....-.", "F.--....-.", "G...--..-.", "H-..-...-.", "I.-.-...-.", "J..--...-.", "K-...-...-",
    "L.-..-...-", "M--......-", "N..-.-...-", "O-.-.....-", "P.--.....-", "Q...--...-", "R-..-....-",
    "S.-.-....-", "T..--....-", "U-...--...", "V.-..--...", "W--...-...", "X..-.--...", "Y-.-..-...",
    "Z.--..-...", "-...---...", ".-..-.-...", " .-.-.-...", "*..--.-...", "$.....---.", "/.....--.-",
    "+.....-.--", "%......---",
    "?.........",  // written when no character matches
});

namespace {

constexpr size_t unmatched_entry = 44;
constexpr int elements_per_character = 9;

// Ten characters an entry, three wide flags in every real character.
constexpr bool table_is_well_formed() {
    for (size_t k = 0; k < code39_table.size(); ++k) {
        int wide = 0;
        for (int j = 1; j < 10; ++j) {
            const char flag = code39_table[k][j];
            if (flag != '-' && flag != '.') return false;
            wide += flag == '-';
        }
        if (code39_table[k][10] != '\0' || wide != (k == unmatched_entry ? 0 : 3)) return false;
    }
    return true;
}
static_assert(code39_table.size() == 45);
static_assert(table_is_well_formed());

// The flag of element i of a character: bars are the even elements, flags 1-5,
// spaces the odd ones, flags 6-9.
char flag_of(const char* entry, int i) { return i % 2 == 0 ? entry[1 + i / 2] : entry[6 + i / 2]; }

char character_of(std::span<const int> elements) {
    int order[elements_per_character];
    order_by_width(elements, order);
    for (size_t k = 0; k < unmatched_entry; ++k) {
        const char* entry = code39_table[k];
        if (flag_of(entry, order[0]) == '-' && flag_of(entry, order[1]) == '-' && flag_of(entry, order[2]) == '-')
            return entry[0];
    }
    return code39_table[unmatched_entry][0];
}

}  // namespace

void order_by_width(std::span<const int> widths, std::span<int> indices) {
    const size_t count = std::min(widths.size(), indices.size());
    for (size_t i = 0; i < count; ++i) indices[i] = static_cast<int>(i);
    // Bubble sort that swaps only a narrower element before a wider one, so
    // of equal widths the earlier stays first.
    for (size_t pass = 0; pass + 1 < count; ++pass)
        for (size_t i = 0; i + 1 < count - pass; ++i)
            if (widths[indices[i]] < widths[indices[i + 1]]) std::swap(indices[i], indices[i + 1]);
}

std::string decode_code39(std::span<const int> e) {
    const int64_t n = static_cast<int64_t>(e.size() / 2);
    if (n < 15 || n % 5 != 0) return {};
    const int64_t characters = (2 * n - 4) / 10 + 1;
    std::string text;
    for (int64_t k = 0; k < characters; ++k)
        text += character_of(e.subspan(static_cast<size_t>(10 * k), elements_per_character));
    return mark_barcode(text);
}
