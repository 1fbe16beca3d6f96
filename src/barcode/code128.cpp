// Code 128: every symbol is three bars and three spaces over 11 modules. The
// module size is taken over the whole row (11 per symbol plus the stop's final
// bar of 2), and each symbol becomes the value whose ideal widths are nearest
// by least squares. The weighted sum of the start and data values modulo 103
// must give the check symbol, or the row is refused; the check symbol itself
// is not written. Control characters of code set A are written as '^' and a
// capital letter (13, carriage return, as "^M").
#include <cstdint>
#include <vector>

#include "barcode/symbologies.h"

constexpr std::array<const char*, 107> code128_patterns = std::to_array<const char*>({
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",  // 0-9
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",  // 10-19
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  // 20-29
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",  // 30-39
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",  // 40-49
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",  // 50-59
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",  // 60-69
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  // 70-79
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",  // 80-89
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",  // 90-99
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",                              // 100-106
});

namespace {

constexpr int stop_value = 106;
constexpr int start_a = 103;
constexpr int start_c = 105;
constexpr int shift_value = 98;

// Every symbol spans 11 modules in widths 1 to 4 with an even bar sum; the
// stop spans 13 in seven widths.
constexpr bool patterns_are_well_formed() {
    for (size_t v = 0; v < code128_patterns.size(); ++v) {
        const char* p = code128_patterns[v];
        const size_t length = v == stop_value ? 7 : 6;
        int sum = 0, bars = 0;
        for (size_t j = 0; j < length; ++j) {
            if (p[j] < '1' || p[j] > '4') return false;
            sum += p[j] - '0';
            if (j % 2 == 0) bars += p[j] - '0';
        }
        if (p[length] != '\0' || sum != (v == stop_value ? 13 : 11) || bars % 2 != 0) return false;
    }
    return true;
}
static_assert(code128_patterns.size() == 107);
static_assert(patterns_are_well_formed());

enum class CodeSet { a, b, c };

// The value nearest to six measured widths, or -1 when no pattern comes
// within the bound (only absurd widths get there).
int nearest_symbol(std::span<const int> widths, int64_t u) {
    double best = 100000000.0;
    int value = -1;
    for (int v = 0; v < static_cast<int>(code128_patterns.size()); ++v) {
        const double err = pattern_error(code128_patterns[v], widths, u, 6);
        if (err < best) {
            best = err;
            value = v;
        }
    }
    return value;
}

// The start symbol: its first bar (2 modules) against the following space
// and bar (1 module each).
bool starts_like_code128(std::span<const int> e) {
    const int64_t b = e[0], s = e[1], next = e[2];
    return 3 * b >= 4 * s && 3 * b >= 4 * next && 4 * b >= 3 * (s + next) && 3 * b <= 4 * (s + next);
}

// The start value plus each data value times its position, modulo 103.
bool check_symbol_matches(const std::vector<int>& values) {
    const size_t check = values.size() - 2;
    int64_t sum = values[0];
    for (size_t s = 1; s < check; ++s) {
        if (values[s] < 0) return false;
        sum += static_cast<int64_t>(s) * values[s];
    }
    return values[0] >= 0 && sum % 103 == values[check];
}

// Where the reading stands: the code set, and the set of the one next data
// symbol after a shift.
struct Reading {
    CodeSet set = CodeSet::a;
    bool shifted = false;
    CodeSet shifted_to = CodeSet::a;
};

void shift_next_to(Reading& r, CodeSet set) {
    r.shifted = true;
    r.shifted_to = set;
}

// Appends what data value v means in the set it is read in, or changes the set.
void read_data_symbol(int v, Reading& r, std::string& text) {
    const CodeSet read_in = r.shifted ? r.shifted_to : r.set;
    r.shifted = false;
    switch (read_in) {
    case CodeSet::a:
        if (v <= 63) text += static_cast<char>(v + 32);
        else if (v <= 95) (text += '^') += static_cast<char>(v);  // control v - 64 as '^' and the letter v
        else if (v == shift_value) shift_next_to(r, CodeSet::b);
        else if (v == 99) r.set = CodeSet::c;
        else if (v == 100) r.set = CodeSet::b;
        break;
    case CodeSet::b:
        if (v <= 95) text += static_cast<char>(v + 32);
        else if (v == shift_value) shift_next_to(r, CodeSet::a);
        else if (v == 99) r.set = CodeSet::c;
        else if (v == 101) r.set = CodeSet::a;
        break;
    case CodeSet::c:
        if (v <= 99) (text += static_cast<char>('0' + v / 10)) += static_cast<char>('0' + v % 10);
        else if (v == 100) r.set = CodeSet::b;
        else if (v == 101) r.set = CodeSet::a;
        break;
    }
}

}  // namespace

std::string decode_code128(std::span<const int> e) {
    const int64_t n = static_cast<int64_t>(e.size() / 2);
    if (n < 10 || (n - 1) % 3 != 0) return {};
    const int64_t total = row_total(e);
    if (total < (11 * n - 11) / 3 + 2) return {};
    if (!starts_like_code128(e)) return {};

    const int64_t symbols = (n - 1) / 3;  // the stop counts as one
    const int64_t u = 3 * total / (11 * n - 5);
    std::vector<int> values(static_cast<size_t>(symbols));
    for (int64_t s = 0; s < symbols; ++s) values[s] = nearest_symbol(e.subspan(static_cast<size_t>(6 * s), 6), u);
    if (!check_symbol_matches(values)) return {};

    Reading reading;
    if (values[0] >= start_a && values[0] <= start_c) reading.set = static_cast<CodeSet>(values[0] - start_a);
    std::string text;
    // The data symbols, between the start and the check symbol.
    for (int64_t s = 1; s < symbols - 2; ++s) read_data_symbol(values[s], reading, text);
    return mark_barcode(text);
}
