#pragma once
// Bar-code detection: rows of tall, thin bars of equal height among the boxes
// of the page become one picture box whose text holds the decoded code
// between "[BARCODESTART" and "[BARCODEEND".
#include <span>
#include <string>
#include <vector>

#include "core/box.h"
#include "core/job.h"

// Pipeline step (after dust removal): merges every row of at least six bars
// into its first bar's box, a picture box with the marked text of the row
// (the empty marker pair when no decoder accepts it), frees the member boxes,
// and recomputes box_count, sum_width and sum_height over the boxes that are
// not pictures.
void find_bar_codes(Job* job);

// Reads the middle row of a bar-code box: a new heap text (malloc) holding the
// marked code, or null when no decoder accepts the row or memory is short.
char* read_bar_row(const Box* box);

// Measuring: the widths along the box's middle row, 2n entries for the n bars
// met there, entry 2i the bar i and 2i + 1 the space after it, the last 0.
// Empty when the row crosses no ink.
std::vector<int> measure_bar_row(const Box* box, int threshold);

// Decoding: Code 128, EAN/UPC and Code 39 in this order, each tried only on a
// row of its shape and only when the ones before gave nothing. box_width is
// the width of the measured box. The marked text, or empty.
std::string decode_bar_row(std::span<const int> widths, int box_width);
