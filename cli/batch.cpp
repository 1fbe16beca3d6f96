// The progress line of a batch.
#include "batch.h"

#include <cstdio>

ProgressLine::ProgressLine(size_t files, bool shown) : files_(files), shown_(shown && files > 1) {}

void ProgressLine::file_done(int pages) {
    ++done_;
    pages_ += pages;
    draw();
}

void ProgressLine::draw() {
    if (!shown_) return;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(pages_) / seconds : 0.0;
    const double left = done_ > 0 ? seconds / static_cast<double>(done_) * static_cast<double>(files_ - done_) : 0.0;
    std::fprintf(stderr, "\rinkread: %zu/%zu files, %.1f pages/s, %.0f s left   ", done_, files_, rate, left);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressLine::clear() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}
