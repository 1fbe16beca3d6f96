#pragma once
// The box record: one connected component or character cell of the page,
// with its weighted candidates, its text line's rows, and what it shows in
// place of a character when that is not one code (a bar code, a label).
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "core/pixmap.h"

constexpr uint16_t unknown_code = 0xE000;  // nothing recognised
constexpr uint16_t picture_code = 0xE001;  // a picture, or too large to recognise
// A box has room for ten candidates; add_candidate keeps at most nine, so a
// tenth comes only from a record written whole (a copy, a test).
constexpr int max_candidates = 9;
constexpr int candidate_slots = 10;

// The weighted candidates of a box, best first (core/candidates.h adds them).
struct Candidates {
    int32_t count;  // a count outside 0 .. candidate_slots holds none
    uint16_t code[candidate_slots];
    int32_t weight[candidate_slots];

    bool any() const { return count > 0 && count <= candidate_slots; }
    // The weight of candidate 0, or `none` when there is no candidate.
    int32_t best_weight(int32_t none) const { return any() ? weight[0] : none; }
};

// The rows of a box's text line at the box's own centre, skew applied: top
// (capitals and ascenders), mean (x-height), base and bottom (descenders);
// all 0 off any line. They are the box's own: a repair may give a box the
// rows of a neighbour's line, and moving its edges later does not move them.
struct LineRows {
    int32_t top, mean, base, bottom;
};

// The symbologies of the bar codes read.
enum class Symbology : uint8_t { code128, ean13, upca, ean8, code39 };
// The symbology's name: "Code128", "EAN13", "UPCA", "EAN8" or "Code39".
const char* symbology_name(Symbology symbology);

// The way the scan lines that read a code ran through its bars in the order
// of its text: along rows from the left or the right, along columns from the
// top or the bottom (a code turned on its side or upside down).
enum class ScanDirection : uint8_t { left_to_right, right_to_left, top_down, bottom_up };

// A decoded bar code, as the page scan or the bar rows read it.
struct BarcodeRead {
    std::string data;  // the decoded text, ISO 8859-1 bytes, never empty
    Symbology symbology = Symbology::code128;
    int32_t left = 0, right = -1, top = 0, bottom = -1;  // the scan lines that read it, page pixels, inclusive
    ScanDirection direction = ScanDirection::left_to_right;
};

// What a box shows in place of one character code: a decoded bar code, or
// the text label of a database sample (written as it is). A bar row that no
// decoder read has neither and prints nothing. The page holds these; a box
// names its own by number (Box::text_id).
struct BoxText {
    std::optional<BarcodeRead> barcode;
    std::string label;
};

// One connected component or character cell of the page. A plain record,
// allocated with malloc; copies are made with box_copy. Its bytes have no
// padding, so that two records of the same fields compare and hash as bytes.
struct Box {
    int32_t left, right, top, bottom;  // inclusive bounds
    int32_t seed_x, seed_y;            // first pixel of the component met by the raster scan
    int32_t accent_count;
    int32_t group_id;
    int32_t line;     // the box's entry in the line table; 0 off any line
    int32_t text_id;  // the page's text written instead of the code (Page::text_of); 0 for none
    uint16_t code;
    uint16_t fallback_code;
    uint16_t accent;
    uint16_t blanks;  // of a space box: the blanks it stands for; 0 for as many as its width makes
    LineRows rows;
    Candidates candidates;
    Pixmap* pixmap;  // the pixmap the box lies in, not owned
};
static_assert(std::has_unique_object_representations_v<Box>, "every byte of a box is a field's");

// Order of the page's boxes: by line, then by left edge; never 0.
int compare_box_order(const void* a, const void* b);

// A copy of the box without its text: a part cut from a box, or a box read
// again, shows no bar code or label.
Box box_copy(const Box* source);
// box_copy on the heap (malloc, released with free_box); null when memory is short.
Box* new_box_copy(const Box* source);

// Releases a box (the release function for lists of boxes).
void free_box(void* box);
