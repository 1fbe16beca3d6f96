#pragma once
// Pixel reads and marks. Every read of a page pixel goes through get_pixel, so
// that the run's pixel_filter can change what a pixel reads as without
// touching the stored image.
#include <cstdint>
#include <vector>

#include "core/job.h"
#include "core/pixmap.h"

// Filter bits of Job::pixel_filter.
constexpr int filter_diagonal_join = 0x1;
constexpr int filter_pattern = 0x2;

int diagonal_join_read(const Pixmap* p, int x, int y);
int pattern_filter_read(const Pixmap* p, int x, int y);

// What pattern_filter_read gives for every pixel of one rectangle of one
// pixmap, worked out once for a pass that reads them many times. The reads
// depend only on which pixels are dark and on the job's threshold, so they
// hold while neither changes; pattern_filter_read looks them up while the
// job names them in pattern_reads.
struct PatternReads {
    const uint8_t* data = nullptr;  // the pixmap's bytes and size
    int width = 0, height = 0;
    int x0 = 0, y0 = 0, w = 0, h = 0;  // the rectangle, inside the pixmap
    std::vector<int32_t> value;        // row by row
};

// Fills reads for the rectangle x0..x1, y0..y1 of p, clipped to p.
void settle_pattern_reads(PatternReads* reads, const Pixmap* p, int x0, int x1, int y0, int y1);

// The grey value of (x, y) as the current pixel filter makes it read; 248
// outside the pixmap.
inline int get_pixel(const Pixmap* p, int x, int y) {
    if (x < 0 || y < 0 || x >= p->width || y >= p->height) return outside_grey;
    const int filter = current_job->pixel_filter;
    if (filter != 0) {
        if (filter & filter_pattern) return pattern_filter_read(p, x, y);
        if ((filter & filter_diagonal_join) && x > 0 && x < p->width - 1 && y > 0 && y < p->height - 1)
            return diagonal_join_read(p, x, y);
    }
    return p->data[y * p->width + x] & 0xF8;
}

// The three mark bits of (x, y); 0 outside the pixmap.
inline int get_marks(const Pixmap* p, int x, int y) {
    if (x < 0 || y < 0 || x >= p->width || y >= p->height) return 0;
    return p->data[y * p->width + x] & 7;
}

// byte = (byte AND keep_mask) OR set_bits inside the pixmap; nothing outside.
inline void set_pixel_bits(Pixmap* p, int x, int y, int keep_mask, int set_bits) {
    if (x < 0 || y < 0 || x >= p->width || y >= p->height) return;
    uint8_t& byte = p->data[y * p->width + x];
    byte = static_cast<uint8_t>((byte & keep_mask) | set_bits);
}

// Clears the marks of every pixel in x0..x1, y0..y1 (inclusive). The rectangle
// is clipped to the pixmap.
void clear_marks(Pixmap* p, int x0, int x1, int y0, int y1);
