// hOCR and TSV from the pages read. Boxes are written as hOCR's bbox:
// the top left corner and the corner past the bottom right one, in pixels of
// the image; in the table as left, top, width and height. Both follow the
// page's blocks in reading order: hOCR nests a text block's paragraphs,
// lines and words in an ocr_carea, and the table numbers the block and the
// paragraph of every word.
#include "formats.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string xml_escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string bbox(const inkread::Box& r) {
    return "bbox " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.x + r.width) + " " +
           std::to_string(r.y + r.height);
}

// An element's opening tag with its class, id and title.
std::string open_tag(const char* tag, const char* type, const std::string& id, const std::string& title) {
    return std::string("<") + tag + " class=\"" + type + "\" id=\"" + id + "\" title=\"" + title + "\">";
}

// The hOCR element of each block kind: text is a content area; a picture
// and a bar code float over the page.
const char* hocr_class(inkread::BlockKind kind) {
    switch (kind) {
        case inkread::BlockKind::text: return "ocr_carea";
        case inkread::BlockKind::picture: return "ocr_image";
        case inkread::BlockKind::barcode: return "ocr_float";
    }
    return "ocr_float";
}

// A paragraph's lines in its block, first .. end - 1, kept inside the block.
std::pair<size_t, size_t> lines_of(const inkread::Paragraph& p, const inkread::Block& block) {
    const size_t end = std::min(static_cast<size_t>(std::max(p.end_line, 0)), block.lines.size());
    return {std::min(static_cast<size_t>(std::max(p.first_line, 0)), end), end};
}

bool same_code(const inkread::Barcode& a, const inkread::Barcode& b) {
    return a.data == b.data && a.symbology == b.symbology && a.box.x == b.box.x && a.box.y == b.box.y &&
           a.box.width == b.box.width && a.box.height == b.box.height;
}

// Writes an ocr_page's blocks, numbering lines, paragraphs and bar codes
// through the page so that every id is unique in the document.
struct HocrPage {
    const inkread::Page& page;
    std::string id;  // the page's number in the run
    std::string out;
    int lines = 0, paragraphs = 0;
    std::vector<bool> code_written;

    void line(const inkread::Line& line, const std::string& indent) {
        const std::string line_id = id + "_" + std::to_string(++lines);
        out += indent + open_tag("span", "ocr_line", "line_" + line_id, bbox(line.box));
        for (size_t k = 0; k < line.words.size(); ++k) {
            const inkread::Word& w = line.words[k];
            if (k > 0) out += ' ';
            out += open_tag("span", "ocrx_word", "word_" + line_id + "_" + std::to_string(k + 1),
                            bbox(w.box) + "; x_wconf " + std::to_string(w.confidence)) +
                   xml_escaped(w.text) + "</span>";
        }
        out += "</span>\n";
    }
    // A bar code keeps its place in the page's list as its number.
    void code(size_t i, const std::string& indent) {
        const inkread::Barcode& b = page.barcodes[i];
        code_written[i] = true;
        out += indent + open_tag("span", "ocrx_barcode", "barcode_" + id + "_" + std::to_string(i + 1),
                                 bbox(b.box) + "; x_symbology " + xml_escaped(b.symbology)) +
               xml_escaped(b.data) + "</span>\n";
    }
    void block(const inkread::Block& block, size_t number) {
        const std::string block_id = "block_" + id + "_" + std::to_string(number);
        // A block with nothing in it (a picture) closes on its own line.
        const bool empty = block.paragraphs.empty() && block.barcodes.empty();
        out += "   " + open_tag("div", hocr_class(block.kind), block_id, bbox(block.box)) + (empty ? "</div>\n" : "\n");
        if (empty) return;
        for (const inkread::Paragraph& p : block.paragraphs) {
            const std::string par_id = "par_" + id + "_" + std::to_string(++paragraphs);
            out += "    " + open_tag("p", "ocr_par", par_id, bbox(p.box)) + "\n";
            const auto [first, end] = lines_of(p, block);
            for (size_t i = first; i < end; ++i) line(block.lines[i], "     ");
            out += "    </p>\n";
        }
        for (const inkread::Barcode& b : block.barcodes) {
            for (size_t i = 0; i < page.barcodes.size(); ++i) {
                if (code_written[i] || !same_code(b, page.barcodes[i])) continue;
                code(i, "    ");
                break;
            }
        }
        out += "   </div>\n";
    }
};

}  // namespace

std::string hocr_head(const std::string& version) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\n"
           "    \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\n"
           " <head>\n"
           "  <title></title>\n"
           "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
           "  <meta name=\"ocr-system\" content=\"inkread " +
           version +
           "\" />\n"
           "  <meta name=\"ocr-capabilities\" content=\"ocr_page ocr_carea ocr_par ocr_line ocrx_word ocr_image "
           "ocr_float ocrx_barcode\" />\n"
           " </head>\n"
           " <body>\n";
}

std::string hocr_foot() { return " </body>\n</html>\n"; }

std::string hocr_page(const OutputPage& page, int number) {
    const inkread::Page& l = *page.page;
    HocrPage h{l, std::to_string(number), {}, 0, 0, std::vector<bool>(l.barcodes.size())};
    // hOCR's textangle turns counter-clockwise, 90 being lines that run up the
    // image, as the page's orientation does: the number is the same.
    std::string title = "image &quot;" + xml_escaped(page.file) + "&quot;; bbox 0 0 " + std::to_string(l.width) + " " +
                        std::to_string(l.height) + "; ppageno " + std::to_string(page.page_in_file);
    if (l.orientation != 0) title += "; textangle " + std::to_string(l.orientation);
    h.out = "  " + open_tag("div", "ocr_page", "page_" + h.id, title) + "\n";
    for (size_t b = 0; b < l.blocks.size(); ++b) h.block(l.blocks[b], b + 1);
    // Bar codes in no block of their own follow the blocks.
    for (size_t i = 0; i < l.barcodes.size(); ++i)
        if (!h.code_written[i]) h.code(i, "   ");
    h.out += "  </div>\n";
    return h.out;
}

std::string tsv_header() { return "page\tblock\tpar\tline\tword\tleft\ttop\twidth\theight\tconf\ttext\n"; }

std::string tsv_rows(const OutputPage& page, int number) {
    std::string out;
    const inkread::Page& l = *page.page;
    int paragraph = 0, line = 0;
    for (size_t b = 0; b < l.blocks.size(); ++b) {
        const inkread::Block& block = l.blocks[b];
        for (const inkread::Paragraph& p : block.paragraphs) {
            ++paragraph;
            const auto [first, end] = lines_of(p, block);
            for (size_t i = first; i < end; ++i) {
                ++line;
                for (size_t k = 0; k < block.lines[i].words.size(); ++k) {
                    const inkread::Word& w = block.lines[i].words[k];
                    out += std::to_string(number) + '\t' + std::to_string(b + 1) + '\t' + std::to_string(paragraph) +
                           '\t' + std::to_string(line) + '\t' + std::to_string(k + 1) + '\t' +
                           std::to_string(w.box.x) + '\t' + std::to_string(w.box.y) + '\t' +
                           std::to_string(w.box.width) + '\t' + std::to_string(w.box.height) + '\t' +
                           std::to_string(w.confidence) + '\t' + w.text + '\n';
                }
            }
        }
    }
    return out;
}
