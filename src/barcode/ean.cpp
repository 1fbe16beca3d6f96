// EAN-13, UPC-A and EAN-8: a start guard (bar, space, bar), the left digits
// (space, bar, space, bar over 7 modules each), a middle guard of five single
// modules, the right digits and an end guard. The module size comes from the
// whole row, every guard element must be about one module wide, and every
// digit is the pattern nearest by least squares. The left digits of EAN-13
// carry its leading digit in their parity (odd or even pattern); all odd is
// UPC-A, written with its 12 digits. The last digit must satisfy the modulo-10
// check (weights 3 and 1 from the right), or the row is refused.
#include <cstdint>
#include <string_view>
#include <vector>

#include "barcode/symbologies.h"

constexpr std::array<const char*, 20> ean_patterns = std::to_array<const char*>({
    "3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112",  // odd parity, digits 0-9
    "1123", "1222", "2212", "1141", "2311", "1321", "4111", "2131", "3121", "2113",  // even parity, digits 0-9
});

namespace {

// Each digit spans 7 modules, and an even pattern is its odd one reversed.
constexpr bool patterns_are_well_formed() {
    for (size_t m = 0; m < 10; ++m) {
        int sum = 0;
        for (size_t j = 0; j < 4; ++j) {
            sum += ean_patterns[m][j] - '0';
            if (ean_patterns[m][j] != ean_patterns[m + 10][3 - j]) return false;
        }
        if (sum != 7 || ean_patterns[m][4] != '\0' || ean_patterns[m + 10][4] != '\0') return false;
    }
    return true;
}
static_assert(ean_patterns.size() == 20);
static_assert(patterns_are_well_formed());

// The parity of the six left digits of EAN-13 for each leading digit, one
// letter per digit from the left: 'o' odd, 'e' even.
constexpr std::array<const char*, 10> leading_digit_parities = {
    "oooooo", "ooeoee", "ooeeoe", "ooeeeo", "oeooee", "oeeooe", "oeeeoo", "oeoeoe", "oeoeeo", "oeeoeo",
};
// Every leading digit but 0 puts three left digits in even parity, the first never.
constexpr bool parities_are_well_formed() {
    for (size_t digit = 0; digit < leading_digit_parities.size(); ++digit) {
        int even = 0;
        for (int j = 0; j < 6; ++j) even += leading_digit_parities[digit][j] == 'e';
        if (leading_digit_parities[digit][0] != 'o' || even != (digit == 0 ? 0 : 3)) return false;
        for (size_t other = 0; other < digit; ++other)
            if (std::string_view(leading_digit_parities[digit]) == leading_digit_parities[other]) return false;
    }
    return true;
}
static_assert(leading_digit_parities.size() == 10);
static_assert(parities_are_well_formed());

constexpr int ean13_digits = 12;  // the digits a 30-bar row carries in its bars

// Whether a guard element is about one module wide.
bool is_guard_module(int width, int64_t u) {
    const double d = static_cast<double>(width) / static_cast<double>(u) - 1.0;
    return d * d <= 0.4;
}

// Index of the nearest pattern of four widths, or -1 when none is within the bound.
int nearest_digit_pattern(std::span<const int> widths, int64_t u) {
    double best = 1600000000.0;
    int index = -1;
    for (int m = 0; m < static_cast<int>(ean_patterns.size()); ++m) {
        const double err = pattern_error(ean_patterns[m], widths, u, 4);
        if (err < best) {
            best = err;
            index = m;
        }
    }
    return index;
}

// Modulo-10 check over all digits, the last being the check digit itself.
bool check_digit_matches(const std::string& digits) {
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        const size_t from_right = digits.size() - 1 - i;
        sum += (digits[i] - '0') * (from_right % 2 == 1 ? 3 : 1);
    }
    return sum % 10 == 0;
}

}  // namespace

std::string decode_ean(std::span<const int> e) {
    const int64_t n = static_cast<int64_t>(e.size() / 2);
    if (n < 10 || n % 2 != 0) return {};
    const int64_t total = row_total(e);
    if (total < 7 * (n - 6) / 2 + 11) return {};
    const int64_t d = (n - 6) / 2;  // digit count
    if (d % 2 != 0) return {};

    const int64_t u = 2 * total / (7 * n - 20);
    const auto guard_fits = [&](int64_t first, int64_t last) {
        for (int64_t i = first; i <= last; ++i)
            if (!is_guard_module(e[static_cast<size_t>(i)], u)) return false;
        return true;
    };
    if (!guard_fits(0, 2) || !guard_fits(n - 3, n + 1) || !guard_fits(2 * n - 4, 2 * n - 2)) return {};

    // Left digits start after the start guard, right digits after the middle guard.
    std::string digits;
    std::string parity;
    for (int64_t k = 0; k < d; ++k) {
        const int64_t i = k < d / 2 ? 3 + 4 * k : n + 2 + 4 * (k - d / 2);
        const int m = nearest_digit_pattern(e.subspan(static_cast<size_t>(i), 4), u);
        if (m < 0) return {};  // an unreadable digit fails the check
        digits += static_cast<char>('0' + m % 10);
        if (k < d / 2) parity += m < 10 ? 'o' : 'e';
    }
    if (d == ean13_digits) {
        int leading = -1;
        for (int digit = 0; digit < 10; ++digit)
            if (parity == leading_digit_parities[digit]) leading = digit;
        if (leading < 0) return {};
        if (leading > 0) digits.insert(digits.begin(), static_cast<char>('0' + leading));
    }
    if (!check_digit_matches(digits)) return {};
    return mark_barcode(digits);
}
