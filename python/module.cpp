// The Python binding of the C++ interface: inkread._inkread, wrapped by the
// package inkread. The engine runs with the GIL released, so Python threads
// read pages in parallel.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "inkread.hpp"

namespace py = pybind11;

namespace {

// The layout keyword: "auto", "plain" or "blocks"; any other raises ValueError.
inkread::Layout layout_named(const std::string& name) {
    if (name == "auto") return inkread::Layout::automatic;
    if (name == "plain") return inkread::Layout::plain;
    if (name == "blocks") return inkread::Layout::blocks;
    throw py::value_error("layout is \"auto\", \"plain\" or \"blocks\", not \"" + name + "\"");
}

inkread::Options options_of(int threshold, bool digits_only, const std::string& characters, int mode,
                            const std::string& database, const std::string& layout) {
    inkread::Options o;
    o.threshold = threshold;
    o.digits_only = digits_only;
    o.characters = characters;
    o.mode = mode;
    o.database = database;
    o.layout = layout_named(layout);
    return o;
}

// A block's kind as Python sees it.
const char* kind_name(inkread::BlockKind kind) {
    switch (kind) {
        case inkread::BlockKind::text: return "text";
        case inkread::BlockKind::picture: return "picture";
        case inkread::BlockKind::barcode: return "barcode";
    }
    return "text";
}

inkread::BlockKind kind_named(const std::string& name) {
    if (name == "picture") return inkread::BlockKind::picture;
    if (name == "barcode") return inkread::BlockKind::barcode;
    return inkread::BlockKind::text;
}

// A numpy array of uint8: H x W grey or H x W x 3 RGB, any strides along rows.
inkread::Page read_array(const py::array& array, const inkread::Options& options) {
    if (array.dtype().kind() != 'u' || array.itemsize() != 1) throw inkread::Error("an image array must be of uint8");
    if (!(array.ndim() == 2 || (array.ndim() == 3 && array.shape(2) == 3)))
        throw inkread::Error("an image array is H x W (grey) or H x W x 3 (RGB)");
    // Pixels and channels must lie next to each other; rows may be further apart.
    py::array_t<uint8_t, py::array::forcecast> a = array;
    const bool packed_row = array.ndim() == 2 ? array.strides(1) == 1 : (array.strides(1) == 3 && array.strides(2) == 1);
    if (!packed_row || array.strides(0) <= 0)
        a = py::array_t<uint8_t, py::array::c_style | py::array::forcecast>::ensure(array);
    const int height = static_cast<int>(a.shape(0)), width = static_cast<int>(a.shape(1));
    const inkread::Image image{a.data(), width, height, static_cast<int>(a.strides(0)),
                               array.ndim() == 2 ? 1 : 3};
    py::gil_scoped_release release;
    return inkread::read(image, options);
}

template <typename T>
py::tuple box_tuple(const T& item) {
    return py::make_tuple(item.box.x, item.box.y, item.box.width, item.box.height);
}

inkread::Box box_of(const py::handle& tuple) {
    const auto b = tuple.cast<std::tuple<int, int, int, int>>();
    return {std::get<0>(b), std::get<1>(b), std::get<2>(b), std::get<3>(b)};
}

}  // namespace

