"""Generated fonts round trip: a few hundred random valid font definition files are compiled by a
few runs of the program, and every package is decoded here, independently of the program's code,
back to the pixels that were drawn."""

import random
import unittest

from glyphpak_run import GlyphpakTestCase
from messages import processing, skipping, summary

SEED = 20240611
RUNS = (100, 128, 77)  # entries per run
BLOCK_BUDGET = 12000  # keeps each generated block (and the test) small

LABELS = {
    "first": ("First char", "First character code", "Start (0:255)"),
    "last": ("Last char", "Last character", "End (first:255)"),
    "kind": ("Type", "Kind", "Spacing"),
    "width": ("Max width", "Width (pixels, 1:127)", "Widest glyph"),
    "height": ("Height", "Rows", "Height (1:100)"),
}


def bytes_per_row(width):
    return (width + 7) // 8


class Font:
    """One generated font: its header values, its drawn glyphs and its definition file text."""

    def __init__(self, rng, path):
        self.path = path
        self.proportional = rng.random() < 0.5
        self.max_width = rng.choice((rng.randint(1, 8), rng.randint(1, 24), rng.randint(1, 127)))
        self.height = rng.choice((rng.randint(1, 8), rng.randint(1, 24), rng.randint(1, 100)))
        self.first = rng.randint(0, 255)
        self.last = self.first + rng.randint(0, min(255 - self.first, rng.choice((3, 30, 255))))
        density = rng.choice((0.2, 0.5, 0.8, 1.0))
        codes = [c for c in range(self.first, self.last) if rng.random() < density]
        codes.append(self.last)  # the last code is always drawn

        self.glyphs = {}  # code -> rows of 0/1 pixels
        size = 4 + 2 * (self.last - self.first + 1)
        for code in reversed(codes):  # keep the last code when the budget runs out
            if self.proportional or rng.random() < 0.15:
                width = rng.randint(1, self.max_width)
            else:
                width = self.max_width
            record = 2 + self.height * bytes_per_row(width)
            if self.glyphs and size + record > BLOCK_BUDGET:
                continue
            ink = rng.random()
            self.glyphs[code] = [
                [1 if rng.random() < ink else 0 for _ in range(width)] for _ in range(self.height)
            ]
            size += record
        self.size = size
        self.text, self.skips = self._definition(rng)

    def _definition(self, rng):
        """The definition file's text and the skip warnings it gives: (line, first, last)."""
        end = rng.choice(("\n", "\r\n"))
        lines = ["; free comment %d" % i for i in range(rng.randint(0, 3))]
        kind = "proportional" if self.proportional else "monospaced"
        for key, value in (
            ("first", self.first),
            ("last", self.last),
            ("kind", kind),
            ("width", self.max_width),
            ("height", self.height),
        ):
            lines.append(";%s%s:%s%s" % (rng.choice(("", " ")), rng.choice(LABELS[key]),
                                         rng.choice(("", " ", "\t")), value))
        skips = []
        next_code = self.first
        for code in sorted(self.glyphs):
            lines += [""] * rng.choice((0, 0, 1, 2))
            index = str(code)
            if rng.random() < 0.2:
                index = rng.choice((" ", "\t", "  ")) + index
            if rng.random() < 0.2:
                index += rng.choice((" trailing words", " ", "\t#"))
            lines.append(index)
            if code > next_code:
                skips.append((len(lines), next_code, code - 1))
            next_code = code + 1
            for row in self.glyphs[code]:
                lines.append("".join("#" if p else "." for p in row))
        lines += [""] * rng.choice((0, 1))
        return end.join(lines) + end, skips


def decode_package(test, data):
    """Checks the package frame; returns the 128 slots."""
    test.assertEqual(data[:2], b"\x1b\x45")
    payload = int.from_bytes(data[2:6], "little")
    test.assertEqual(payload, len(data) - 6)
    slots = [int.from_bytes(data[6 + 4 * i : 10 + 4 * i], "little") for i in range(128)]
    for offset in slots:
        if offset:
            test.assertEqual(offset % 2, 0)
            test.assertGreaterEqual(offset, 512)
            test.assertLess(offset, payload)
    return slots


def decode_block(test, data, start):
    """Decodes the font block at file offset start; returns (header, glyphs, size)."""
    height, first, last, width_byte = data[start : start + 4]
    count = last - first + 1
    table = [
        int.from_bytes(data[start + 4 + 2 * i : start + 6 + 2 * i], "little") for i in range(count)
    ]
    glyphs = {}
    expected_at = 4 + 2 * count  # records lie back to back in code order
    for i, offset in enumerate(table):
        if offset == 0:
            continue
        test.assertEqual(offset, expected_at)
        at = start + offset
        width, row_bytes = data[at], data[at + 1]
        test.assertEqual(row_bytes, bytes_per_row(width))
        test.assertLessEqual(width, width_byte & 0x7F)
        at += 2
        rows = []
        for _ in range(height):
            row = int.from_bytes(data[at : at + row_bytes], "little")
            test.assertEqual(row >> width, 0, "bits past the glyph's width are clear")
            rows.append([(row >> k) & 1 for k in range(width)])
            at += row_bytes
        glyphs[first + i] = rows
        expected_at = at - start
    header = (height, first, last, width_byte & 0x7F, width_byte >> 7)
    return header, glyphs, expected_at


class GeneratedFonts(GlyphpakTestCase):
    def test_packages_decode_to_the_drawn_pixels(self):
        rng = random.Random(SEED)
        number = 0
        for run_index, entries in enumerate(RUNS):
            fonts = {}
            list_lines = ["; generated run %d" % run_index, "FONTS: gen"]
            for index in rng.sample(range(1, 129), entries):
                number += 1
                name = "f%03d.txt" % number
                font = Font(rng, "gen\\" + name)
                self.write("gen/" + name, font.text)
                fonts[index] = font
                list_lines.append("%d %s" % (index, name))
            self.write("run.lst", "\n".join(list_lines) + "\n")
            with self.subTest(run=run_index):
                self.check_run(self.run_program("run.lst", "run.pak"), fonts)

    def check_run(self, run, fonts):
        expected_messages = []
        offsets = {}
        total = 512
        for index, font in fonts.items():
            expected_messages.append(processing(font.path, index))
            for line, first, last in font.skips:
                expected_messages.append(skipping(font.path, line, first, last))
            offsets[index] = total
            total += font.size + font.size % 2
        expected_messages.append(summary(len(fonts), total))
        self.assertMessages(run, expected_messages)
        self.assertEqual(run.status, 0)

        data = run.read("run.pak")
        self.assertEqual(len(data), 6 + total)
        slots = decode_package(self, data)
        for slot, offset in enumerate(slots):
            index = slot + 1
            self.assertEqual(offset, offsets.get(index, 0), "slot of index %d" % index)
            if index not in fonts:
                continue
            font = fonts[index]
            header, glyphs, size = decode_block(self, data, 6 + offset)
            self.assertEqual(
                header,
                (font.height, font.first, font.last, font.max_width, int(font.proportional)),
                font.path,
            )
            self.assertEqual(size, font.size, font.path)
            self.assertEqual(glyphs, font.glyphs, font.path)
            if size % 2:
                self.assertEqual(data[6 + offset + size], 0, "fill byte after " + font.path)


if __name__ == "__main__":
    unittest.main()
