// hOCR and TSV from the pages' layouts. Boxes are written as hOCR's bbox:
// the top left corner and the corner past the bottom right one, in pixels of
// the image; in the table as left, top, width and height.
#include "formats.h"

#include <string>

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

std::string bbox(const LayoutRect& r) {
    return "bbox " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right + 1) + " " +
           std::to_string(r.bottom + 1);
}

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
           "  <meta name=\"ocr-capabilities\" content=\"ocr_page ocr_line ocrx_word ocrx_barcode\" />\n"
           " </head>\n"
           " <body>\n";
}

std::string hocr_foot() { return " </body>\n</html>\n"; }

std::string hocr_page(const OutputPage& page, int number) {
    const PageLayout& l = *page.layout;
    const std::string id = std::to_string(number);
    std::string out = "  <div class=\"ocr_page\" id=\"page_" + id + "\" title=\"image &quot;" + xml_escaped(page.file) +
                      "&quot;; bbox 0 0 " + std::to_string(l.width) + " " + std::to_string(l.height) +
                      "; ppageno " + std::to_string(page.page_in_file) + "\">\n";
    for (size_t i = 0; i < l.lines.size(); ++i) {
        const LayoutLine& line = l.lines[i];
        const std::string line_id = id + "_" + std::to_string(i + 1);
        out += "   <span class=\"ocr_line\" id=\"line_" + line_id + "\" title=\"" + bbox(line.box) + "\">";
        for (size_t k = 0; k < line.words.size(); ++k) {
            const LayoutWord& w = line.words[k];
            if (k > 0) out += ' ';
            out += "<span class=\"ocrx_word\" id=\"word_" + line_id + "_" + std::to_string(k + 1) + "\" title=\"" +
                   bbox(w.box) + "; x_wconf " + std::to_string(w.confidence) + "\">" + xml_escaped(w.text) + "</span>";
        }
        out += "</span>\n";
    }
    for (size_t i = 0; i < l.barcodes.size(); ++i) {
        const LayoutBarcode& b = l.barcodes[i];
        out += "   <span class=\"ocrx_barcode\" id=\"barcode_" + id + "_" + std::to_string(i + 1) + "\" title=\"" +
               bbox(b.box) + "; x_symbology " + xml_escaped(b.symbology) + "\">" + xml_escaped(b.data) + "</span>\n";
    }
    out += "  </div>\n";
    return out;
}

std::string tsv_header() { return "page\tline\tword\tleft\ttop\twidth\theight\tconf\ttext\n"; }

std::string tsv_rows(const OutputPage& page, int number) {
    std::string out;
    const PageLayout& l = *page.layout;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        for (size_t k = 0; k < l.lines[i].words.size(); ++k) {
            const LayoutWord& w = l.lines[i].words[k];
            out += std::to_string(number) + '\t' + std::to_string(i + 1) + '\t' + std::to_string(k + 1) + '\t' +
                   std::to_string(w.box.left) + '\t' + std::to_string(w.box.top) + '\t' +
                   std::to_string(w.box.right - w.box.left + 1) + '\t' + std::to_string(w.box.bottom - w.box.top + 1) +
                   '\t' + std::to_string(w.confidence) + '\t' + w.text + '\n';
        }
    }
    return out;
}
