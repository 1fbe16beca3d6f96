#pragma once
// The tool's structured outputs: hOCR 1.2 (XHTML) and a tab-separated table
// of words, both UTF-8, made from the pages read.
#include <string>
#include <vector>

#include "inkread.hpp"

// One page of the run: the image file it came from, its number in that file.
struct OutputPage {
    std::string file;
    int page_in_file = 0;  // from 0
    const inkread::Page* page = nullptr;
};

// The hOCR document's head and foot; the pages go between them.
std::string hocr_head(const std::string& version);
std::string hocr_foot();
// One page as an ocr_page element; `number` counts the run's pages from 1.
// Its blocks in reading order: a text block as an ocr_carea of ocr_par
// paragraphs of ocr_line lines, a picture as an ocr_image, a bar-code block
// as an ocr_float holding its ocrx_barcode codes; the codes in no block after
// them. Ids count through the page: block_P_B, par_P_N, line_P_N,
// word_P_L_W, barcode_P_N.
std::string hocr_page(const OutputPage& page, int number);

// The table's header line, and one row per word of the page: page, block,
// paragraph and line numbered from 1 through the run's pages (page) or the
// page (block, paragraph, line), the word from 1 in its line.
std::string tsv_header();
std::string tsv_rows(const OutputPage& page, int number);
