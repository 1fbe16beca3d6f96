// The portable anymap reader (P1 to P6). The header is read byte by byte with
// comments removed wherever they stand; binary rasters are read whole, plain
// ones character by character. Nothing is allocated before the header has
// been checked against the size limits and, for a file, against its length.
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "image/image_files.h"

namespace {

constexpr const char* converter_endings[] = {
    ".pnm.gz", ".pbm.gz", ".pgm.gz", ".ppm.gz", ".pnm.bz2", ".pbm.bz2", ".pgm.bz2", ".ppm.bz2", ".jpg",
    ".jpeg",   ".gif",    ".bmp",    ".tiff",   ".png",     ".ps",      ".eps",     ".fig",
};

// A name ends with an entry when the entry's first occurrence reaches the end.
const char* foreign_ending(const char* name) {
    const size_t n = std::strlen(name);
    for (const char* ending : converter_endings) {
        const char* hit = std::strstr(name, ending);
        if (hit != nullptr && hit + std::strlen(ending) == name + n) return ending;
    }
    return nullptr;
}

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

constexpr int end_of_data = -1;

struct Reader {
    FILE* in;
    std::string name;

    // The next byte with comments ('#' up to and including the line feed)
    // removed; end_of_data at the end of the file or on a read error.
    int next() {
        int c = std::fgetc(in);
        while (c == '#') {
            do {
                c = std::fgetc(in);
            } while (c != EOF && c != '\n');
            if (c == EOF) return end_of_data;
            c = std::fgetc(in);
        }
        return c == EOF ? end_of_data : c;
    }

