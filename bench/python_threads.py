"""Pages per second of the Python package from one thread and from two.

    PYTHONPATH=build/python python3 bench/python_threads.py [PAGES]

Renders prose pages with PIL and reads them once one after another and once
from two threads (the engine runs without the GIL), and prints both wall times.
"""
import sys
import threading
import time

from PIL import Image, ImageDraw, ImageFont

import inkread

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"
TEXT = (
    "The old printing house stood at the end of Mill Street, where the river turns west. "
    "Every morning at seven the door was unlocked, the stove lit and the proofs read. "
)


def page(n):
    face = ImageFont.truetype(FONT, 32)
    image = Image.new("L", (1600, 1400), 255)
    draw = ImageDraw.Draw(image)
    words = (f"Page {n}. " + TEXT * 8).split()
    line, y = "", 40
    for word in words:
        if face.getlength(line + " " + word) > 1500:
            draw.text((50, y), line, font=face, fill=0)
            line, y = word, y + 50
        else:
            line = (line + " " + word).strip()
    draw.text((50, y), line, font=face, fill=0)
    return image


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 8
    pages = [page(n) for n in range(count)]
    inkread.read(pages[0])  # warm up
    start = time.perf_counter()
    serial = [inkread.read(p).text for p in pages]
    one = time.perf_counter() - start

    results = [None] * count

    def work(k):
        for i in range(k, count, 2):
            results[i] = inkread.read(pages[i]).text

    start = time.perf_counter()
    threads = [threading.Thread(target=work, args=(k,)) for k in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    two = time.perf_counter() - start
    assert results == serial
    print(f"{count} pages: one thread {one:.2f} s, two threads {two:.2f} s, ratio {two / one:.2f}")


if __name__ == "__main__":
    main()
