#pragma once
// Measuring bars in grey: the profile of the page along one scan line, the
// edges where it falls into a bar or rises out of one (to a fraction of a
// pixel), and the bar and space widths between them.
#include <cstdint>
#include <span>
#include <vector>

#include "core/pixmap.h"

// Grey values to scan, one byte a pixel, 0 black; `mask` keeps the bits that
// hold grey (0xF8 on a page whose low bits carry pixel marks).
struct GreyView {
    const uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    uint8_t mask = 0xFF;
};

// A pixmap's grey bits.
GreyView grey_view_of(const Pixmap* pixmap);

// Widths are handed to the decoders in fixed point: this many units a pixel.
constexpr int width_units = 16;

// The edges met along a scan line, in pixels from the line's start: edges[0]
// falls into the first bar, edges[1] rises out of it, and so on, so that the
// count is even and bar k runs from edges[2k] to edges[2k + 1].
struct EdgeLine {
    std::vector<double> edges;
    double length = 0;  // where the line ends; the space before edges[0] starts at 0
};

// The sum of `thickness` parallel lines of the view: row `index` (or column,
// when `vertical`) and its neighbours, from `from` to `to` (exclusive) along
// it. Points outside the view read as white paper.
std::vector<int> grey_profile(const GreyView& view, bool vertical, int index, int from, int to, int thickness);
// The same into `profile`, whose size tells how far the line runs from
// `from`: a buffer kept from line to line needs no new vector.
void grey_profile_into(const GreyView& view, bool vertical, int index, int from, int thickness, std::span<int> profile);

// The profiles of the whole columns `columns` (each as grey_profile gives it
// for a column from 0 to the height), one after the other into `profiles`
// (column c from c x height on), gathered row by row, which reads the page
// in its own order. `profiles` holds columns x height samples; its samples
// are all written, and are zeros when there is nothing to read.
void grey_columns(const GreyView& view, std::span<const int> columns, int thickness, std::span<int> profiles);

// The edges of a profile whose samples sum `thickness` lines: each edge is
// where the slope between a bright and a dark stretch is steepest, placed at
// the centre of mass of that slope; slopes weaker than a share of the
// strongest nearby are noise. The profile is taken to continue as paper on
// both sides, so that a bar touching its end is still closed.
EdgeLine find_edges(std::span<const int> profile, int thickness);
// The same into `line` (its edges replaced), whose memory serves line after line.
void find_edges_into(std::span<const int> profile, int thickness, EdgeLine& line);

// The element widths of edges[first] .. edges[last] in width units: entry 2i
// the bar i, entry 2i + 1 the space after it, and a final 0 (the decoders'
// row form). first is even (a falling edge) and last odd.
std::vector<int> element_widths(const EdgeLine& line, size_t first, size_t last);
// The same into `widths` (emptied when the edges do not qualify), which keeps
// its memory from line to line.
void element_widths_into(const EdgeLine& line, size_t first, size_t last, std::vector<int>& widths);
