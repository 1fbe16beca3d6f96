#pragma once
// The page as blocks, paragraphs, lines of words and bar codes, each with its
// place on the image: what a program gets besides the text.
#include <string>
#include <vector>

#include "core/options.h"
#include "core/page.h"

// An inclusive rectangle of image pixels.
struct LayoutRect {
    int left = 0, top = 0, right = -1, bottom = -1;
};

// A word: a run of read characters between blanks (an unread character
// ends a word, as it prints as a blank). confidence is the lowest weight of
// its characters' best candidates, 0 to 100.
struct LayoutWord {
    std::string text;  // UTF-8
    LayoutRect box;
    int confidence = 0;
};

// A text line: its words in order, its text as printed (without the
// indentation), its rectangle the union of its words'.
struct LayoutLine {
    std::string text;
    LayoutRect box;
    std::vector<LayoutWord> words;
    int table_line = 0;  // the line-table entry its words lie on; 0 off any line
};

struct LayoutBarcode {
    std::string data;       // the decoded text, without the markers
    std::string symbology;  // "Code128", "EAN13", "UPCA", "EAN8", "Code39"
    LayoutRect box;
};

// A paragraph of a text block: the block's lines first_line .. end_line - 1
// (positions in LayoutBlock::lines) and the union of their rectangles.
struct LayoutParagraph {
    LayoutRect box;
    int first_line = 0, end_line = 0;
};

// A block of the page in reading order. A text block holds lines (indices
// into PageLayout::lines, in order) cut into paragraphs that cover them; a
// bar-code block the codes read inside it (indices into PageLayout::barcodes);
// a picture block only its rectangle.
struct LayoutBlock {
    BlockKind kind = BlockKind::text;
    LayoutRect box;
    std::vector<int> lines;
    std::vector<LayoutParagraph> paragraphs;
    std::vector<int> barcodes;
};

// Every rectangle lies on the image as given: a page the engine turned
// upright is mapped back by its orientation, and width and height are the
// image's.
struct PageLayout {
    int width = 0, height = 0;
    int orientation = 0;  // degrees counter-clockwise the text stood turned: 0, 90, 180, 270
    std::vector<LayoutLine> lines;
    std::vector<LayoutBarcode> barcodes;
    // The page's blocks (mode bit 0x200), else one text block of all its
    // lines; every line lies in exactly one text block.
    std::vector<LayoutBlock> blocks;
};

// Reads the page's boxes (in reading order, spaces and line breaks in place,
// before the output lines are made) and its blocks into the layout.
void collect_layout(const Page& page, const Options& options, PageLayout* layout);
