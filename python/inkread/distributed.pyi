import os
from typing import Any, Iterable, Union

from . import Page

def read_files(
    paths: Iterable[Union[str, os.PathLike[str]]], client: Any, all_pages: bool = ..., **options: Any
) -> Union[list[Page], list[list[Page]]]: ...
