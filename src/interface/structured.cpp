// The C++ interface: pages read into text, lines, words and bar codes with
// their places. A page in memory goes straight to the engine; a file goes
// through DevIL page by page, as the exported C functions read it. The text
// is what the tool prints with -f UTF8.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_main.h"
#include "inkread.hpp"
#include "interface/interface.h"
#include "output/layout.h"

namespace inkread {
namespace {

constexpr std::string_view unknown_marker = "#&*!@";

EngineOptions engine_options(const Options& o) {
    EngineOptions v = library_options();
    v.insert(v.end(), {"-f", "UTF8"});
    if (o.threshold != 0) v.insert(v.end(), {"-l", std::to_string(o.threshold)});
    if (o.digits_only) v.insert(v.end(), {"-n", "1"});
    if (!o.characters.empty()) v.insert(v.end(), {"-C", o.characters});
    if (o.mode != 0) v.insert(v.end(), {"-m", std::to_string(o.mode)});
    if (!o.database.empty()) v.insert(v.end(), {"-p", o.database});
    return v;
}

Box box_of(const LayoutRect& r) { return Box{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1}; }

// The page from the engine's text and layout.
Page page_of(const std::string& engine_text, const PageLayout& layout) {
    Page page;
    page.text = replace_all(markers_to_brackets(replace_all(engine_text, unknown_marker, " ")), "\r\n", "\n");
    page.width = layout.width;
    page.height = layout.height;
    for (const LayoutLine& l : layout.lines) {
        Line line{l.text, box_of(l.box), {}};
        for (const LayoutWord& w : l.words) {
            const Word word{w.text, box_of(w.box), w.confidence};
            line.words.push_back(word);
            page.words.push_back(word);
        }
        page.lines.push_back(std::move(line));
    }
    for (const LayoutBarcode& b : layout.barcodes) page.barcodes.push_back(Barcode{b.data, b.symbology, box_of(b.box)});
    return page;
}

// The pages a recognise_... call reads with the page reader it is given, in
// order; a failure throws with the tool's message about the source.
template <typename Recognise>
std::vector<Page> read_pages_with(const std::string& source, const Options& options, Recognise&& recognise) {
    std::vector<PageRead> read;
    const InterfaceText result = recognise(engine_options(options), layout_reader(read));
    if (result.failed) throw Error(source + ": " + failure_reason(result));
    std::vector<Page> pages;
    for (const PageRead& r : read) pages.push_back(page_of(r.text, r.layout));
    return pages;
}

}  // namespace

Page read(const Image& image, const Options& options) {
    if (image.pixels == nullptr) throw Error("no pixels");
    if (image.channels != 1 && image.channels != 3) throw Error("an image has 1 (grey) or 3 (RGB) channels");
    if (image.width <= 0 || image.height <= 0) throw Error("an image of no pixels");
    const int64_t row = int64_t{image.width} * image.channels;
    const int64_t stride = image.stride == 0 ? row : image.stride;
    if (stride < row) throw Error("a row stride shorter than a row");
    if (image.width > max_page_side || image.height > max_page_side ||
        int64_t{image.width} * image.height > max_page_pixels)
        throw Error("page of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                    " pixels is too large");

    // The grey of a colour pixel is the mean of its three values, as for a colour anymap.
    PageImage grey;
    grey.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = image.pixels + y * stride;
        std::uint8_t* out = grey.pixels.data() + static_cast<size_t>(y) * image.width;
        if (image.channels == 1) {
            std::copy(in, in + image.width, out);
        } else {
            for (int x = 0; x < image.width; ++x) out[x] = static_cast<std::uint8_t>((in[3 * x] + in[3 * x + 1] + in[3 * x + 2]) / 3);
        }
    }
    grey.pixmap = Pixmap{grey.pixels.data(), image.width, image.height, 1};
    std::vector<PageRead> read;
    const InterfaceText text = layout_reader(read)(grey, engine_options(options));
    if (text.failed) throw Error(failure_reason(text));
    return page_of(read.front().text, read.front().layout);
}

std::vector<Page> read_file(const std::string& path, const Options& options) {
    return read_pages_with(path, options, [&](const EngineOptions& engine, const PageReader& reader) {
        return recognise_pages(path.c_str(), -1, engine, reader);
    });
}

std::vector<Page> read_encoded(const void* bytes, std::size_t size, const Options& options) {
    if (bytes == nullptr) throw Error("no bytes");
    const std::span<const uint8_t> data(static_cast<const uint8_t*>(bytes), size);
    return read_pages_with("image in memory", options, [&](const EngineOptions& engine, const PageReader& reader) {
        return recognise_bytes(data, engine, reader);
    });
}

Page read_file_part(const std::string& path, const Box& part, const Options& options) {
    std::vector<Page> pages =
        read_pages_with(path, options, [&](const EngineOptions& engine, const PageReader& reader) {
            return recognise_region(path.c_str(), -1, part.x, part.y, part.width, part.height, engine, reader);
        });
    if (pages.empty()) throw Error(path + ": no page");
    return std::move(pages.front());
}

}  // namespace inkread
