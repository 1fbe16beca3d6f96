// The punctuation rules: small marks are told apart by their size, their
// place between the four lines of the text line, and a few gaps and
// crossings. They run before the character recognisers, on the page.
#include "recognition/punctuation.h"

#include <cstdlib>

#include "core/candidates.h"

// A flat solid bar: "-" above the base line, "_" on it, "=" when a second
// bar was found above it as a mark.
int dash_or_underscore_rule(const PunctuationBox& b) {
    if (!(2 * b.h < b.B - b.M && 3 * b.w >= 4 * b.h && b.w > 4)) return 0;
    const int e = b.h > 2 ? 1 : 0;
    if (!b.no_background(b.x0 + b.w / 8 + 1, b.x1 - b.w / 8 - 1, b.y0 + b.h / 8 + e, b.y1 - b.h / 8 - e)) return 0;
    if (b.box->accent_count != 0) {
        add_candidate(b.box, '=', 97);
        return 0;
    }
    int weight = b.w > 2 * b.h ? 100 : 98;
    if (b.w <= 3 * b.h) weight = weight * 99 / 100;
    if (b.D == 0) {
        weight = weight * 96 / 100;
        add_candidate(b.box, '-', weight);
    } else if (b.y1 < b.B) {
        add_candidate(b.box, '-', weight);
    } else {
        if (b.w < 2 * b.h) weight = weight * 98 / 100;
        if (2 * b.w < 3 * b.h) weight = weight * 98 / 100;
        add_candidate(b.box, '_', weight);
        return 0;
    }
    return weight >= 100 ? '-' : 0;
}

// Two solid bars with an empty row between them.
int equals_rule(const PunctuationBox& b) {
    if (!(b.h > 2 && b.w > 4)) return 0;
    const int a = b.x0 + b.w / 10;
    const int c = b.x1 - b.w / 10;
    int j = b.y0;  // the upper bar's first row
    while (j < b.y1 && !b.row_has_ink(j, a, c)) ++j;
    if (!b.row_solid(j, a, c)) return 0;
    if (b.row_has_ink((j + b.y1) / 2)) return 0;
    if (!b.row_solid(b.y1, a, c)) return 0;
    add_candidate(b.box, '=', 100);
    return '=';
}

// Two dots in one box, above the base line: the upper one ends in the upper half.
int colon_rule(const PunctuationBox& b) {
    if (!(2 * b.y0 > b.T + b.M && b.y1 <= b.B + 1 && b.h > 5 && b.h >= 2 * b.w)) return 0;
    const int top = b.inked_rows(b.y0, +1, b.h / 2);
    if (top >= b.h / 2) return 0;
    const int bottom = b.inked_rows(b.y1, -1, b.h / 2);
    int weight = bottom == 3 && b.y1 > b.B ? 99 : 100;
    if (b.descends) weight = weight * 99 / 100;
    if (b.box->accent_count != 1) weight = weight * 96 / 100;
    add_candidate(b.box, ':', weight);
    return weight >= 100 ? ':' : 0;
}

// A dot over a comma: the lower part is at least as tall as the upper one.
int semicolon_rule(const PunctuationBox& b) {
    if (!(2 * b.y0 > b.T + b.M && 4 * b.y1 >= b.M + 3 * b.B && b.h > 5 && b.w > 1 && b.h > 2 * b.w)) return 0;
    const int top = b.inked_rows(b.y0, +1, b.h / 2);
    if (top >= b.h / 2) return 0;
    const int bottom = b.inked_rows(b.y1, -1, b.h / 2);
    if (bottom < top) return 0;
    int weight = bottom == top && b.y1 <= b.B ? 97 : 100;
    if (bottom - top < b.h / 8) weight = weight * 99 / 100;
    add_candidate(b.box, ';', weight);
    return weight >= 100 ? ';' : 0;
}

namespace {

// Ink fills the inscribed circle of radius 0.6 and nothing lies outside the
// one of radius 1.4 (in units of half the box's width and height).
bool is_round(const PunctuationBox& b) {
    for (int x = b.x0; x <= b.x1; ++x) {
        for (int y = b.y0; y <= b.y1; ++y) {
            const int p = (2 * x - b.x1 - b.x0) * 1000 / b.w;
            const int q = (2 * y - b.y1 - b.y0) * 1000 / b.h;
            const int r2 = p * p + q * q;
            const bool ink = b.ink(x, y);
            if (r2 < 360000 && !ink) return false;
            if (r2 > 1960000 && ink) return false;
        }
    }
    return true;
}

}  // namespace

// A small round dot on the base line.
int period_rule(const PunctuationBox& b) {
    if (!(3 * b.h < b.D - b.T && std::abs(b.w - b.h) < (b.w + b.h) / 4 + 2 && 3 * b.y1 >= b.M + 2 * b.B &&
          5 * b.y0 >= 3 * b.B + 2 * b.M))
        return 0;
    if (!is_round(b)) return 0;
    // A dot leans neither way; a comma's tail leans to the lower left.
    const int max = b.w - 1;
    const int bottom_left = b.gap_rightward(b.x0, b.y1, max);
    const int top_left = b.gap_rightward(b.x0, b.y0, max);
    const int bottom_right = b.gap_leftward(b.x1, b.y1, max);
    const int top_right = b.gap_leftward(b.x1, b.y0, max);
    if (!(bottom_left >= top_left || top_right >= bottom_right)) return 0;
    if (b.box->accent_count != 0) {
        add_candidate(b.box, ':', 99);
        add_candidate(b.box, '.', 97);
    } else {
        add_candidate(b.box, '.', 99);
    }
    return 0;
}

