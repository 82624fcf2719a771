"""Corpus test over real bitmap fonts nobody here drew: the Linux console fonts (PSF1 and PSF2,
usually gzip-compressed) in /usr/share/consolefonts, as Debian's console-setup-linux installs them.

Each font is read here by its own small PSF reader, turned into a font definition file for codes 0
to 255, compiled by the program in lists of at most 128 entries, and every package is decoded here
again, independently of the program's code, and compared pixel for pixel with the PSF bitmaps."""

import gzip
import os
import re
import sys
import unittest

import definition_files as definitions
from glyphpak_run import GlyphpakTestCase
from messages import processing, summary

CONSOLE_FONTS = "/usr/share/consolefonts"
FONT_SUFFIXES = (".psf", ".psf.gz", ".psfu", ".psfu.gz")
BATCH = 128  # font indexes 1 to 128
CODES = 256  # every definition covers codes 0 to 255

PSF1_MAGIC = b"\x36\x04"
PSF1_MODE_512 = 0x01
PSF2_MAGIC = b"\x72\xb5\x4a\x86"
PSF2_HEADER_SIZE = 32

MAX_WIDTH = 127
MAX_HEIGHT = 100
MAX_BLOCK = 65536

# One byte as pixels: PSF rows put the leftmost pixel in bit 7, package rows in bit 0.
MSB_FIRST = ["".join("#" if byte & (0x80 >> k) else "." for k in range(8)) for byte in range(256)]
LSB_FIRST = ["".join("#" if byte & (1 << k) else "." for k in range(8)) for byte in range(256)]


def bytes_per_row(width):
    return (width + 7) // 8


def block_size(width, height):
    return 4 + 2 * CODES + CODES * (2 + height * bytes_per_row(width))


class PsfFont:
    """The first 256 glyphs of one console font, each as its rows of '.' and '#'."""

    def __init__(self, name, width, height, glyphs):
        self.name = name
        self.width = width
        self.height = height
        self.glyphs = glyphs  # code -> list of row strings


