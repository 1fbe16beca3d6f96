// The exported C functions. Each returns a new C heap text that the host owns.
#include "inkread.h"
#include "interface/interface.h"

namespace {

char* with_brackets(const InterfaceText& result) {
    return heap_text(result.failed ? result.text : markers_to_brackets(result.text));
}

// Bar codes only: a failure gives the empty text.
char* barcodes_only(const InterfaceText& result) {
    return heap_text(result.failed ? std::string() : extract_barcodes(result.text));
}

}  // namespace

extern "C" char* OCR(const char* file, int type) {
    try {
        return with_brackets(recognise_image(file, type, library_options()));
    } catch (...) {
        return heap_text("#ERROR: Out of memory");
    }
}

extern "C" char* OCRBarCodes(const char* file, int type) {
    try {
        return barcodes_only(recognise_image(file, type, library_options()));
    } catch (...) {
        return heap_text("");
    }
}

extern "C" char* OCRpart(const char* file, int type, int start_x, int start_y, int width, int height) {
    try {
        return with_brackets(recognise_region(file, type, start_x, start_y, width, height, library_options()));
    } catch (...) {
        return heap_text("#ERROR: Out of memory");
    }
}

extern "C" char* OCRpartBarCodes(const char* file, int type, int start_x, int start_y, int width, int height) {
    try {
        return barcodes_only(recognise_region(file, type, start_x, start_y, width, height, library_options()));
    } catch (...) {
        return heap_text("");
    }
}
