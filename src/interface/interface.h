#pragma once
// The library interface: image files loaded with DevIL, cropped on request,
// written as a page file and read by the engine; the engine's bar-code markers
// rewritten or extracted afterwards.
#include <cerrno>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Put between the texts of the pages of a multi-page file.
inline constexpr std::string_view page_separator = "\r\n* * *\r\n";

// The engine's options between the program name and the page file's name.
using EngineOptions = std::vector<std::string>;
// What the exported functions run the engine with: ISO8859_1 text, no diagnostics.
const EngineOptions& library_options();

// The text handed to the host: the recognised text, or on failure one of the
// "#ERROR: ..." texts (or DevIL's own error text). detail says more about a
// failure for the inkread tool (DevIL's or the page reader's reason); the
// library's texts never carry it.
struct InterfaceText {
    std::string text;
    bool failed = false;
    std::string detail;
};

// Reads one page file written by the interface. The engine does this; the
// tests put a reader in its place that looks at the written page itself.
using PageReader = InterfaceText (*)(const std::string& page_file, const EngineOptions& options);

// A new, empty file of a unique name in the temporary directory (TMPDIR, else
// /tmp), readable and writable by this user only; "" when none can be made.
std::string temp_file_name();

// Removes the file of that name when it goes out of scope, on every path.
struct TempFile {
    std::string name = temp_file_name();
    int error = errno;  // why no file could be made, when name is empty
    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();
};

struct LearnInput;

// The engine run on a page file with the options, its text unchanged; a page
// the engine cannot read gives "#ERROR: " and the reason.
InterfaceText engine_text(const std::string& page_file, const EngineOptions& options);
// The same with the answers of interactive learning (the inkread tool's).
InterfaceText engine_text(const std::string& page_file, const EngineOptions& options, const LearnInput& learning);

// The engine run on a page file with the options; every "#&*!@" of its text
// (an unrecognised character) becomes one blank. A page the engine cannot
// read gives "#ERROR: " and the reason.
InterfaceText run_engine_on_file(const std::string& page_file, const EngineOptions& options);
InterfaceText run_engine_on_file(const std::string& page_file, const EngineOptions& options,
                                 const LearnInput& learning);

// The text of an image file (type -1: DevIL recognises the format itself;
// otherwise a DevIL image type). A file of several images is read page by page.
InterfaceText recognise_image(const char* file, int type, const EngineOptions& options,
                              PageReader read = run_engine_on_file);
// Every image of the file, the page texts joined by page_separator.
InterfaceText recognise_pages(const char* file, int type, const EngineOptions& options,
                              PageReader read = run_engine_on_file);
// The rectangle of width x height pixels at (start_x, start_y) of the file's first image.
InterfaceText recognise_region(const char* file, int type, int start_x, int start_y, int width, int height,
                               const EngineOptions& options, PageReader read = run_engine_on_file);

// A copy of text with every occurrence of find (not empty), searched left to
// right without overlap, replaced by replacement.
std::string replace_all(std::string_view text, std::string_view find, std::string_view replacement);
// Each bar code's markers "[BARCODESTART" and "[BARCODEEND" become "[" and "]".
std::string markers_to_brackets(std::string_view text);
// Only the bar codes of the text, each followed by "\r\n"; "" when it has none.
std::string extract_barcodes(std::string_view text);

// DevIL is not thread-safe: every sequence of DevIL calls holds this lock.
std::mutex& devil_mutex();

// A new C heap copy of the text (the host frees it); null when memory is short.
char* heap_text(std::string_view text);
