// The layout of a page read from its boxes. The boxes are in reading order
// with their space and line-break boxes, as the output lines are made from
// them; every character of a word is written as the UTF-8 text prints it.
// The lines then go into the page's blocks by their line-table entries, each
// text block is cut into paragraphs by the gaps and indents of its lines, and
// last every rectangle is mapped from the upright page onto the image as given.
#include "output/layout.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/box.h"
#include "core/median.h"
#include "output/encodings.h"
#include "output/word_spaces.h"

namespace {

// Paragraphs. A gap between lines that differs from the block's usual one by
// more than two fifths of a line height parts two paragraphs: a paragraph
// space adds at least that much (a blank line a whole line height), while the
// rows of lines of one setting vary by a pixel or two. A line that starts
// higher than the one before (the next column of an older block cut) differs
// as much.
constexpr int gap_excess_fifths = 2;
// A first-line indent is an em or more, two character widths or more; a
// ragged or slightly skewed left edge moves by less.
constexpr int indent_char_widths = 2;

constexpr std::string_view unknown_marker = "#&*!@";

void grow(LayoutRect& r, const Box* b) {
    if (r.right < r.left) {
        r = LayoutRect{b->left, b->top, b->right, b->bottom};
        return;
    }
    r.left = std::min(r.left, b->left);
    r.top = std::min(r.top, b->top);
    r.right = std::max(r.right, b->right);
    r.bottom = std::max(r.bottom, b->bottom);
}

void grow(LayoutRect& r, const LayoutRect& s) {
    if (s.right < s.left) return;
    if (r.right < r.left) {
        r = s;
        return;
    }
    r.left = std::min(r.left, s.left);
    r.top = std::min(r.top, s.top);
    r.right = std::max(r.right, s.right);
    r.bottom = std::max(r.bottom, s.bottom);
}

// The text a character box prints in UTF-8, "" for an unread character.
std::string char_text(const Box* b, int mode) {
    const uint16_t code = b->code != unknown_code && b->code != 0
                              ? b->code
                              : ((mode & mode_unknown_marker) ? unknown_code : b->fallback_code);
    const std::string text = encode_char(code, format_utf8);
    return text == unknown_marker ? std::string() : text;
}

// A box's bar code: its data, Latin-1 bytes (Code 128 reaches them through
// FNC4), as UTF-8.
LayoutBarcode barcode_of(const Box* b, const BarcodeRead& read) {
    LayoutBarcode code;
    for (const char c : read.data) code.data += encode_char(static_cast<unsigned char>(c), format_utf8);
    code.symbology = symbology_name(read.symbology);
    code.box = LayoutRect{b->left, b->top, b->right, b->bottom};
    return code;
}

struct Builder {
    PageLayout* layout;
    int avg_width;
    LayoutLine line;
    LayoutWord word;
    bool in_word = false;

