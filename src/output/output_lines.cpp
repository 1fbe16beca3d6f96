// The last step of a page: the boxes, in reading order with their space and
// line-break boxes, become one text per text line. The first character of a
// line is indented by its distance from the page's left margin, and a line
// that lies unusually far below the previous one is preceded by empty lines.
#include "output/output_lines.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/box.h"
#include "output/encodings.h"
#include "output/word_spaces.h"

namespace {

// Runs of repeated characters are appended in pieces of at most this many bytes.
constexpr int repeat_piece = 64;

// The horizontal shift of row y caused by the page skew. Computed in 64 bits
// so that a large skew times a far row cannot overflow; a page without width
// has no shift.
int64_t skew_shift(int skew, int y, int page_width) {
    if (page_width <= 0) return 0;
    return int64_t{skew} * y / page_width;
}

bool in_table(int line) { return line >= 0 && line < max_lines; }

char* append_repeated(char* buffer, char c, int64_t count, size_t* capacity, size_t* length) {
    char piece[repeat_piece + 1];
    while (count > 0) {
        const int n = static_cast<int>(std::min<int64_t>(count, repeat_piece));
        std::memset(piece, c, n);
        piece[n] = '\0';
        buffer = append_text(buffer, piece, capacity, length);
        count -= n;
    }
    return buffer;
}

// Stores a copy of the line as the next output line. A copy that cannot be
// made is a failure of the run, not a silently missing line.
bool store_line(Page& page, const char* line) {
    try {
        page.text_lines.emplace_back(line);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

char* append_text(char* buffer, const char* text, size_t* capacity, size_t* kept_length) {
    if (buffer == nullptr || text == nullptr || text[0] == '\0') return buffer;
    const size_t length = kept_length != nullptr ? *kept_length : std::strlen(buffer);
    const size_t added = std::strlen(text);
    size_t grown = *capacity;
    while (length + added + 1 >= grown) grown += line_buffer_step;
    if (grown != *capacity) {
        char* moved = static_cast<char*>(std::realloc(buffer, grown));
        if (moved == nullptr) return buffer;
        buffer = moved;
        *capacity = grown;
    }
    std::memcpy(buffer + length, text, added + 1);
    if (kept_length != nullptr) *kept_length = length + added;
    return buffer;
}

int median_line_gap(const LineTable* lines) {
    const int count = std::min(lines->count, max_lines);
    if (count < 2) return 0;
    std::array<int, max_lines> gaps;
    const int n = count - 1;
    for (int i = 0; i < n; ++i) gaps[i] = lines->mean[i + 1] - lines->base[i];
    std::sort(gaps.begin(), gaps.begin() + n);
    return gaps[n / 2];
}

int min_line_start(List* boxes, int page_width, int skew) {
    int64_t smallest = INT_MAX;
    for_each_item<Box>(boxes, [&](Box* b) {
        if (b->group_id == -1) return;
        smallest = std::min(smallest, skew_shift(skew, b->top, page_width) + b->left);
    });
    return static_cast<int>(std::clamp<int64_t>(smallest, INT_MIN, INT_MAX));
}

namespace {

// The markers the text puts around a bar code's data.
constexpr const char* barcode_start_marker = "[BARCODESTART";
constexpr const char* barcode_end_marker = "[BARCODEEND";

// Appends what a box shows in place of a code: a bar code between its
// markers, its characters (Latin-1; Code 128 reaches them through FNC4) in
// the output's encoding like every other character; a label as it is.
char* append_box_text(char* buffer, const BoxText& text, int format, size_t* capacity, size_t* length) {
    if (!text.barcode) return append_text(buffer, text.label.c_str(), capacity, length);
    buffer = append_text(buffer, barcode_start_marker, capacity, length);
    for (const char c : text.barcode->data)
        buffer = append_text(buffer, encode_char(static_cast<unsigned char>(c), format), capacity, length);
    return append_text(buffer, barcode_end_marker, capacity, length);
}

}  // namespace

Status build_output_lines(Page& page, const Options& options) {
    const int mode = options.mode;
    page.text_lines.clear();
    size_t capacity = line_buffer_start;
    char* buffer = static_cast<char*>(std::malloc(capacity));
    if (buffer == nullptr) return Status::failure("out of memory for an output line");
    buffer[0] = '\0';
    size_t length = 0;

    int g = median_line_gap(&page.lines);
    int64_t t;
    if (g > 0) {
        t = int64_t{7} * g / 4;
    } else {
        g = 8;
        t = 12;
    }
    const int page_width = page.pixmap()->width;
    const int m = min_line_start(&page.boxes, page_width, page.lines.skew);
    const LineTable& lines = page.lines;
    const int format = options.out_format;
    const int avg_width = page.stats.avg_width;
    bool line_started = false;
    bool stored = true;
    // The lines that begin a block after the first: an empty line sets the
    // blocks apart where the gap above does not already.
    std::vector<bool> block_start(max_lines, false);
    for (size_t i = 1; i < page.blocks.size(); ++i) {
        const PageBlock& block = page.blocks[i];
        if (block.kind == BlockKind::text && in_table(block.first_line) && block.end_line > block.first_line)
            block_start[static_cast<size_t>(block.first_line)] = true;
    }

    for_each_item<Box>(&page.boxes, [&](Box* b) {
        if (!stored) return;
        if (b->code == 10) {
            if (b->line > 0 && in_table(b->line)) {
                int64_t d = int64_t{lines.mean[b->line]} - lines.base[b->line - 1] - t;
                int64_t empty_lines = 0;
                for (; d > 0; d -= g) ++empty_lines;
                if (block_start[static_cast<size_t>(b->line)]) empty_lines = std::max<int64_t>(empty_lines, 1);
                buffer = append_repeated(buffer, '\n', empty_lines, &capacity, &length);
            }
            stored = store_line(page, buffer);
            buffer[0] = '\0';
            length = 0;
            line_started = false;
            return;
        }
        if (b->code == 32) {
            const int64_t n = blanks_of_space(b, avg_width);
            if (n > 0) {
                buffer = append_repeated(buffer, ' ', n, &capacity, &length);
                line_started = true;
            }
            return;
        }
        if (!line_started && avg_width != 0 && in_table(b->line)) {
            const int64_t n =
                (skew_shift(lines.skew, b->top, page_width) + b->left - lines.left[b->line] - m) / avg_width;
            buffer = append_repeated(buffer, ' ', n, &capacity, &length);
        }
        if (format == format_xml) {
            // The candidate weights are valid only below the candidate count.
            const bool has_candidate = b->candidates.count > 0 && b->candidates.count <= candidate_slots;
            char tag[192];
            std::snprintf(tag, sizeof tag,
                          "<box posx=\"%d\" posy=\"%d\" dposx=\"%d\" dposy=\"%d\" numac=\"%d\" weight0=\"%d\" >",
                          b->left, b->top, b->right - b->left + 1, b->bottom - b->top + 1, b->candidates.count,
                          has_candidate ? b->candidates.weight[0] : 0);
            buffer = append_text(buffer, tag, &capacity, &length);
        }
        if (const BoxText* text = page.text_of(b)) {
            buffer = append_box_text(buffer, *text, format, &capacity, &length);
        } else if (b->code != unknown_code && b->code != 0) {
            buffer = append_text(buffer, encode_char(b->code, format), &capacity, &length);
        } else {
            const uint16_t shown = (mode & mode_unknown_marker) ? unknown_code : b->fallback_code;
            buffer = append_text(buffer, encode_char(shown, format), &capacity, &length);
        }
        if (format == format_xml) buffer = append_text(buffer, "</box>", &capacity, &length);
        line_started = true;
    });

    if (stored) stored = store_line(page, buffer);
    std::free(buffer);
    return stored ? Status{} : Status::failure("out of memory for an output line");
}

char* collect_output(const Page& page, const Options& options, FILE* out_stream) {
    // One pass to size the text, one to fill it.
    size_t length = 0;
    for (const std::string& line : page.text_lines) length += line.size() + 2;
    char* text = static_cast<char*>(std::malloc(length + 1));
    if (text == nullptr) return nullptr;
    char* end = text;
    for (const std::string& line : page.text_lines) {
        std::memcpy(end, line.data(), line.size());
        end += line.size();
        *end++ = '\r';
        *end++ = '\n';
        // HTML and XML also mark every line on the run's standard output, never in the text.
        if (out_stream != nullptr && (options.out_format == format_html || options.out_format == format_xml))
            std::fputs("<br />", out_stream);
    }
    *end = '\0';
    return text;
}