def read_psf(path):
    """Returns (PsfFont, None) or (None, reason it cannot be used)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\x1f\x8b":
        try:
            data = gzip.decompress(data)
        except (OSError, EOFError) as error:
            return None, "not gzip data (%s)" % error
    if data[:2] == PSF1_MAGIC:
        if len(data) < 4:
            return None, "truncated header"
        mode, charsize = data[2], data[3]
        count = 512 if mode & PSF1_MODE_512 else 256
        start, width, height = 4, 8, charsize
    elif data[:4] == PSF2_MAGIC:
        if len(data) < PSF2_HEADER_SIZE:
            return None, "truncated header"
        fields = [int.from_bytes(data[4 * i : 4 * i + 4], "little") for i in range(1, 8)]
        _version, start, _flags, count, charsize, height, width = fields
        if charsize != height * bytes_per_row(width):
            return None, "glyph size does not match width and height"
    else:
        return None, "not a PSF font"
    if count < CODES:
        return None, "fewer than 256 glyphs"
    if width < 1 or height < 1:
        return None, "empty glyphs"
    if width > MAX_WIDTH:
        return None, "width > 127"
    if height > MAX_HEIGHT:
        return None, "height > 100"
    if block_size(width, height) > MAX_BLOCK:
        return None, "block > 65,536 bytes"
    if len(data) < start + CODES * charsize:
        return None, "truncated glyph data"

    # All 256 glyphs turned into pixels at once, then cut into rows: stride 8 pixels per byte.
    pixels = "".join(map(MSB_FIRST.__getitem__, data[start : start + CODES * charsize]))
    stride = 8 * bytes_per_row(width)
    glyphs = {}
    for code in range(CODES):
        at = 8 * code * charsize
        glyphs[code] = [pixels[at + r * stride : at + r * stride + width] for r in range(height)]
    return PsfFont(os.path.basename(path), width, height, glyphs), None


def definition_text(font):
    return definitions.definition_text(0, CODES - 1, False, font.width, font.height,
                                       {code: font.glyphs[code] for code in range(CODES)})


def definition_name(number, font_file):
    stem = font_file
    for suffix in sorted(FONT_SUFFIXES, key=len, reverse=True):
        if stem.endswith(suffix):
            stem = stem[: -len(suffix)]
            break
    return "%03d-%s.txt" % (number, re.sub(r"[^A-Za-z0-9._-]", "_", stem))


def load_corpus():
    """Returns (fonts, {reason: [file names]}) for every PSF file of the console font folder."""
    try:
        names = sorted(n for n in os.listdir(CONSOLE_FONTS) if n.endswith(FONT_SUFFIXES))
    except OSError:
        names = []
    fonts, skipped = [], {}
    for name in names:
        font, reason = read_psf(os.path.join(CONSOLE_FONTS, name))
        if font is None:
            skipped.setdefault(reason, []).append(name)
        else:
            fonts.append(font)
    return names, fonts, skipped


class ConsoleFonts(GlyphpakTestCase):
    @classmethod
    def setUpClass(cls):
        cls.names, cls.fonts, cls.skipped = load_corpus()
        if not cls.names:
            raise unittest.SkipTest(
                "no .psf/.psf.gz files in %s (install console-setup-linux)" % CONSOLE_FONTS
            )
        skipped = sum(len(v) for v in cls.skipped.values())
        reasons = ", ".join("%s: %d" % (r, len(v)) for r, v in sorted(cls.skipped.items()))
        sys.stderr.write(
            "console fonts: %d files, %d used, %d skipped%s\n"
            % (len(cls.names), len(cls.fonts), skipped, " (" + reasons + ")" if reasons else "")
        )

    def test_enough_of_the_corpus_is_used(self):
        # Console fonts are small; losing most of them would mean the reader here is wrong.
        self.assertGreaterEqual(len(self.fonts), min(20, len(self.names)), self.skipped)
        self.assertGreaterEqual(2 * len(self.fonts), len(self.names), self.skipped)

    def test_packages_decode_to_the_psf_bitmaps(self):
        for number in range(0, len(self.fonts), BATCH):
            batch = self.fonts[number : number + BATCH]
            with self.subTest(batch=number // BATCH):
                self.check_batch(number, batch)

    def check_batch(self, number, batch):
        entries = {}  # index -> (font, path as the messages show it)
        list_lines = ["; console fonts %d to %d" % (number + 1, number + len(batch))]
        list_lines.append("FONTS: fonts")
        for index, font in enumerate(batch, start=1):
            name = definition_name(number + index, font.name)
            self.write("fonts/" + name, definition_text(font))
            list_lines.append("%d %s" % (index, name))
            entries[index] = (font, "fonts\\" + name)
        self.write("console.lst", "\n".join(list_lines) + "\n")
        run = self.run_program("console.lst", "console.pak")

        expected_messages = []
        offsets = {}
        total = 512
        for index, (font, path) in entries.items():
            expected_messages.append(processing(path, index))
            offsets[index] = total
            size = block_size(font.width, font.height)
            total += size + size % 2
        expected_messages.append(summary(len(batch), total))
        self.assertMessages(run, expected_messages)
        self.assertEqual(run.status, 0)

        data = run.read("console.pak")
        self.assertEqual(data[:2], b"\x1b\x45")
        self.assertEqual(int.from_bytes(data[2:6], "little"), len(data) - 6)
        self.assertEqual(len(data), 6 + total)
        for slot in range(128):
            offset = int.from_bytes(data[6 + 4 * slot : 10 + 4 * slot], "little")
            index = slot + 1
            self.assertEqual(offset, offsets.get(index, 0), "slot of index %d" % index)
            if index in entries:
                font, path = entries[index]
                self.check_block(data, 6 + offset, font, path)

    def check_block(self, data, start, font, path):
        height, first, last, width_byte = data[start : start + 4]
        self.assertEqual((height, first, last, width_byte), (font.height, 0, 255, font.width), path)
        row_bytes = bytes_per_row(font.width)
        record = 2 + font.height * row_bytes
        size = 4 + 2 * CODES + CODES * record
        # Pixel 8 * p + k of this string is bit k of block byte p.
        pixels = "".join(map(LSB_FIRST.__getitem__, data[start : start + size]))
        stride = 8 * row_bytes
        blank_tail = "." * (stride - font.width)
        faults = []
        for code in range(CODES):
            offset = int.from_bytes(data[start + 4 + 2 * code : start + 6 + 2 * code], "little")
            # Every code is drawn, all glyphs have one size, and records lie back to back.
            if offset != 4 + 2 * CODES + code * record:
                faults.append((code, "offset %d" % offset))
                continue
            header = (data[start + offset], data[start + offset + 1])
            if header != (font.width, row_bytes):
                faults.append((code, "record header %r" % (header,)))
                continue
            at = 8 * (offset + 2)
            glyph = pixels[at : at + font.height * stride]
            if glyph == "".join(row + blank_tail for row in font.glyphs[code]):
                continue
            for r in range(font.height):
                row = glyph[r * stride : (r + 1) * stride]
                if row[font.width :] != blank_tail:
                    faults.append((code, "row %d: bits past the glyph's width set: %s" % (r, row)))
                elif row[: font.width] != font.glyphs[code][r]:
                    shown = (r, row[: font.width], font.glyphs[code][r])
                    faults.append((code, "row %d: %s, PSF has %s" % shown))
        self.assertEqual(faults[:5], [], "%s (%s): %d faults" % (path, font.name, len(faults)))


if __name__ == "__main__":
    unittest.main()
