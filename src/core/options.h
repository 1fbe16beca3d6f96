#pragma once
// What the caller asked of one engine run: one typed record, filled once
// (from the option vector by the engine entry, or field by field by the C++
// interface) and read, never written, by the steps.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

// Output encodings, the values of Options::out_format.
enum OutFormat { format_iso8859_1 = 0, format_tex, format_html, format_xml, format_sgml, format_utf8, format_ascii };

// Mode bits (-m).
constexpr int mode_database = 0x002;
constexpr int mode_blocks = 0x004;
constexpr int mode_unknown_marker = 0x008;
constexpr int mode_no_split = 0x010;
constexpr int mode_no_context = 0x020;
constexpr int mode_shape_groups = 0x040;
constexpr int mode_learn = 0x080;
constexpr int mode_no_box_recognition = 0x100;
// Reads the page's layout: turned pages set upright, pictures and frames set
// apart, the text cut into blocks (columns, side boxes, captions) read one
// after the other. Mode bit 0x004 takes precedence over it.
constexpr int mode_layout = 0x200;
// Word spaces from the page's one gap estimate alone (every gap at least as
// wide as it, scaled to its line), instead of each line's own gaps.
constexpr int mode_page_spaces = 0x400;
// Leaves the boxes as the recognition passes read them: unsure words are not
// read again as other groupings of their pieces.
constexpr int mode_no_reread = 0x800;

// Verbose bit that asks for the debug image.
constexpr int verbose_debug_image = 0x020;

struct Box;

// The questions of interactive learning, for a prompt that shows them.
enum class LearnQuestion {
    label,        // what does the box show?
    label_again,  // the last answer was not one of the accepted forms
    keep,         // keep the answer for this run (1), also in the database (2)?
};

// Where the answers of interactive learning (mode bits 0x02 and 0x80) come
// from: a stream that belongs to the caller, and a prompt called before each
// question. Without a stream nothing is asked.
struct LearnInput {
    FILE* answers = nullptr;
    void (*prompt)(void* context, const Box* box, LearnQuestion question) = nullptr;
    void* context = nullptr;
};

struct Options {
    std::string input_name = "-";  // -i, or an argument that is no option: the page file; "-" standard input
    // -o, -e, -x: the files of the run's standard output (the "<br />" lines of
    // HTML and XML), of its messages and of its progress lines; none where not
    // given. A progress name "-" is the run's standard output, "" no progress.
    std::optional<std::string> out_name, err_name, progress_name;
    int32_t out_format = format_iso8859_1;  // -f
    int32_t threshold = 0;                  // -l: grey threshold of ink; 0 computes it from the page
    int32_t space_width = 0;                // -s: width of a word space; 0 takes the page's estimate
    int32_t mode = 0;                       // -m: mode bits, OR-ed
    int32_t dust_size = -1;                 // -d: components up to this size are dust; below 0 estimated
    int32_t only_numbers = 0;               // -n: nonzero reads digits only
    int32_t verbose = 0;                    // -v: diagnostic bits, OR-ed
    std::string debug_chars = "_";          // -c: characters whose boxes the diagnostics select
    std::optional<std::string> db_path;     // -p: the character database's folder; none is "./db/"
    std::optional<std::string> char_filter;  // -C: the characters candidates may take; none admits all
    LearnInput learning;                     // answers of interactive learning; none by default

    // The character filter as the candidates read it: null admits every character.
    const char* filter() const { return char_filter ? char_filter->c_str() : nullptr; }
};
