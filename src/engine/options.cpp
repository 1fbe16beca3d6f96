// The engine is driven by an option vector like a command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/options.h"

namespace {

struct FormatName {
    const char* name;
    int format;
};
constexpr FormatName format_names[] = {
    {"ISO8859_1", format_iso8859_1}, {"TeX", format_tex},   {"HTML", format_html},  {"XML", format_xml},
    {"SGML", format_sgml},           {"UTF8", format_utf8}, {"ASCII", format_ascii},
};

// The C library's decimal conversion: leading blanks and a sign, then digits;
// anything else gives 0. Values beyond int are clamped rather than wrapped.
int integer(const char* v) {
    long value = std::strtol(v, nullptr, 10);
    if (value > 0x7FFFFFFFL) return 0x7FFFFFFF;
    if (value < -0x7FFFFFFFL - 1) return -0x7FFFFFFF - 1;
    return static_cast<int>(value);
}

// The files the options name for the run's standard output, its standard
// error and its progress lines; null where an option was not given.
struct StreamNames {
    const char* out = nullptr;
    const char* err = nullptr;
    const char* progress = nullptr;
};

// Opens what the options name, for this run only: the process's own streams
// are never reopened, so a host keeps them. -x "-" sends progress to the
// run's standard output, -x "" turns it off. A file that cannot be opened
// leaves that output off, unreported.
void open_streams(Job* job, const StreamNames& names) {
    if (names.out != nullptr) {
        job->out_file.reset(std::fopen(names.out, "w"));
        job->out_stream = job->out_file.get();
    }
    if (names.err != nullptr) job->err_file.reset(std::fopen(names.err, "w"));
    if (names.progress == nullptr) return;
    job->progress_in_place = 0;
    if (std::strcmp(names.progress, "-") == 0) {
        job->progress_stream = job->out_stream;
        return;
    }
    job->progress_stream = nullptr;
    if (names.progress[0] == '\0') return;
    FILE* f = std::fopen(names.progress, "w");
    if (f == nullptr) f = std::fopen(names.progress, "a");
    job->progress_file.reset(f);
    job->progress_stream = f;
}

}  // namespace

ParseResult parse_options(Job* job, int argc, char** argv) {
    if (argc < 2) return ParseResult::stop;
    StreamNames names;
    int i = 1;
    while (i < argc) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0) return ParseResult::stop;
        if (a[0] == '-' && a[1] != '\0') {
            const char* v = i + 1 < argc ? argv[i + 1] : "";
            switch (a[1]) {
                case 'i': job->input_name = v; break;
                case 'o':
                    if (std::strcmp(v, "-") != 0) names.out = v;
                    break;
                case 'e':
                    if (std::strcmp(v, "-") != 0) names.err = v;
                    break;
                case 'f':
                    for (const FormatName& f : format_names) {
                        if (std::strcmp(v, f.name) == 0) job->out_format = f.format;
                    }
                    break;
                case 'l': job->threshold = integer(v); break;
                case 's': job->space_width = integer(v); break;
                case 'd': job->dust_size = integer(v); break;
                case 'n': job->only_numbers = integer(v); break;
                case 'm': job->mode |= integer(v); break;
                case 'v': job->verbose |= integer(v); break;
                case 'c': job->debug_chars = v; break;
                case 'p': job->db_path = v; break;
                case 'C': job->char_filter = v; break;
                case 'x': names.progress = v; break;
                case 'h': return ParseResult::stop;
                default: i += 1; continue;
            }
            i += 2;
        } else {
            job->input_name = a;
            i += 1;
        }
    }
    open_streams(job, names);
    return ParseResult::run;
}
