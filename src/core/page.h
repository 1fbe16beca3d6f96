#pragma once
// The page of one run and what the steps find on it: its image, its boxes,
// its text lines and what was measured of them. Every pipeline step takes
// the page and the run's options, Status step(Page&, const Options&), and
// reads and writes nothing else of the run.
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/box.h"
#include "core/list.h"
#include "core/pixmap.h"

constexpr int max_lines = 1024;  // line table entries, the sentinel entry 0 included

// The text lines of the page. Entry 0 is a sentinel; lines are 1 .. count-1.
struct LineTable {
    int32_t count;
    int32_t skew;  // drift of a line across the page width, in pixels
    int32_t top[max_lines];
    int32_t mean[max_lines];
    int32_t base[max_lines];
    int32_t bottom[max_lines];
    int32_t left[max_lines];
    int32_t right[max_lines];
};

// What the steps measured of the page's boxes.
struct PageStats {
    int32_t box_count = 0;                  // boxes that are not pictures (set by component extraction)
    int32_t sum_width = 0, sum_height = 0;  // of those boxes
    int32_t avg_width = 5, avg_height = 8;  // of a character box, once pictures are set apart
    // Word-space estimates (estimate_word_spaces); 0 when the page gives no data for them.
    int32_t gap_space = 0;    // mean gap between neighbouring boxes, weighted by length, plus one
    int32_t fixed_pitch = 0;  // 1 when the page is set in a fixed pitch
    int32_t pitch = 0;        // the pitch estimate (half the median distance of neighbouring centres)
};

// What a block of the page holds.
enum class BlockKind : uint8_t { text, picture, barcode };

// A block of the page in reading order (mode bit 0x200): a run of text lines
// (entries first_line .. end_line - 1 of the line table), a picture or a bar
// code; its rectangle, inclusive, on the upright page.
struct PageBlock {
    BlockKind kind = BlockKind::text;
    int32_t left = 0, top = 0, right = -1, bottom = -1;
    int32_t first_line = 0, end_line = 0;
};

// Where a point of the upright page lies on the image as given, whose text
// stood turned by `orientation` degrees counter-clockwise (0, 90, 180, 270).
// The upright page is the image turned clockwise by that angle, so for 90 an
// image of width W and height H is upright as H wide and W high.
struct PagePoint {
    int32_t x = 0, y = 0;
};
PagePoint upright_to_image(PagePoint upright, int orientation, int upright_width, int upright_height);
// The same for the upright page's pixel (x, y) read the other way: where a
// point of the image lies on the upright page.
PagePoint image_to_upright(PagePoint image, int orientation, int image_width, int image_height);

struct Progress;

struct Page {
    PageImage image;        // the grey page with its marks
    PageImage debug_image;  // the copy the diagnostics draw on (verbose bit 0x20); empty otherwise
    int32_t threshold = 0;  // grey below which a pixel is ink: 160 once the grey is normalised
    List boxes;             // every box of the page, in reading order once sorted; the page's own
    LineTable lines{};
    PageStats stats;
    List samples;                // the character database's samples (mode bit 0x02), the page's own
    bool answers_ended = false;  // interactive learning met the end of its answers
    int32_t straight_l_seen = 0;          // the l recogniser read a straight l on this page
    std::deque<BoxText> texts;            // what boxes show instead of a code (Box::text_id numbers them from 1)
    std::vector<std::string> text_lines;  // the output lines, one per text line
    std::vector<PageBlock> blocks;        // the page's blocks in reading order (mode bit 0x200); else empty
    // How far the text stood turned on the image, in degrees counter-clockwise:
    // 0, 90, 180 or 270. The image is turned upright before it is read, so the
    // boxes and lines lie on the upright page.
    int32_t orientation = 0;
    // Pixels the repairs changed (strokes cut, breaks bridged), as page
    // offsets with their bytes before: the rereading of unsure words reads
    // the page as it was printed.
    std::vector<std::pair<int64_t, uint8_t>> repaired_pixels;
    Progress* progress = nullptr;         // where the steps report how far they came; null reports nothing

    Page();
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // Keeps a text for boxes to show; its number for Box::text_id. Throws
    // std::bad_alloc when memory is short.
    int32_t keep_text(BoxText text);
    // The text a box shows instead of its code, or null.
    const BoxText* text_of(const Box* box) const;

    // set_pixel_bits on the page's pixmap, the byte before noted in repaired_pixels.
    void repair_pixel(int x, int y, int keep_mask, int set_bits);

    // The page's pixmap, which every box of the page lies in.
    Pixmap* pixmap() { return &image.pixmap; }
    const Pixmap* pixmap() const { return &image.pixmap; }
};
