// The PCX reader: 1 or 8 bits per pixel, one or more planes, plain or
// run-length coded. Planes after the first are ORed into the pixel byte,
// shifted by their bit depth; the palette of 8-bit files is not used.
#include <cerrno>
#include <cstring>
#include <string>

#include "image/image_files.h"

namespace {

constexpr int header_size = 128;
constexpr int palette_size = 768;

int word(const uint8_t* h, int at) { return h[at] | h[at + 1] << 8; }

}  // namespace

Status read_pcx_stream(FILE* in, const char* name, PageImage& out) {
    auto fail = [&](const std::string& why) { return Status::failure(std::string(name) + ": " + why); };
    uint8_t h[header_size];
    if (std::fread(h, 1, header_size, in) != header_size) return fail("file ends inside the PCX header");
    const int encoding = h[2], bits = h[3], planes = h[65], bytes_per_line = word(h, 66);
    if (h[0] != 10) return fail("not a PCX file");
    if (encoding != 0 && encoding != 1) return fail("PCX encoding " + std::to_string(encoding) + " is not supported");
    if (bits != 1 && bits != 8) return fail("PCX files of " + std::to_string(bits) + " bits per pixel are not supported");
    const int width = word(h, 8) - word(h, 4) + 1, height = word(h, 10) - word(h, 6) + 1;
    if (width < 1 || height < 1) return fail("PCX window is empty");
    if (width > max_page_side || height > max_page_side || int64_t{width} * height > max_page_pixels)
        return fail("page of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large");
    if (bits == 8) {
        if (std::fseek(in, -palette_size, SEEK_END) != 0 || std::fgetc(in) == EOF)
            return fail("file too short for its PCX palette");
        std::fseek(in, header_size, SEEK_SET);
    }

    // Pixels that the file does not supply before it ends stay white.
    out.pixels.assign(static_cast<size_t>(width) * height, 255);
    uint8_t* data = out.pixels.data();
    const int per_byte = 8 / bits;
    const int64_t positions = int64_t{bytes_per_line} * 8 / bits;
    bool read_failed = false;
    auto next_byte = [&]() {
        const int c = std::fgetc(in);
        if (c == EOF) read_failed = true;
        return c;
    };
    for (int y = 0; y < height && !read_failed; ++y) {
        for (int plane = 0; plane < planes && !read_failed; ++plane) {
            const int shift = plane * bits;
            int64_t x = 0;
            do {
                int c = next_byte();
                int run = 1;
                if (c >= 0xC0 && encoding == 1) {
                    run = c & 0x3F;
                    c = next_byte();
                }
                if (read_failed) break;
                for (int k = 0; k < run; ++k) {
                    for (int part = 0; part < per_byte; ++part, ++x) {
                        int value = (c >> (8 - bits * (part + 1))) & ((1 << bits) - 1);
                        if (bits == 1) value = value ? 0xF0 : 0;
                        if (x >= width) continue;
                        uint8_t& pixel = data[int64_t{y} * width + x];
                        if (plane == 0) pixel = static_cast<uint8_t>(value);
                        else if (shift < 8) pixel = static_cast<uint8_t>(pixel | (value << shift));
                    }
                }
            } while (x < positions);
        }
    }
    out.pixmap = Pixmap{data, width, height, 1};
    return {};
}

Status read_pcx(const char* name, PageImage& out) {
    FILE* in = std::fopen(name, "rb");
    if (in == nullptr) return Status::failure(std::string(name) + ": cannot open: " + std::strerror(errno));
    Status s = read_pcx_stream(in, name, out);
    std::fclose(in);
    return s;
}