    Status fail(const std::string& why) const { return Status::failure(name + ": " + why); }
    Status truncated() const {
        return fail(std::ferror(in) ? std::string("read error: ") + std::strerror(errno) : "file ends inside the image");
    }
};

// Reads one header number: white space, then digits ended by one white-space byte.
Status read_number(Reader& r, int& value, const char* what) {
    int c;
    do {
        c = r.next();
    } while (is_space(c));
    if (c == end_of_data) return r.truncated();
    if (c < '0' || c > '9') return r.fail(std::string("bad character in the header where the ") + what + " should be");
    int64_t v = 0;
    while (c >= '0' && c <= '9') {
        v = v * 10 + (c - '0');
        if (v > 0x7FFFFFFF) return r.fail(std::string("the ") + what + " is too large");
        c = r.next();
    }
    if (c == end_of_data) return r.truncated();
    if (!is_space(c)) return r.fail(std::string("bad character in the header after the ") + what);
    value = static_cast<int>(v);
    return {};
}

// Bytes left in a seekable stream, or -1 when it cannot tell (a pipe).
int64_t remaining_bytes(FILE* in) {
    const long here = std::ftell(in);
    if (here < 0 || std::fseek(in, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(in);
    std::fseek(in, here, SEEK_SET);
    return end < here ? 0 : end - here;
}

// Plain rasters: values in text, comments removed, each value ended by white space.
Status read_plain_values(Reader& r, int type, int maximum, int64_t pixels, uint8_t* out) {
    if (type == '1') {
        for (int64_t i = 0; i < pixels;) {
            const int c = r.next();
            if (c == end_of_data) return r.truncated();
            if (is_space(c)) continue;
            if (c < '0' || c > '9') return r.fail("bad character in the raster");
            out[i++] = c == '0' ? 255 : 0;
        }
        return {};
    }
    const int per_pixel = type == '3' ? 3 : 1;
    int64_t value = 0, sum = 0;
    int in_value = 0, done_in_pixel = 0;
    for (int64_t i = 0; i < pixels;) {
        const int c = r.next();
        if (c == end_of_data) return r.truncated();
        if (c >= '0' && c <= '9') {
            // Saturate: a longer run of digits cannot change a kept value of a valid file.
            if (value < 0x7FFFFFFF) value = value * 10 + (c - '0');
            in_value = 1;
        } else if (is_space(c)) {
            if (!in_value) continue;
            if (per_pixel == 1) {
                out[i++] = static_cast<uint8_t>((value * 255 / maximum) & 0xFF);
            } else {
                sum += value;
                if (++done_in_pixel == 3) {
                    out[i++] = static_cast<uint8_t>((sum / 3) & 0xFF);
                    sum = 0;
                    done_in_pixel = 0;
                }
            }
            value = 0;
            in_value = 0;
        } else {
            return r.fail("bad character in the raster");
        }
    }
    return {};
}

}  // namespace

namespace {

// The eight grey pixels of each byte of a binary bitmap, first bit leftmost,
// a bit of 1 black.
constexpr std::array<std::array<uint8_t, 8>, 256> make_bit_pixels() {
    std::array<std::array<uint8_t, 8>, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k) table[b][k] = (b >> (7 - k)) & 1 ? 0 : 255;
    return table;
}
constexpr std::array<std::array<uint8_t, 8>, 256> bit_pixels = make_bit_pixels();
static_assert(bit_pixels[0x80][0] == 0 && bit_pixels[0x80][1] == 255 && bit_pixels[0x01][7] == 0);

}  // namespace

Status read_pnm_stream(FILE* in, const char* name, PageImage& out) {
    Reader r{in, name};
    const int p = std::fgetc(in);
    const int type = p == EOF ? EOF : std::fgetc(in);
    if (p != 'P' || type < '1' || type > '6') return r.fail("not an anymap (PBM, PGM or PPM) file");

    int width = 0, height = 0, maximum = 1;
    if (Status s = read_number(r, width, "width"); !s.ok()) return s;
    if (Status s = read_number(r, height, "height"); !s.ok()) return s;
    if (type != '1' && type != '4') {
        if (Status s = read_number(r, maximum, "maximum value"); !s.ok()) return s;
    }
    if (maximum >= 256) return r.fail("maximum value " + std::to_string(maximum) + " is above 255");
    if (type == '2' && maximum == 0) return r.fail("maximum value is 0");
    if (width > max_page_side || height > max_page_side || int64_t{width} * height > max_page_pixels)
        return r.fail("page of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large");

    const int64_t pixels = int64_t{width} * height;
    const int64_t row_bytes = type == '4' ? (width + 7) / 8 : type == '6' ? 3 * int64_t{width} : width;
    // Every pixel takes at least one byte of a plain raster, and a binary
    // raster is exactly height rows: refuse a short file before allocating.
    const int64_t least = type <= '3' ? pixels : row_bytes * height;
    const int64_t left = remaining_bytes(in);
    if (left >= 0 && left < least) return r.fail("file ends inside the image");

    out.pixels.assign(static_cast<size_t>(pixels), 255);
    uint8_t* data = out.pixels.data();
    if (type <= '3') {
        if (Status s = read_plain_values(r, type, maximum, pixels, data); !s.ok()) return s;
    } else if (type == '5') {
        if (pixels > 0 && std::fread(data, static_cast<size_t>(row_bytes), height, in) != static_cast<size_t>(height))
            return r.truncated();
    } else {
        std::vector<uint8_t> raster(static_cast<size_t>(row_bytes * height));
        if (!raster.empty() && std::fread(raster.data(), static_cast<size_t>(row_bytes), height, in) != static_cast<size_t>(height))
            return r.truncated();
        if (type == '6') {
            for (int64_t i = 0; i < pixels; ++i)
                data[i] = static_cast<uint8_t>((raster[3 * i] + raster[3 * i + 1] + raster[3 * i + 2]) / 3);
        } else {
            // Row by row, a byte's eight pixels at a time from a table, the
            // last byte of a row only as far as the row goes.
            for (int64_t y = 0; y < height; ++y) {
                const uint8_t* bits = raster.data() + y * row_bytes;
                uint8_t* row = data + y * width;
                const int whole = width / 8;
                for (int k = 0; k < whole; ++k) std::memcpy(row + 8 * k, bit_pixels[bits[k]].data(), 8);
                if (width % 8 != 0) std::memcpy(row + 8 * whole, bit_pixels[bits[whole]].data(), width % 8);
            }
        }
    }
    out.pixmap = Pixmap{data, width, height, 1};
    return {};
}

Status read_pnm(const char* name, PageImage& out) {
    if (const char* ending = foreign_ending(name))
        return Status::failure(std::string(name) + ": files ending in " + ending + " are not read by the page reader");
    const bool standard_input = std::strcmp(name, "-") == 0;
    FILE* in = standard_input ? stdin : std::fopen(name, "rb");
    if (in == nullptr) return Status::failure(std::string(name) + ": cannot open: " + std::strerror(errno));
    Status s = read_pnm_stream(in, standard_input ? "standard input" : name, out);
    if (!standard_input) std::fclose(in);
    return s;
}

Status read_page(const char* name, PageImage& out) {
    return std::strstr(name, ".pcx") != nullptr ? read_pcx(name, out) : read_pnm(name, out);
}
