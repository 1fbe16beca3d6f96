"""inkread: optical character recognition of printed text and 1-D bar codes.

    import inkread
    page = inkread.read("scan.png")
    print(page.text)
    for word in page.words:
        print(word.text, word.box, word.confidence)
    for code in page.barcodes:
        print(code.symbology, code.data, code.box)
    for block in page.blocks:                  # in reading order
        for paragraph in block.paragraphs:
            print(block.kind, [line.text for line in block.lines[paragraph.first_line : paragraph.end_line]])

The readers, named as in the C++ interface:
    read(source)                 one page: a numpy array of uint8 (H x W grey or
                                 H x W x 3 RGB) or a PIL image; also a path or the
                                 bytes of an image file, of which it reads the
                                 first page
    read_file(path)              every page of an image file
    read_bytes(data)             every page of an image file held in bytes
    read_file_part(path, box)    the rectangle box = (x, y, width, height) of the
                                 first page of an image file
read_pages(source), every page of a path or bytes (one page of pixels), is the
former name of read_file and read_bytes, kept for one release.

Any format the DevIL library reads is accepted: PNG, JPEG, TIFF, GIF, BMP,
PCX, PNM, ... The engine runs without the GIL, so threads read pages in
parallel. Failures raise inkread.Error with the message the inkread tool prints.

A Page has its text, width and height, lines, words and bar codes, its
blocks in reading order (kind "text", "picture" or "barcode", box, a text
block's lines and paragraphs, a bar-code block's codes) and the orientation
of its text: 0, 90, 180 or 270 degrees counter-clockwise. Every box is
(x, y, width, height) on the image as given.

Options (keywords of every reader):
    threshold   grey threshold of ink, 0 (default) computes it from the page
    digits_only read only digits
    characters  admit only these characters, ranges such as "a-z" allowed
    mode        the engine's mode bits (see the inkread tool's -m)
    database    the character database's folder, for mode bit 2
    layout      the order of the text: "auto" (default) reads the page's layout
                (turned pages set upright, pictures set apart, columns and side
                boxes one after the other), "plain" every text line across the
                whole page, "blocks" the older block cut (mode bit 4); another
                value raises ValueError
"""
import os as _os
import warnings as _warnings

from ._inkread import Barcode, Block, Error, Line, Page, Paragraph, Word
from . import _inkread

__all__ = [
    "read",
    "read_file",
    "read_bytes",
    "read_file_part",
    "Page",
    "Block",
    "Paragraph",
    "Line",
    "Word",
    "Barcode",
    "Error",
]


def _pages(source, options):
    if isinstance(source, (str, _os.PathLike)):
        return _inkread.read_file(_os.fspath(source), **options)
    if isinstance(source, (bytes, bytearray, memoryview)):
        return _inkread.read_bytes(bytes(source), **options)
    if hasattr(source, "__array_interface__") and not hasattr(source, "mode"):
        return [_inkread.read_array(source, **options)]
    if hasattr(source, "mode") and hasattr(source, "convert"):  # a PIL image
        import numpy

        image = source if source.mode in ("L", "RGB") else source.convert("RGB")
        return [_inkread.read_array(numpy.asarray(image), **options)]
    raise TypeError(
        "inkread reads a path, the bytes of an image file, a numpy array or a PIL image, not "
        + type(source).__name__
    )


def read(source, **options):
    """The page of an image in memory, or the first page of a file, as a Page (see the module's help)."""
    pages = _pages(source, options)
    if not pages:
        raise Error("no page in the image")
    return pages[0]


def read_file(path, **options):
    """Every page of an image file (the pages of a multi-page TIFF, the frames of a GIF)."""
    return list(_inkread.read_file(_os.fspath(path), **options))


def read_bytes(data, **options):
    """Every page of an image file held in bytes."""
    return list(_inkread.read_bytes(bytes(data), **options))


def read_file_part(path, box, **options):
    """The rectangle box = (x, y, width, height) of the first page of an image file."""
    return _inkread.read_file_part(_os.fspath(path), tuple(box), **options)


def read_pages(source, **options):
    """Every page of the source: the former name of read_file and read_bytes, kept for one release."""
    _warnings.warn("inkread.read_pages is now read_file (a path) or read_bytes (bytes)", DeprecationWarning, stacklevel=2)
    return list(_pages(source, options))
