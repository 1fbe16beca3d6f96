// inkread: optical character recognition of printed text and 1-D bar codes,
// the C++ interface. Besides the text of a page it gives every line, word and
// bar code with its place on the page and, for words, a confidence, and the
// page's layout: its blocks in reading order (text cut into paragraphs,
// pictures, bar codes) and how far its text stood turned.
//
//   inkread::Page page = inkread::read(inkread::Image::grey(pixels, width, height));
//   for (const inkread::Word& w : page.words) ...
//
// The readers, by what they read:
//   read(image)                 a page of pixels held by the caller
//   read_file(path)             every page of an image file
//   read_bytes(bytes, size)     every page of an image file held in memory
//   read_file_part(path, box)   a rectangle of the first page of an image file
//
// Calls are independent and may run on several threads at once. Failures
// throw inkread::Error with the message the inkread tool prints; no call ends
// the process or writes to its standard streams.
#ifndef INKREAD_HPP
#define INKREAD_HPP

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#if defined(INKREAD_BUILDING)
#define INKREAD_CPP_API __attribute__((visibility("default")))
#else
#define INKREAD_CPP_API
#endif

namespace inkread {

// A rectangle of image pixels: the top left corner and the size.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Word {
    std::string text;     // UTF-8
    Box box;
    int confidence = 0;   // 0 to 100: the lowest weight of its characters' best readings
};

struct Line {
    std::string text;     // UTF-8, as the page's text prints it (without indentation)
    Box box;
    std::vector<Word> words;
};

struct Barcode {
    std::string data;       // the decoded text
    std::string symbology;  // "Code128", "EAN13", "UPCA", "EAN8" or "Code39"
    Box box;
};

enum class BlockKind { text, picture, barcode };

// A paragraph of a text block: the block's lines first_line .. end_line - 1
// and the box around them.
struct Paragraph {
    Box box;
    int first_line = 0, end_line = 0;
};

// A block of the page. A text block has its lines, in reading order, and
// paragraphs that cover them one after the other; a bar-code block the codes
// read in it; a picture block only its box.
struct Block {
    BlockKind kind = BlockKind::text;
    Box box;
    std::vector<Line> lines;
    std::vector<Paragraph> paragraphs;
    std::vector<Barcode> barcodes;
};

// Every box lies on the image as given, also when its text stood turned.
struct Page {
    std::string text;  // in the options' encoding (UTF-8 unless asked otherwise), as the inkread tool prints it
    int width = 0, height = 0;
    std::vector<Line> lines;
    std::vector<Word> words;  // the words of all lines, in reading order
    std::vector<Barcode> barcodes;
    // The blocks in reading order. Reading the layout (Options::layout
    // automatic) gives the text's columns, side boxes and captions, the
    // pictures and the bar codes; otherwise the page's lines form one text
    // block. Every line lies in exactly one text block; a page without lines
    // may have no block.
    std::vector<Block> blocks;
    // How far the text stood turned on the image, in degrees counter-clockwise:
    // 0, 90 (lines running up the image), 180 or 270. The engine reads the
    // page upright; its boxes here lie on the image as given.
    int orientation = 0;
};

// The encodings of Page::text (the tool's -f). Lines, words and bar codes are UTF-8 always.
enum class Encoding { latin1, tex, html, xml, sgml, utf8, ascii };

// How the page's text is put in order.
enum class Layout {
    automatic,  // the layout read: turned pages set upright, pictures set apart, the text cut into blocks
    plain,      // the engine's one-column order: every text line across the whole page, top to bottom
    blocks,     // the older block cut (mode bit 4)
};

// The engine's options.
struct Options {
    int threshold = 0;        // grey threshold of ink; 0 computes it from the page
    bool digits_only = false;
    std::string characters;   // admit only these characters (ranges such as a-z); empty admits all
    int mode = 0;             // the engine's mode bits (see the tool's -m); layout adds its own
    std::string database;     // the character database's folder, for mode bit 2 (ends in '/'); empty: ./db/
    Encoding encoding = Encoding::utf8;  // of Page::text
    int space_width = 0;      // width of a word space in pixels; 0 takes the page's estimate
    int dust_size = -1;       // components up to this many pixels are dust; below 0 estimated from the page
    // automatic adds mode bit 512 unless mode has bit 4 (which asks for the
    // older block cut), blocks adds bit 4, plain adds neither.
    Layout layout = Layout::automatic;
};

// Pixels held by the caller: 8-bit grey (1 byte a pixel) or RGB (3 bytes a
// pixel), rows of `stride` bytes from the top.
struct Image {
    const std::uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;  // bytes from one row to the next; 0 means packed rows
    int channels = 1;

    static Image grey(const std::uint8_t* pixels, int width, int height, int stride = 0) {
        return Image{pixels, width, height, stride, 1};
    }
    static Image rgb(const std::uint8_t* pixels, int width, int height, int stride = 0) {
        return Image{pixels, width, height, stride, 3};
    }
};

class INKREAD_CPP_API Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a page held in memory.
INKREAD_CPP_API Page read(const Image& image, const Options& options = {});
// Reads every page of an image file (any format the DevIL library reads).
INKREAD_CPP_API std::vector<Page> read_file(const std::string& path, const Options& options = {});
// Reads every page of an image file held in memory (the file's bytes).
INKREAD_CPP_API std::vector<Page> read_bytes(const void* bytes, std::size_t size, const Options& options = {});
// The rectangle x, y, width, height of the file's first page.
INKREAD_CPP_API Page read_file_part(const std::string& path, const Box& part, const Options& options = {});

// The former name of read_bytes, kept for one release.
[[deprecated("use inkread::read_bytes")]] inline std::vector<Page> read_encoded(const void* bytes, std::size_t size,
                                                                                const Options& options = {}) {
    return read_bytes(bytes, size, options);
}

// UTF-8 text (such as a bar code's data) in an encoding, as Page::text writes
// its characters; a byte that starts no UTF-8 character counts as ISO 8859-1.
INKREAD_CPP_API std::string encode(std::string_view utf8, Encoding encoding);

}  // namespace inkread

#endif  // INKREAD_HPP