// A small mark below the middle of the x-height that is narrow, or whose
// lower left quarter is empty (the tail bends to the left).
int comma_rule(const PunctuationBox& b) {
    if (!(3 * b.h < 2 * (b.D - b.T) && 2 * b.y0 > b.M + b.B)) return 0;
    const bool narrow = 2 * b.w < 3 * b.h;
    if (!narrow && (region_test(0, b.w / 2, b.h / 2, b.h - 1, b.glyph, b.t, 1) & 0xFF) == 1) return 0;
    const int base = 2 * b.h >= b.D - b.T ? 98 : 100;
    const int max = b.w - 1;
    const int bottom_left = b.gap_rightward(b.x0, b.y1, max);
    const int top_left = b.gap_rightward(b.x0, b.y0, max);
    const int top_right = b.gap_leftward(b.x1, b.y0, max);
    const int bottom_right = b.gap_leftward(b.x1, b.y1, max);
    int weight;
    if (bottom_left < top_left && top_right < bottom_right) {
        weight = base * 99 / 100;
    } else {
        weight = b.gap_rightward(b.x0, (b.y0 + b.y1 + 1) / 2, max) < b.w / 2 ? base * 98 / 100 : base;
        if (bottom_right < b.w / 2) weight = weight * 98 / 100;
        const int k = (b.w + 1) / 2;
        const int low_row = b.h <= 5 ? b.y1 : b.y1 - 1;
        if (b.gap_leftward(b.x0, low_row, max) > k && b.gap_leftward(b.x0, b.y1, max) > k) weight = weight * 96 / 100;
    }
    if (b.box->accent_count == 1) {
        add_candidate(b.box, ';', weight);
        weight = weight * 99 / 100;
    }
    add_candidate(b.box, ',', weight);
    return 0;
}

// A short mark high in the line: '"' when its foot shows two strokes, else "'".
int quote_rule(const PunctuationBox& b) {
    if (!(2 * b.h < b.D - b.T && 2 * b.y0 < b.T + b.M && 3 * b.y1 < b.M + 2 * b.B)) return 0;
    int weight = 2 * b.y1 < b.B + b.M ? 100 : 96;
    if (3 * b.y1 >= b.B + 2 * b.M) weight = weight * 96 / 100;
    if (b.has_ink(b.x0, b.x1, (b.M + b.B) / 2, b.D)) weight = weight * 98 / 100;
    int code;
    if (b.w > 4 && b.row_runs(b.y1) == 2) {
        code = '"';
        const int centre = (b.x0 + b.x1) / 2;
        if (b.has_ink(centre, centre, b.y0, b.y1)) weight = weight * 96 / 100;
    } else {
        code = '\'';
        if (b.row_runs(b.y0) != 1) weight = weight * 96 / 100;
        if (b.row_runs((b.y0 + b.y1) / 2) != 1) weight = weight * 98 / 100;
        if (b.w > b.h) weight = weight * 96 / 100;
    }
    add_candidate(b.box, code, weight);
    return weight >= 100 ? code : 0;
}

namespace {

// A flat mark high in the line, as wide as it is high or wider.
bool high_flat_mark(const PunctuationBox& b, int min_width) {
    return 2 * b.h < b.D - b.T && b.w >= b.h && b.w > min_width && b.h > 1 && 2 * b.y0 < b.T + b.M &&
           3 * b.y1 < b.B + 2 * b.M;
}

}  // namespace

// A wave: it rises on the left and falls on the right, two strokes on top and bottom rows.
int tilde_rule(const PunctuationBox& b) {
    if (!high_flat_mark(b, 3)) return 0;
    const int max = b.w;
    const int bottom_left = b.gap_rightward(b.x0, b.y1, max);
    const int top_left = b.gap_rightward(b.x0, b.y0, max);
    const int top_right = b.gap_leftward(b.x1, b.y0, max);
    const int bottom_right = b.gap_leftward(b.x1, b.y1, max);
    if (bottom_left < top_left && top_right < bottom_right && b.row_runs(b.y0) == 2 && b.row_runs(b.y1) == 2)
        add_candidate(b.box, '~', 99);
    return 0;
}

// A roof: one stroke on top, two legs that spread downward.
int caret_rule(const PunctuationBox& b) {
    if (!high_flat_mark(b, 2)) return 0;
    const int max = b.w;
    const int s = b.w / 8;
    const int top_left = b.gap_rightward(b.x0, b.y0, max);
    const int top_right = b.gap_leftward(b.x1, b.y0, max);
    const bool left_side = top_left > b.gap_rightward(b.x0, b.y1, max) - s ||
                           top_left > b.gap_rightward(b.x0, b.y1 - 1, max) - s;
    const bool right_side = top_right > b.gap_leftward(b.x1, b.y1, max) - s ||
                            top_right > b.gap_leftward(b.x1, b.y1 - 1, max) - s;
    if (left_side && right_side && b.row_runs(b.y0) == 1 && (b.row_runs(b.y1) == 2 || b.row_runs(b.y1 - 1) == 2))
        add_candidate(b.box, '^', 99);
    return 0;
}
