// The engine writes a decoded bar code between "[BARCODESTART" and
// "[BARCODEEND"; the host sees it between brackets, or the bar codes alone.
#include <cstdlib>
#include <cstring>

#include "interface/interface.h"

namespace {

constexpr std::string_view barcode_start = "[BARCODESTART";
constexpr std::string_view barcode_end = "[BARCODEEND";

}  // namespace

std::string replace_all(std::string_view text, std::string_view find, std::string_view replacement) {
    if (find.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t hit = text.find(find); hit != std::string_view::npos; hit = text.find(find, from)) {
        out.append(text, from, hit - from);
        out.append(replacement);
        from = hit + find.size();
    }
    out.append(text, from);
    return out;
}

std::string markers_to_brackets(std::string_view text) {
    return replace_all(replace_all(text, barcode_start, "["), barcode_end, "]");
}

std::string extract_barcodes(std::string_view text) {
    std::string out;
    size_t from = 0;
    while (from < text.size()) {
        const size_t start = text.find(barcode_start, from);
        if (start == std::string_view::npos) break;
        const size_t code = start + barcode_start.size();
        const size_t end = text.find(barcode_end, code);
        if (end == std::string_view::npos) break;
        out.append(text, code, end - code);
        out.append("\r\n");
        from = end + barcode_end.size();
    }
    return out;
}

char* heap_text(std::string_view text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

std::string failure_reason(const InterfaceText& failed) {
    std::string reason = failed.text.rfind("#ERROR: ", 0) == 0 ? failed.text.substr(8) : failed.text;
    // A DevIL text may end in a blank or a line end.
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    if (!failed.detail.empty()) reason += ": " + failed.detail;
    return reason;
}
