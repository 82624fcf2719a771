#!/usr/bin/env python3
"""Writes the benchmark corpus: font definition files of the largest kind the format allows, and
a font list naming them all.

Every font is 127 pixels wide and 100 rows high, so a glyph record takes 2 + 100 * 16 = 1602
bytes. A block of N codes and G glyphs takes 4 + 2N + 1602G bytes; with every code drawn
(N = G) at most 40 glyphs fit under 65,536, giving blocks of 64,164 bytes from about 0.5 MB of
definition text. Fonts differ in their pixels and in their first code; the same seed always
gives the same bytes.

    gen_corpus.py OUT_DIR [--seed S] [--fonts N]

writes OUT_DIR/fonts/fontNNN.txt and OUT_DIR/fonts.lst (indexes 1..N, at most 128).
"""

import argparse
import os
import random
import sys

WIDTH = 127
HEIGHT = 100
GLYPHS = 40
BYTES_PER_ROW = (WIDTH - 1) // 8 + 1
RECORD_SIZE = 2 + HEIGHT * BYTES_PER_ROW
BLOCK_SIZE = 4 + 2 * GLYPHS + GLYPHS * RECORD_SIZE
MAX_FONTS = 128

assert BLOCK_SIZE <= 65536 and BLOCK_SIZE + 2 + RECORD_SIZE > 65536

# Bit k of a row's number is pixel k, so the text is the binary digits reversed.
_TO_PIXELS = str.maketrans("01", ".#")


def font_rng(seed, number):
    return random.Random(seed * 1_000_003 + number)


def first_code(number):
    # Spread the ranges over the codes a 40-glyph font can start at (0..216).
    return (number * 37) % (256 - GLYPHS + 1)


def font_rows(seed, number):
    """The rows of font `number` (1-based): GLYPHS lists of HEIGHT integers, bit k = pixel k."""
    rng = font_rng(seed, number)
    # A mix of dense noise and sparse strokes, so the rows are not all alike.
    glyphs = []
    for _ in range(GLYPHS):
        rows = []
        for _ in range(HEIGHT):
            bits = rng.getrandbits(WIDTH)
            if rng.random() < 0.5:
                bits &= rng.getrandbits(WIDTH)
            rows.append(bits)
        glyphs.append(rows)
    return glyphs


def font_text(seed, number):
    first = first_code(number)
    lines = [
        f"; Benchmark font {number}, seed {seed}",
        f"; First char: {first}",
        f"; Last char: {first + GLYPHS - 1}",
        "; Type: monospaced",
        f"; Width: {WIDTH}",
        f"; Height: {HEIGHT}",
    ]
    for g, rows in enumerate(font_rows(seed, number)):
        lines.append("")
        lines.append(str(first + g))
        for bits in rows:
            lines.append(format(bits, f"0{WIDTH}b")[::-1].translate(_TO_PIXELS))
    return ("\n".join(lines) + "\n").encode("ascii")


def expected_block(seed, number):
    """The font block the format gives for font `number`, built from the pixels directly."""
    first = first_code(number)
    block = bytearray([HEIGHT, first, first + GLYPHS - 1, WIDTH])
    start = 4 + 2 * GLYPHS
    for g in range(GLYPHS):
        block += (start + g * RECORD_SIZE).to_bytes(2, "little")
    for rows in font_rows(seed, number):
        block += bytes([WIDTH, BYTES_PER_ROW])
        for bits in rows:
            block += bits.to_bytes(BYTES_PER_ROW, "little")
    assert len(block) == BLOCK_SIZE
    return bytes(block)


def font_name(number):
    return f"font{number:03d}.txt"


def write_corpus(out_dir, seed, count):
    """Writes the fonts and the list; returns (list path, definition paths)."""
    if not 1 <= count <= MAX_FONTS:
        raise ValueError(f"font count must be 1..{MAX_FONTS}")
    font_dir = os.path.join(out_dir, "fonts")
    os.makedirs(font_dir, exist_ok=True)
    paths = []
    for number in range(1, count + 1):
        path = os.path.join(font_dir, font_name(number))
        with open(path, "wb") as f:
            f.write(font_text(seed, number))
        paths.append(path)
    list_path = write_list(out_dir, "fonts.lst", font_dir, range(1, count + 1))
    return list_path, paths


def write_list(out_dir, name, font_dir, numbers):
    list_path = os.path.join(out_dir, name)
    with open(list_path, "w", newline="\n") as f:
        f.write("; benchmark corpus\n")
        f.write(f"FONTS: {os.path.abspath(font_dir)}\n")
        for number in numbers:
            f.write(f"{number} {font_name(number)}\n")
    return list_path


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out_dir")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--fonts", type=int, default=MAX_FONTS)
    args = parser.parse_args(argv)
    list_path, paths = write_corpus(args.out_dir, args.seed, args.fonts)
    total = sum(os.path.getsize(p) for p in paths)
    print(f"{len(paths)} fonts, {total} bytes of definition text, list {list_path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
