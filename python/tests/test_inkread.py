"""The Python package on pages rendered here with PIL and the Debian fonts."""
import io
import os
import pickle
import shutil
import subprocess
import tempfile
import threading
import unittest

import numpy
from PIL import Image, ImageDraw, ImageFont

import inkread

FONTS = os.environ.get("INKREAD_TEST_FONTS", "/usr/share/fonts/truetype")
SANS = os.path.join(FONTS, "dejavu", "DejaVuSans.ttf")
LINES = ["The quick brown fox jumps over", "the lazy dog at 12:30 today."]


def render(lines=LINES, size=36, font=SANS):
    """A white grey page with the lines drawn in black."""
    face = ImageFont.truetype(font, size)
    height = int(size * 1.6)
    width = max(int(face.getlength(line)) for line in lines) + 2 * size
    page = Image.new("L", (width, height * len(lines) + size), 255)
    draw = ImageDraw.Draw(page)
    for i, line in enumerate(lines):
        draw.text((size, size // 2 + i * height), line, font=face, fill=0)
    return page


# Two columns of eight lines whose gutter makes the older block cut (mode bit
# 4) read them one after the other, while the plain order reads across both.
LEFT = ["Many small words", "stand in this", "left column of", "the page and",
        "make short lines", "that end before", "the wide gap", "in the middle"]
RIGHT = ["The right column", "holds more lines", "of plain words", "that a reader",
         "takes after the", "first column is", "done with all", "of its lines"]


def two_columns(size=20):
    face = ImageFont.truetype(SANS, size)
    left = render(LEFT, size)
    right = render(RIGHT, size)
    ink_end = size + max(face.getbbox(line)[2] for line in LEFT)
    ink_start = size + min(face.getbbox(line)[0] for line in RIGHT)
    x = ink_end + 11 * size // 5 - ink_start
    page = Image.new("L", (x + right.width, max(left.height, right.height)), 255)
    page.paste(left, (0, 0))
    page.paste(right, (x, 0))
    return page


class Sources(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.page = render()
        self.path = os.path.join(self.folder, "page.png")
        self.page.save(self.path)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_the_four_source_kinds_give_the_same_text(self):
        from_path = inkread.read(self.path)
        with open(self.path, "rb") as f:
            from_bytes = inkread.read(f.read())
        from_array = inkread.read(numpy.asarray(self.page))
        from_pil = inkread.read(self.page)
        from_pathlike = inkread.read(__import__("pathlib").Path(self.path))
        self.assertTrue(from_path.text.startswith("The quick"), from_path.text)
        for other in (from_bytes, from_array, from_pil, from_pathlike):
            self.assertEqual(other.text, from_path.text)

    def test_rgb_arrays_and_colour_pil_images_read_as_grey(self):
        rgb = self.page.convert("RGB")
        self.assertEqual(inkread.read(numpy.asarray(rgb)).text, inkread.read(self.page).text)
        self.assertEqual(inkread.read(rgb.convert("RGBA")).text, inkread.read(self.page).text)
        # A view with rows further apart than their width.
        wide = numpy.full((self.page.height, self.page.width + 40), 255, dtype=numpy.uint8)
        wide[:, : self.page.width] = numpy.asarray(self.page)
        self.assertEqual(inkread.read(wide[:, : self.page.width]).text, inkread.read(self.page).text)

    def test_words_and_boxes(self):
        page = inkread.read(self.page)
        self.assertEqual([w.text for w in page.words], page.text.split())
        self.assertEqual(sum(len(line.words) for line in page.lines), len(page.words))
        self.assertEqual(len(page.lines), 2)
        for word in page.words:
            x, y, w, h = word.box
            self.assertTrue(0 <= x and x + w <= page.width and 0 <= y and y + h <= page.height)
            self.assertTrue(0 <= word.confidence <= 100)
            # The box holds ink and its columns to the left of it in the row do not belong to it.
            ink = numpy.asarray(self.page)[y : y + h, x : x + w] < 128
            self.assertTrue(ink.any(), word.text)
        first, second = page.lines
        self.assertLess(first.box[1] + first.box[3], second.box[1] + second.box[3])

    def test_every_page_of_a_multi_page_file(self):
        path = os.path.join(self.folder, "pages.tif")
        first = ["one three seven 345", "a second line of words", "and a third one to end"]
        second = ["two four eight 678", "and its second line"]
        render(first).save(path, save_all=True, append_images=[render(second)])
        pages = inkread.read_file(path)
        self.assertEqual([p.text.split() for p in pages], [" ".join(first).split(), " ".join(second).split()])
        self.assertEqual(inkread.read(path).text, pages[0].text)
        with open(path, "rb") as f:
            self.assertEqual([p.text for p in inkread.read_bytes(f.read())], [p.text for p in pages])
        # The former name still reads every page, and says it is the former name.
        with self.assertWarns(DeprecationWarning):
            self.assertEqual([p.text for p in inkread.read_pages(path)], [p.text for p in pages])

    def test_a_part_of_a_file(self):
        whole = inkread.read(self.path)
        first = whole.lines[0]
        x, y, w, h = first.box
        part = inkread.read_file_part(self.path, (x - 4, y - 4, w + 8, h + 8))
        self.assertEqual(part.text.strip(), first.text)
        self.assertEqual((part.width, part.height), (w + 8, h + 8))

    def test_options(self):
        digits = inkread.read(render(["abc 345 def"]), digits_only=True)
        self.assertNotIn("a", digits.text)
        self.assertIn("345", digits.text)

    def test_errors_raise_with_the_tools_message(self):
        missing = os.path.join(self.folder, "missing.png")
        with self.assertRaises(inkread.Error) as raised:
            inkread.read(missing)
        self.assertTrue(str(raised.exception).startswith(missing + ": Failed to load image"), str(raised.exception))
        with self.assertRaises(inkread.Error):
            inkread.read(b"not an image")
        with self.assertRaises(inkread.Error):
            inkread.read(numpy.zeros((10, 10), dtype=numpy.float32))
        with self.assertRaises(TypeError):
            inkread.read(42)

    def test_threads_read_in_parallel_with_the_same_texts(self):
        pages = [render([f"page {n} of the set", "with some more words"]) for n in range(4)]
        serial = [inkread.read(p).text for p in pages]
        results = [None] * len(pages)

        def work(i):
            results[i] = inkread.read(pages[i]).text

        threads = [threading.Thread(target=work, args=(i,)) for i in range(len(pages))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(results, serial)


class Layout(unittest.TestCase):
    def test_the_layout_keyword_chooses_the_engines_order(self):
        page = two_columns()
        plain = inkread.read(page, layout="plain").text
        blocks = inkread.read(page, layout="blocks").text
        self.assertNotEqual(plain, blocks)
        # "auto" is mode bit 512, unless the mode asks for the older block cut.
        self.assertEqual(inkread.read(page, layout="plain", mode=512).text, inkread.read(page).text)
        self.assertEqual(inkread.read(page, mode=4).text, blocks)
        for bad in ("columns", "", "AUTO"):
            with self.assertRaises(ValueError):
                inkread.read(page, layout=bad)

    def test_blocks_paragraphs_and_orientation(self):
        page = inkread.read(render())
        self.assertEqual(page.orientation, 0)
        self.assertEqual([b.kind for b in page.blocks], ["text"])
        block = page.blocks[0]
        self.assertEqual([line.text for line in block.lines], [line.text for line in page.lines])
        self.assertEqual([(p.first_line, p.end_line) for p in block.paragraphs], [(0, 2)])
        self.assertEqual(block.paragraphs[0].box, block.box)
        # Pages reach Dask's workers and come back pickled.
        again = pickle.loads(pickle.dumps(page))
        self.assertEqual(again.orientation, page.orientation)
        self.assertEqual([(b.kind, b.box, len(b.lines)) for b in again.blocks], [("text", block.box, 2)])
        self.assertEqual([(p.box, p.first_line, p.end_line) for p in again.blocks[0].paragraphs],
                         [(p.box, p.first_line, p.end_line) for p in block.paragraphs])


@unittest.skipUnless(shutil.which("zint"), "zint draws the bar code")
class Barcodes(unittest.TestCase):
    def test_data_symbology_and_box(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "code.png")
            subprocess.run(["zint", "-b", "CODE128", "--notext", "--scale=1.5", "-o", path, "-d", "INK-77"], check=True)
            symbol = Image.open(path).convert("L")
            page = Image.new("L", (symbol.width + 60, symbol.height + 60), 255)
            page.paste(symbol, (30, 30))
            read = inkread.read(page)
        self.assertEqual([(b.data, b.symbology) for b in read.barcodes], [("INK-77", "Code128")])
        x, y, w, h = read.barcodes[0].box
        self.assertTrue(25 <= x <= 60 and w > symbol.width // 2, read.barcodes[0].box)
        self.assertIn("[INK-77]", read.text)


class Distributed(unittest.TestCase):
    def test_a_local_cluster_reads_a_folder_as_a_serial_loop_does(self):
        from dask.distributed import Client, LocalCluster

        import inkread.distributed

        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for n in range(4):
                path = os.path.join(folder, f"page{n}.png")
                render([f"page {n} of the folder", "read on two workers"]).save(path)
                paths.append(path)
            serial = [inkread.read(p).text for p in paths]
            with LocalCluster(
                n_workers=2,
                threads_per_worker=1,
                processes=True,
                dashboard_address=None,
                local_directory=os.path.join(folder, "workers"),
            ) as cluster:
                with Client(cluster) as client:
                    pages = inkread.distributed.read_files(paths, client)
                    all_pages = inkread.distributed.read_files(paths, client, all_pages=True)
        self.assertEqual([p.text for p in pages], serial)
        self.assertEqual([[p.text for p in file_pages] for file_pages in all_pages], [[t] for t in serial])


if __name__ == "__main__":
    unittest.main()
