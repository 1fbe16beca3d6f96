// The C++ interface: pages read into text, lines, words, bar codes and blocks
// with their places. The interface's options become the engine's field by field;
// a page in memory goes straight to the engine, a file through DevIL page by
// page, as the exported C functions read it. The text is what the tool
// prints with the same encoding.
#include <cstdint>
#include <string>
#include <vector>

#include "core/box.h"
#include "database/index.h"
#include "engine/engine_main.h"
#include "inkread.hpp"
#include "interface/front_end.h"
#include "interface/interface.h"
#include "output/encodings.h"
#include "output/layout.h"

namespace inkread {
namespace {

static_assert(static_cast<int>(Encoding::latin1) == format_iso8859_1 && static_cast<int>(Encoding::tex) == format_tex &&
                  static_cast<int>(Encoding::html) == format_html && static_cast<int>(Encoding::xml) == format_xml &&
                  static_cast<int>(Encoding::sgml) == format_sgml && static_cast<int>(Encoding::utf8) == format_utf8 &&
                  static_cast<int>(Encoding::ascii) == format_ascii,
              "the encodings name the engine's output formats in their order");

// A learning prompt that shows the front end's question about a box.
void prompt_front_end(void* context, const ::Box* box, LearnQuestion question) {
    const auto* s = static_cast<const front_end::Settings*>(context);
    if (s->prompt == nullptr) return;
    const Box place{box->left, box->top, box->right - box->left + 1, box->bottom - box->top + 1};
    s->prompt(place, static_cast<front_end::Question>(question));
}

static_assert(static_cast<int>(front_end::Question::keep) == static_cast<int>(LearnQuestion::keep),
              "the front end's questions are the engine's");

LearnInput learning_of(const front_end::Settings& s) {
    return LearnInput{s.answers, prompt_front_end, const_cast<front_end::Settings*>(&s)};
}

static_assert(static_cast<int>(inkread::BlockKind::text) == static_cast<int>(::BlockKind::text) &&
                  static_cast<int>(inkread::BlockKind::picture) == static_cast<int>(::BlockKind::picture) &&
                  static_cast<int>(inkread::BlockKind::barcode) == static_cast<int>(::BlockKind::barcode),
              "the block kinds name the engine's in their order");

// The mode bits the layout asks for besides the caller's own: the layout
// read, unless the caller's mode asks for the older block cut.
int layout_mode(Layout layout, int mode) {
    switch (layout) {
        case Layout::automatic: return (mode & mode_blocks) != 0 ? 0 : mode_layout;
        case Layout::blocks: return mode_blocks;
        case Layout::plain: return 0;
    }
    return 0;
}

// The engine's options for the interface's: the library's, filled field by
// field, with what the thread's front-end settings add.
::Options engine_options(const Options& o) {
    ::Options e = library_options();
    e.out_format = static_cast<int>(o.encoding);
    e.threshold = o.threshold;
    e.space_width = o.space_width;
    e.dust_size = o.dust_size;
    e.only_numbers = o.digits_only ? 1 : 0;
    if (!o.characters.empty()) e.char_filter = o.characters;
    e.mode = o.mode | layout_mode(o.layout, o.mode);
    if (!o.database.empty()) e.db_path = o.database;
    if (const front_end::Settings* s = front_end::thread_settings()) {
        e.verbose = s->verbose;
        e.debug_chars = s->debug_chars;
        if (s->answers != nullptr) e.learning = learning_of(*s);
    }
    return e;
}

Box box_of(const LayoutRect& r) { return Box{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1}; }

// The page from the engine's text and layout.
Page page_of(const std::string& engine_text, const PageLayout& layout) {
    Page page;
    page.text = replace_all(markers_to_brackets(replace_all(engine_text, unknown_marker, " ")), "\r\n", "\n");
    page.width = layout.width;
    page.height = layout.height;
    page.orientation = layout.orientation;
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
    for (const LayoutBlock& b : layout.blocks) {
        Block block{static_cast<BlockKind>(b.kind), box_of(b.box), {}, {}, {}};
        for (const int i : b.lines) block.lines.push_back(page.lines[static_cast<size_t>(i)]);
        for (const LayoutParagraph& p : b.paragraphs)
            block.paragraphs.push_back(Paragraph{box_of(p.box), p.first_line, p.end_line});
        for (const int i : b.barcodes) block.barcodes.push_back(page.barcodes[static_cast<size_t>(i)]);
        page.blocks.push_back(std::move(block));
    }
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
    return read_pages_with(path, options, [&](const ::Options& engine, const PageReader& reader) {
        return recognise_pages(path.c_str(), -1, engine, reader);
    });
}

std::vector<Page> read_bytes(const void* bytes, std::size_t size, const Options& options) {
    if (bytes == nullptr) throw Error("no bytes");
    const std::span<const uint8_t> data(static_cast<const uint8_t*>(bytes), size);
    return read_pages_with("image in memory", options, [&](const ::Options& engine, const PageReader& reader) {
        return recognise_bytes(data, engine, reader);
    });
}

Page read_file_part(const std::string& path, const Box& part, const Options& options) {
    std::vector<Page> pages =
        read_pages_with(path, options, [&](const ::Options& engine, const PageReader& reader) {
            return recognise_region(path.c_str(), -1, part.x, part.y, part.width, part.height, engine, reader);
        });
    if (pages.empty()) throw Error(path + ": no page");
    return std::move(pages.front());
}

std::string encode(std::string_view utf8, Encoding encoding) {
    std::string out;
    while (!utf8.empty()) {
        size_t length = 0;
        const uint16_t code = leading_character(utf8, length);
        out += encode_char(code, static_cast<int>(encoding));
        utf8.remove_prefix(length);
    }
    return out;
}

std::vector<Page> front_end::read_standard_input(const Options& options) {
    return read_pages_with("-", options, [&](const ::Options& engine, const PageReader& reader) {
        PageImage page;
        const Status s = read_pnm_stream(stdin, "standard input", page);
        if (!s.ok()) return InterfaceText{"#ERROR: " + s.reason, true, {}};
        return reader(page, engine);
    });
}

}  // namespace inkread