PYBIND11_MODULE(_inkread, m) {
    m.doc() = "The engine of the inkread package: see the package inkread.";
    py::register_exception<inkread::Error>(m, "Error", PyExc_RuntimeError);

    py::class_<inkread::Word>(m, "Word", "A word: its text, its box (x, y, width, height) and a confidence 0-100.")
        .def_readonly("text", &inkread::Word::text)
        .def_property_readonly("box", &box_tuple<inkread::Word>)
        .def_readonly("confidence", &inkread::Word::confidence)
        .def("__repr__", [](const inkread::Word& w) { return "Word(" + py::repr(py::str(w.text)).cast<std::string>() + ")"; })
        .def(py::pickle([](const inkread::Word& w) { return py::make_tuple(w.text, box_tuple(w), w.confidence); },
                        [](const py::tuple& t) {
                            const auto b = t[1].cast<std::tuple<int, int, int, int>>();
                            return inkread::Word{t[0].cast<std::string>(),
                                                 {std::get<0>(b), std::get<1>(b), std::get<2>(b), std::get<3>(b)},
                                                 t[2].cast<int>()};
                        }));

    py::class_<inkread::Line>(m, "Line", "A text line: its text, its box and its words.")
        .def_readonly("text", &inkread::Line::text)
        .def_property_readonly("box", &box_tuple<inkread::Line>)
        .def_readonly("words", &inkread::Line::words)
        .def("__repr__", [](const inkread::Line& l) { return "Line(" + py::repr(py::str(l.text)).cast<std::string>() + ")"; })
        .def(py::pickle([](const inkread::Line& l) { return py::make_tuple(l.text, box_tuple(l), l.words); },
                        [](const py::tuple& t) {
                            const auto b = t[1].cast<std::tuple<int, int, int, int>>();
                            return inkread::Line{t[0].cast<std::string>(),
                                                 {std::get<0>(b), std::get<1>(b), std::get<2>(b), std::get<3>(b)},
                                                 t[2].cast<std::vector<inkread::Word>>()};
                        }));

    py::class_<inkread::Barcode>(m, "Barcode", "A bar code: its data, its symbology name and its box.")
        .def_readonly("data", &inkread::Barcode::data)
        .def_readonly("symbology", &inkread::Barcode::symbology)
        .def_property_readonly("box", &box_tuple<inkread::Barcode>)
        .def("__repr__", [](const inkread::Barcode& b) {
            return "Barcode(" + b.symbology + ", " + py::repr(py::str(b.data)).cast<std::string>() + ")";
        })
        .def(py::pickle([](const inkread::Barcode& b) { return py::make_tuple(b.data, b.symbology, box_tuple(b)); },
                        [](const py::tuple& t) {
                            const auto b = t[2].cast<std::tuple<int, int, int, int>>();
                            return inkread::Barcode{t[0].cast<std::string>(), t[1].cast<std::string>(),
                                                    {std::get<0>(b), std::get<1>(b), std::get<2>(b), std::get<3>(b)}};
                        }));

    py::class_<inkread::Paragraph>(m, "Paragraph",
                                   "A paragraph of a text block: its box and its lines, "
                                   "block.lines[first_line:end_line].")
        .def_property_readonly("box", &box_tuple<inkread::Paragraph>)
        .def_readonly("first_line", &inkread::Paragraph::first_line)
        .def_readonly("end_line", &inkread::Paragraph::end_line)
        .def("__repr__", [](const inkread::Paragraph& p) {
            return "Paragraph(lines " + std::to_string(p.first_line) + ":" + std::to_string(p.end_line) + ")";
        })
        .def(py::pickle([](const inkread::Paragraph& p) {
                            return py::make_tuple(box_tuple(p), p.first_line, p.end_line);
                        },
                        [](const py::tuple& t) {
                            return inkread::Paragraph{box_of(t[0]), t[1].cast<int>(), t[2].cast<int>()};
                        }));

    py::class_<inkread::Block>(m, "Block",
                               "A block of the page: its kind (\"text\", \"picture\" or \"barcode\"), its box, "
                               "and a text block's lines and paragraphs or a bar-code block's codes.")
        .def_property_readonly("kind", [](const inkread::Block& b) { return kind_name(b.kind); })
        .def_property_readonly("box", &box_tuple<inkread::Block>)
        .def_readonly("lines", &inkread::Block::lines)
        .def_readonly("paragraphs", &inkread::Block::paragraphs)
        .def_readonly("barcodes", &inkread::Block::barcodes)
        .def("__repr__", [](const inkread::Block& b) {
            return std::string("Block(") + kind_name(b.kind) + ", " + std::to_string(b.lines.size()) + " lines)";
        })
        .def(py::pickle(
            [](const inkread::Block& b) {
                return py::make_tuple(kind_name(b.kind), box_tuple(b), b.lines, b.paragraphs, b.barcodes);
            },
            [](const py::tuple& t) {
                return inkread::Block{kind_named(t[0].cast<std::string>()), box_of(t[1]),
                                      t[2].cast<std::vector<inkread::Line>>(),
                                      t[3].cast<std::vector<inkread::Paragraph>>(),
                                      t[4].cast<std::vector<inkread::Barcode>>()};
            }));

    py::class_<inkread::Page>(m, "Page",
                              "A page: its text, size, lines, words, bar codes, blocks and its text's orientation.")
        .def_readonly("text", &inkread::Page::text)
        .def_readonly("width", &inkread::Page::width)
        .def_readonly("height", &inkread::Page::height)
        .def_readonly("lines", &inkread::Page::lines)
        .def_readonly("words", &inkread::Page::words)
        .def_readonly("barcodes", &inkread::Page::barcodes)
        .def_readonly("blocks", &inkread::Page::blocks)
        .def_readonly("orientation", &inkread::Page::orientation)
        .def("__repr__", [](const inkread::Page& p) {
            return "Page(" + std::to_string(p.width) + "x" + std::to_string(p.height) + ", " +
                   std::to_string(p.words.size()) + " words, " + std::to_string(p.barcodes.size()) + " bar codes)";
        })
        .def(py::pickle(
            [](const inkread::Page& p) {
                return py::make_tuple(p.text, p.width, p.height, p.lines, p.words, p.barcodes, p.blocks,
                                      p.orientation);
            },
            [](const py::tuple& t) {
                inkread::Page p;
                p.text = t[0].cast<std::string>();
                p.width = t[1].cast<int>();
                p.height = t[2].cast<int>();
                p.lines = t[3].cast<std::vector<inkread::Line>>();
                p.words = t[4].cast<std::vector<inkread::Word>>();
                p.barcodes = t[5].cast<std::vector<inkread::Barcode>>();
                p.blocks = t[6].cast<std::vector<inkread::Block>>();
                p.orientation = t[7].cast<int>();
                return p;
            }));

    const auto read_file = [](const std::string& path, int threshold, bool digits_only, const std::string& characters,
                              int mode, const std::string& database, const std::string& layout) {
        const inkread::Options o = options_of(threshold, digits_only, characters, mode, database, layout);
        py::gil_scoped_release release;
        return inkread::read_file(path, o);
    };
    m.def("read_file", read_file, py::arg("path"), py::arg("threshold") = 0, py::arg("digits_only") = false,
          py::arg("characters") = "", py::arg("mode") = 0, py::arg("database") = "", py::arg("layout") = "auto",
          "Every page of an image file.");
    // The former name, kept for one release.
    m.def("read_path", read_file, py::arg("path"), py::arg("threshold") = 0, py::arg("digits_only") = false,
          py::arg("characters") = "", py::arg("mode") = 0, py::arg("database") = "", py::arg("layout") = "auto",
          "The former name of read_file.");
    m.def(
        "read_bytes",
        [](const py::bytes& data, int threshold, bool digits_only, const std::string& characters, int mode,
           const std::string& database, const std::string& layout) {
            const inkread::Options o = options_of(threshold, digits_only, characters, mode, database, layout);
            const std::string_view bytes = data;
            py::gil_scoped_release release;
            return inkread::read_bytes(bytes.data(), bytes.size(), o);
        },
        py::arg("data"), py::arg("threshold") = 0, py::arg("digits_only") = false, py::arg("characters") = "",
        py::arg("mode") = 0, py::arg("database") = "", py::arg("layout") = "auto",
        "Every page of an image file held in bytes.");
    m.def(
        "read_file_part",
        [](const std::string& path, const std::tuple<int, int, int, int>& box, int threshold, bool digits_only,
           const std::string& characters, int mode, const std::string& database, const std::string& layout) {
            const inkread::Options o = options_of(threshold, digits_only, characters, mode, database, layout);
            const inkread::Box part{std::get<0>(box), std::get<1>(box), std::get<2>(box), std::get<3>(box)};
            py::gil_scoped_release release;
            return inkread::read_file_part(path, part, o);
        },
        py::arg("path"), py::arg("box"), py::arg("threshold") = 0, py::arg("digits_only") = false,
        py::arg("characters") = "", py::arg("mode") = 0, py::arg("database") = "", py::arg("layout") = "auto",
        "The rectangle (x, y, width, height) of the first page of an image file.");
    m.def(
        "read_array",
        [](const py::array& array, int threshold, bool digits_only, const std::string& characters, int mode,
           const std::string& database, const std::string& layout) {
            return read_array(array, options_of(threshold, digits_only, characters, mode, database, layout));
        },
        py::arg("array"), py::arg("threshold") = 0, py::arg("digits_only") = false, py::arg("characters") = "",
        py::arg("mode") = 0, py::arg("database") = "", py::arg("layout") = "auto",
        "A page of pixels: H x W grey or H x W x 3 RGB uint8.");
}
