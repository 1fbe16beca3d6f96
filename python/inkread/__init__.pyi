import os
from typing import Any, Literal, Union

Box = tuple[int, int, int, int]  # x, y, width, height

class Error(RuntimeError): ...

class Word:
    @property
    def text(self) -> str: ...
    @property
    def box(self) -> Box: ...
    @property
    def confidence(self) -> int: ...

class Line:
    @property
    def text(self) -> str: ...
    @property
    def box(self) -> Box: ...
    @property
    def words(self) -> list[Word]: ...

class Barcode:
    @property
    def data(self) -> str: ...
    @property
    def symbology(self) -> str: ...
    @property
    def box(self) -> Box: ...

class Paragraph:
    @property
    def box(self) -> Box: ...
    @property
    def first_line(self) -> int: ...
    @property
    def end_line(self) -> int: ...

class Block:
    @property
    def kind(self) -> Literal["text", "picture", "barcode"]: ...
    @property
    def box(self) -> Box: ...
    @property
    def lines(self) -> list[Line]: ...
    @property
    def paragraphs(self) -> list[Paragraph]: ...
    @property
    def barcodes(self) -> list[Barcode]: ...

class Page:
    @property
    def text(self) -> str: ...
    @property
    def width(self) -> int: ...
    @property
    def height(self) -> int: ...
    @property
    def lines(self) -> list[Line]: ...
    @property
    def words(self) -> list[Word]: ...
    @property
    def barcodes(self) -> list[Barcode]: ...
    @property
    def blocks(self) -> list[Block]: ...
    @property
    def orientation(self) -> int: ...

Layout = Literal["auto", "plain", "blocks"]

Source = Union[str, os.PathLike[str], bytes, bytearray, memoryview, Any]

def read(
    source: Source,
    *,
    threshold: int = ...,
    digits_only: bool = ...,
    characters: str = ...,
    mode: int = ...,
    database: str = ...,
    layout: Layout = ...,
) -> Page: ...
def read_file(
    path: Union[str, os.PathLike[str]],
    *,
    threshold: int = ...,
    digits_only: bool = ...,
    characters: str = ...,
    mode: int = ...,
    database: str = ...,
    layout: Layout = ...,
) -> list[Page]: ...
def read_bytes(
    data: Union[bytes, bytearray, memoryview],
    *,
    threshold: int = ...,
    digits_only: bool = ...,
    characters: str = ...,
    mode: int = ...,
    database: str = ...,
    layout: Layout = ...,
) -> list[Page]: ...
def read_file_part(
    path: Union[str, os.PathLike[str]],
    box: Box,
    *,
    threshold: int = ...,
    digits_only: bool = ...,
    characters: str = ...,
    mode: int = ...,
    database: str = ...,
    layout: Layout = ...,
) -> Page: ...
def read_pages(
    source: Source,
    *,
    threshold: int = ...,
    digits_only: bool = ...,
    characters: str = ...,
    mode: int = ...,
    database: str = ...,
    layout: Layout = ...,
) -> list[Page]: ...