    void end_word() {
        if (!in_word) return;
        grow(line.box, word.box);
        line.words.push_back(std::move(word));
        word = LayoutWord{};
        in_word = false;
    }
    void end_line() {
        end_word();
        while (!line.text.empty() && line.text.back() == ' ') line.text.pop_back();
        if (!line.words.empty()) layout->lines.push_back(std::move(line));
        line = LayoutLine{};
    }
    void blank(int count) {
        end_word();
        if (!line.text.empty()) line.text.append(static_cast<size_t>(std::max(count, 0)), ' ');
    }
    void character(const Box* b, const std::string& text) {
        if (text.empty()) {
            blank(1);
            return;
        }
        if (!in_word) {
            word.confidence = 100;
            in_word = true;
        }
        word.text += text;
        line.text += text;
        grow(word.box, b);
        if (line.table_line == 0 && b->line > 0) line.table_line = b->line;
        const bool has_candidate = b->candidates.count > 0 && b->candidates.count <= candidate_slots;
        if (has_candidate) word.confidence = std::min(word.confidence, static_cast<int>(b->candidates.weight[0]));
    }
};

// The top and bottom rows of a line: those of its line-table entry, which all
// lines of a setting have alike whatever their letters, or else its rectangle's.
std::pair<int, int> rows_of(const LayoutLine& line, const LineTable& table) {
    const int e = line.table_line;
    if (e > 0 && e < table.count && e < max_lines && table.bottom[e] > table.top[e])
        return {table.top[e], table.bottom[e]};
    return {line.box.top, line.box.bottom};
}

// The paragraphs of a text block's lines (upright rectangles). A line begins
// one when the gap above it is not the block's usual gap, or when it is
// indented after a line that was not.
std::vector<LayoutParagraph> paragraphs_of(const std::vector<int>& lines, const PageLayout& layout, const Page& page) {
    const size_t n = lines.size();
    if (n == 0) return {};
    std::vector<std::pair<int, int>> rows;
    std::vector<int> heights, lefts, gaps;
    for (size_t i = 0; i < n; ++i) {
        const LayoutLine& line = layout.lines[static_cast<size_t>(lines[i])];
        rows.push_back(rows_of(line, page.lines));
        heights.push_back(rows[i].second - rows[i].first + 1);
        lefts.push_back(line.box.left);
        if (i > 0) gaps.push_back(rows[i].first - rows[i - 1].second - 1);
    }
    const int height = lower_median(heights), usual_gap = lower_median(gaps), usual_left = lower_median(lefts);
    const int indent = indent_char_widths * std::max(page.stats.avg_width, 1);
    const auto indented = [&](size_t i) { return lefts[i] >= usual_left + indent; };

    std::vector<LayoutParagraph> paragraphs;
    const auto add = [&](size_t first, size_t end) {
        LayoutParagraph p{{}, static_cast<int>(first), static_cast<int>(end)};
        for (size_t i = first; i < end; ++i) grow(p.box, layout.lines[static_cast<size_t>(lines[i])].box);
        paragraphs.push_back(p);
    };
    size_t first = 0;
    for (size_t i = 1; i < n; ++i) {
        const bool other_gap = 5 * std::abs(gaps[i - 1] - usual_gap) > gap_excess_fifths * height;
        if (other_gap || (indented(i) && !indented(i - 1))) {
            add(first, i);
            first = i;
        }
    }
    add(first, n);
    return paragraphs;
}

bool holds_centre(const LayoutRect& r, const LayoutRect& s) {
    const int x = (s.left + s.right) / 2, y = (s.top + s.bottom) / 2;
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

// The page's blocks with their lines and bar codes, on the upright page. A
// text block takes the lines of its line-table entries, a bar-code block the
// codes whose centre lies in it. Lines left in no block (all of them when
// the page has no blocks) form one more text block, so that every line lies
// in exactly one.
void collect_blocks(const Page& page, PageLayout* layout) {
    std::vector<bool> line_taken(layout->lines.size()), code_taken(layout->barcodes.size());
    for (const PageBlock& b : page.blocks) {
        LayoutBlock block{b.kind, LayoutRect{b.left, b.top, b.right, b.bottom}, {}, {}, {}};
        for (size_t i = 0; b.kind == BlockKind::text && i < layout->lines.size(); ++i) {
            const int e = layout->lines[i].table_line;
            if (line_taken[i] || e < b.first_line || e >= b.end_line) continue;
            block.lines.push_back(static_cast<int>(i));
            line_taken[i] = true;
        }
        for (size_t i = 0; b.kind == BlockKind::barcode && i < layout->barcodes.size(); ++i) {
            if (code_taken[i] || !holds_centre(block.box, layout->barcodes[i].box)) continue;
            block.barcodes.push_back(static_cast<int>(i));
            code_taken[i] = true;
        }
        layout->blocks.push_back(std::move(block));
    }
    LayoutBlock rest;
    for (size_t i = 0; i < layout->lines.size(); ++i) {
        if (line_taken[i]) continue;
        rest.lines.push_back(static_cast<int>(i));
        grow(rest.box, layout->lines[i].box);
    }
    if (!rest.lines.empty()) layout->blocks.push_back(std::move(rest));
    for (LayoutBlock& block : layout->blocks) block.paragraphs = paragraphs_of(block.lines, *layout, page);
}

// A rectangle of the upright page (width w, height h) on the image as given.
LayoutRect on_image(const LayoutRect& r, int orientation, int w, int h) {
    if (r.right < r.left || orientation == 0) return r;
    const PagePoint a = upright_to_image({r.left, r.top}, orientation, w, h);
    const PagePoint b = upright_to_image({r.right, r.bottom}, orientation, w, h);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void map_onto_image(PageLayout* layout) {
    const int o = layout->orientation, w = layout->width, h = layout->height;
    for (LayoutLine& line : layout->lines) {
        line.box = on_image(line.box, o, w, h);
        for (LayoutWord& word : line.words) word.box = on_image(word.box, o, w, h);
    }
    for (LayoutBarcode& code : layout->barcodes) code.box = on_image(code.box, o, w, h);
    for (LayoutBlock& block : layout->blocks) {
        block.box = on_image(block.box, o, w, h);
        for (LayoutParagraph& p : block.paragraphs) p.box = on_image(p.box, o, w, h);
    }
    if (o == 90 || o == 270) std::swap(layout->width, layout->height);
}

}  // namespace

void collect_layout(const Page& page, const Options& options, PageLayout* layout) {
    layout->width = page.pixmap()->width;
    layout->height = page.pixmap()->height;
    const int avg_width = page.stats.avg_width;
    Builder build{layout, avg_width, {}, {}, false};
    for (Node* node = page.boxes.first; node != nullptr; node = node->next) {
        const Box* b = static_cast<const Box*>(node->data);
        if (b->code == 10) {
            build.end_line();
        } else if (b->code == 32) {
            // As many blanks as the output line gets for this space.
            build.blank(avg_width != 0 || b->blanks > 0 ? static_cast<int>(blanks_of_space(b, avg_width)) : 1);
        } else if (const BoxText* text = page.text_of(b)) {
            // A bar code is no word; the line prints it between brackets. A
            // label, or a bar row no decoder read, shows nothing here.
            build.end_word();
            if (text->barcode) {
                layout->barcodes.push_back(barcode_of(b, *text->barcode));
                build.line.text += "[" + layout->barcodes.back().data + "]";
            }
        } else {
            build.character(b, char_text(b, options.mode));
        }
    }
    build.end_line();
    collect_blocks(page, layout);
    const int o = page.orientation;
    layout->orientation = o == 90 || o == 180 || o == 270 ? o : 0;
    map_onto_image(layout);
}
