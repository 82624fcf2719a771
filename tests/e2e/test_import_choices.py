"""glyphpak-tool import choosing what goes in: --symbols, --symbols-file, --range and --encoding
over real fonts nobody here drew (DejaVu Sans, Terminus), compared with what FreeType itself
renders for each character (through its Python binding) and with Python's own codecs for the code
pages; Debian's PSF console fonts compared with their bitmaps, read here by a reader of this
test's own; and the lines every import keeps in the definition's free header lines."""

import gzip
import os
import subprocess
import sys
import unittest

from glyphpak_run import PLATFORM, SOURCE_DIR, GlyphpakTestCase, program_path
from test_import import DEJAVU, MISC, ImportCase, expected_font
from test_glyphpak_generated_fonts import decode_block, decode_package
from tool_run import freetype_available, freetype_reference

CONSOLE_FONTS = "/usr/share/consolefonts"
DEJAVU_SANS = DEJAVU + "/DejaVuSans.ttf"
TERMINUS_UNICODE = MISC + "/ter-u16n_unicode.pcf.gz"
PREFIX = "glyphpak-tool import: "


def code_page_map(codes, codec):
    """{code: code point} for the codes that the codec (Python's own) gives a character."""
    mapped = {}
    for code in codes:
        try:
            mapped[code] = ord(bytes([code]).decode(codec))
        except UnicodeDecodeError:
            pass
    return mapped


def cell_ascent(reference):
    """Rows from the cell's top to the baseline: the size's ascent, grown by ink above it."""
    ascent = max(reference["ascent"], 0)
    for glyph in reference["glyphs"].values():
        for y, row in enumerate(glyph["rows"]):
            if any(row):
                ascent = max(ascent, glyph["top"] - y)
    return ascent


def record_size(height, rows):
    return 2 + height * ((len(rows[0]) + 7) // 8)


class Choices(ImportCase):
    def setUp(self):
        super().setUp()
        missing = freetype_available()
        if missing:
            self.skipTest(missing)
        if not os.path.exists(DEJAVU_SANS):
            self.skipTest("fonts-dejavu-core is not installed")

    def imported(self, *args):
        """Imports to font.txt; returns (definition lines, compiled header, glyphs, block size,
        stderr lines)."""
        run = self.import_font(*(list(args) + ["-o", "font.txt"]))
        self.assertEqual(run.status, 0, run.stderr)
        with open(os.path.join(self.cwd, "font.txt"), "rb") as f:
            text = f.read().decode("latin-1")
        self.write("font.lst", "1 font.txt\n")
        compiled = self.run_program("font.lst", "font.pak")
        self.assertEqual(compiled.status, 0, compiled.stdout)
        data = compiled.read("font.pak")
        slots = decode_package(self, data)
        header, glyphs, size = decode_block(self, data, 6 + slots[0])
        return text.splitlines(), header, glyphs, size, run.error_lines()

    def check_against_freetype(self, path, size, code_points, args, encoding="latin1"):
        """Imports with args and compares the block with FreeType's glyphs of code_points
        ({code: code point}), placed by the import rules; returns the stderr lines."""
        reference = freetype_reference(path, min(code_points), max(code_points), size,
                                       code_points)
        lines, header, glyphs, block, notes = self.imported(path, "--size", size, *args)
        first = min(reference["glyphs"])
        self.assertEqual((header, glyphs), expected_font(reference, first)[:2])
        name = " ".join(n for n in (reference["family"], reference["style"]) if n)
        self.assertEqual(lines[:3], ["; Source: %s, %d px" % (name, size),
                                     "; Encoding: " + encoding,
                                     "; Ascent: %d" % cell_ascent(reference)])
        # Only the codes drawn: the table runs from the lowest to the highest, and there is one
        # record per drawn code, none for those between.
        self.assertEqual(block, 4 + 2 * (header[2] - header[1] + 1) +
                         sum(record_size(header[0], rows) for rows in glyphs.values()))
        return notes

    def test_a_clock_font_holds_only_its_symbols(self):
        for size in (12, 16):
            with self.subTest(size=size):
                digits = {code: code for code in b"0123456789:"}
                notes = self.check_against_freetype(DEJAVU_SANS, size, digits,
                                                    ["--symbols", "0123456789:"])
                self.assertEqual(notes, [])

    def test_a_cropped_cell_keeps_the_inked_rows_and_the_baseline(self):
        # The same import without --crop is the reference: the cropped cell is its rows from the
        # first any glyph inks to the last, its ascent the rows cut off above.
        fonts = [(DEJAVU_SANS, ["--size", "24", "--symbols", "0123456789:"], True)]
        console = os.path.join(CONSOLE_FONTS, "Lat15-Terminus12x6.psf.gz")
        if os.path.exists(console):
            fonts.append((console, ["--symbols", "0123456789:"], False))
        for path, args, has_baseline in fonts:
            with self.subTest(os.path.basename(path)):
                whole_lines, whole, whole_glyphs, _, _ = self.imported(path, *args)
                lines, header, glyphs, _, notes = self.imported(path, *args, "--crop")
                inked = [y for rows in whole_glyphs.values() for y, row in enumerate(rows)
                         if any(row)]
                top, bottom = min(inked), max(inked) + 1
                self.assertGreater(whole[0] - (bottom - top), 0, "nothing to crop")
                self.assertEqual(header, (bottom - top,) + whole[1:])
                self.assertEqual(glyphs, {code: rows[top:bottom]
                                          for code, rows in whole_glyphs.items()})
                self.assertEqual(notes, [])
                ascent = [line for line in whole_lines if line.startswith("; Ascent:")]
                if has_baseline:
                    self.assertIn("; Ascent: %d" % (int(ascent[0].split(":")[1]) - top), lines)
                else:
                    # A console font has no baseline to record.
                    self.assertEqual(ascent, [])
                    self.assertFalse(any(line.startswith("; Ascent:") for line in lines))

    @unittest.skipIf(PLATFORM == "windows", "Wine turns the argument's bytes into the code page")
    def test_dense_codes_in_code_point_order(self):
        # The 13 characters of the text, sorted by code point, take codes 32 to 44; each glyph is
        # the one the cp1251 import draws for that character at its cp1251 code.
        text = "Привет, мир 23°C"
        characters = sorted(set(text))
        lines, header, glyphs, _, notes = self.imported(DEJAVU_SANS, "--size", "12", "--symbols",
                                                        text, "--codes", "dense")
        self.assertEqual(notes, [])
        self.assertEqual(lines[1], "; Code points: U+0020 U+002C U+0032-U+0033 U+0043 U+00B0 "
                                   "U+041F U+0432 U+0435 U+0438 U+043C U+0440 U+0442")
        self.assertEqual(header[1:3], (32, 44))
        self.assertFalse(any(line.startswith("; Encoding:") for line in lines))
        _, page_header, page_glyphs, _, _ = self.imported(DEJAVU_SANS, "--size", "12",
                                                          "--symbols", text, "--encoding",
                                                          "cp1251")
        self.assertEqual(header[0], page_header[0])
        self.assertEqual(glyphs, {32 + i: page_glyphs[c.encode("cp1251")[0]]
                                  for i, c in enumerate(characters)})
        # 64 letters cannot start at U+0410: they end at code 255, where cp1251 has them too.
        lines, header, glyphs, _, _ = self.imported(DEJAVU_SANS, "--size", "12", "--range",
                                                    "U+0410-U+044F", "--codes", "dense")
        self.assertEqual(lines[1], "; Code points: U+0410-U+044F")
        _, page_header, page_glyphs, _, _ = self.imported(DEJAVU_SANS, "--size", "12", "--range",
                                                          "U+0410-U+044F", "--encoding", "cp1251")
        self.assertEqual((header, glyphs), (page_header, page_glyphs))

    def test_dense_codes_refused(self):
        # 64 even code points of Latin Extended-A and 48 of Cyrillic: 112 items of 6 characters
        # and 111 spaces after "; Code points: " make a line of 798 characters.
        scattered = "".join(chr(c) for c in list(range(0x100, 0x180, 2)) +
                            list(range(0x400, 0x460, 2)))
        # (options, exit status, the last lines said; None: the count of a large range)
        cases = [
            (["--symbols", scattered], 1, [
                PREFIX + DEJAVU_SANS + ": the ; Code points: line would be 798 characters, over "
                "the 499 a definition line holds; choose fewer characters, or runs of "
                "consecutive ones"]),
            (["--range", "U+0000-U+FFFF"], 1, None),
            (["--symbols", "\u4E00"], 1, [
                PREFIX + DEJAVU_SANS + ": the font has no U+4E00; it is left out",
                PREFIX + DEJAVU_SANS + ": the font has none of the chosen characters"]),
        ]
        for args, status, expected in cases:
            if PLATFORM == "windows" and "--symbols" in args:
                continue  # Wine turns the argument's bytes into the code page
            with self.subTest(args[0]):
                run = self.import_font(DEJAVU_SANS, "--size", "12", "--codes", "dense", *args)
                self.assertEqual(run.status, status, run.stderr)
                if expected is None:
                    self.assertRegex(run.error_lines()[-1], r": \d+ characters chosen; dense "
                                                            r"codes hold at most 256$")
                else:
                    self.assertEqual(run.error_lines()[-len(expected):], expected)

    def test_a_long_code_points_line_is_written_whole(self):
        # 68 even code points of Latin Extended-A: 68 items of 6 characters and 67 spaces after
        # "; Code points: " make a line of 490 characters, longer than the header's other
        # comments ever are and within the 499 a definition line holds.
        points = range(0x100, 0x188, 2)
        self.write("characters.txt", "".join(chr(c) for c in points).encode("utf-8"))
        lines, header, glyphs, _, _ = self.imported(DEJAVU_SANS, "--size", "12",
                                                    "--symbols-file", "characters.txt",
                                                    "--codes", "dense")
        expected = "; Code points: " + " ".join("U+%04X" % c for c in points)
        self.assertEqual(len(expected), 490)
        self.assertEqual(lines[1], expected)
        self.assertEqual((header[1], header[2], len(glyphs)), (256 - 68, 255, 68))

    def test_codes_between_the_symbols_are_left_out(self):
        # "0", ":" and "A" with the space from a range: four records in a table of 33 codes.
        wanted = {32: 32, 48: 48, 58: 58, 65: 65}
        self.check_against_freetype(DEJAVU_SANS, 12, wanted, ["--symbols", "A:0", "--range", "32"])
        _, header, glyphs, _, _ = self.imported(DEJAVU_SANS, "--size", 12, "--symbols", "A:0",
                                                "--range", "32")
        self.assertEqual((header[1], header[2], sorted(glyphs)), (32, 65, [32, 48, 58, 65]))

    def test_cp1251_puts_cyrillic_at_its_codes(self):
        # Code 0xC0 is U+0410 alone, and then the whole alphabet by a code point range.
        self.check_against_freetype(DEJAVU_SANS, 12, {0xC0: 0x0410},
                                    ["--encoding", "cp1251", "--range", "192"], "cp1251")
        alphabet = code_page_map(range(0xC0, 0x100), "cp1251")
        self.assertEqual(alphabet[0xC0], 0x0410)
        self.assertEqual(alphabet[0xFF], 0x044F)
        self.check_against_freetype(DEJAVU_SANS, 16, alphabet,
                                    ["--encoding", "cp1251", "--range", "U+0410-U+044F"], "cp1251")

    def test_symbols_file_text_goes_through_the_encoding(self):
        # The firmware's strings: every character but the line ends, each at its cp1251 code.
        text = "Привет\r\n23°C\n"
        self.write("strings.txt", text.encode("utf-8"))
        wanted = {}
        for character in text.replace("\r", "").replace("\n", ""):
            wanted[character.encode("cp1251")[0]] = ord(character)
        notes = self.check_against_freetype(DEJAVU_SANS, 12, wanted,
                                            ["--symbols-file", "strings.txt", "--encoding",
                                             "cp1251"], "cp1251")
        self.assertEqual(notes, [])

    def test_a_character_the_code_page_or_the_font_lacks_is_named_once(self):
        # "Ω" is not in cp1252; DejaVu Sans has every character of cp1252 but the five codes
        # cp1252 leaves undefined, which are not characters at all.
        _, header, glyphs, _, notes = self.imported(
            DEJAVU_SANS, "--size", 12, "--encoding", "cp1252", "--symbols", "ΩxΩ€")
        self.assertEqual(notes, [PREFIX + "U+03A9 is not in cp1252; it is left out"])
        self.assertEqual(sorted(glyphs), [0x78, 0x80])
        # Terminus has no glyphs for the control characters that cp437 gives codes 1 to 31.
        if not os.path.exists(TERMINUS_UNICODE):
            self.skipTest("xfonts-terminus is not installed")
        reference = freetype_reference(TERMINUS_UNICODE, 0, 31, 0, code_page_map(range(32),
                                                                                  "cp437"))
        _, _, _, _, notes = self.imported(TERMINUS_UNICODE, "--encoding", "cp437", "--range",
                                          "0-32")
        lacking = [code for code in range(32) if code not in reference["glyphs"]]
        self.assertTrue(lacking)
        self.assertEqual(notes, [PREFIX + "%s: the font has no U+%04X (code %d); it is left out"
                                 % (program_path(TERMINUS_UNICODE), code, code)
                                 for code in lacking])

    def test_cp437_of_the_terminus_pcf(self):
        if not os.path.exists(TERMINUS_UNICODE):
            self.skipTest("xfonts-terminus is not installed")
        # The upper half: box drawing, shades, Greek letters and symbols.
        wanted = code_page_map(range(128, 256), "cp437")
        reference = freetype_reference(TERMINUS_UNICODE, 128, 255, 0, wanted)
        self.assertEqual(wanted[0xB0], 0x2591)
        lines, header, glyphs, _, _ = self.imported(TERMINUS_UNICODE, "--encoding", "cp437",
                                                    "--first", 128, "--last", 255)
        self.assertEqual((header, glyphs), expected_font(reference, min(reference["glyphs"]))[:2])
        self.assertEqual(lines[1:3], ["; Encoding: cp437", "; Ascent: %d" % cell_ascent(reference)])


def read_console_font(path):
    """(width, height, [glyph rows of 0/1], [single code points of each glyph] or None), read
    here from the PSF bytes."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        width, start, count = 8, 4, 512 if mode & 1 else 256
        has_table, psf2 = bool(mode & 6), False
    else:
        assert data[:4] == b"\x72\xb5\x4a\x86", path
        fields = [int.from_bytes(data[4 * i : 4 * i + 4], "little") for i in range(8)]
        start, flags, count, _, height, width = fields[2:8]
        has_table, psf2 = bool(flags & 1), True
    row_bytes = (width + 7) // 8
    glyphs = []
    at = start
    for _ in range(count):
        rows = []
        for _ in range(height):
            value = int.from_bytes(data[at : at + row_bytes], "big")
            rows.append([(value >> (8 * row_bytes - 1 - x)) & 1 for x in range(width)])
            at += row_bytes
        glyphs.append(rows)
    if not has_table:
        return width, height, glyphs, None
    entries = []
    for _ in range(count):
        own, in_sequence = [], False
        if psf2:
            end = data.index(b"\xff", at)
            for k, part in enumerate(data[at:end].split(b"\xfe")):
                if k == 0:
                    own = [ord(c) for c in part.decode("utf-8")]
            at = end + 1
        else:
            while True:
                value = int.from_bytes(data[at : at + 2], "little")
                at += 2
                if value == 0xFFFF:
                    break
                if value == 0xFFFE:
                    in_sequence = True
                elif not in_sequence:
                    own.append(value)
        entries.append(own)
    return width, height, glyphs, entries


class ConsoleFonts(ImportCase):
    def font_path(self, name):
        path = os.path.join(CONSOLE_FONTS, name)
        if not os.path.exists(path):
            self.skipTest("console-setup-linux is not installed")
        return path

    def compiled(self, path, *args):
        run = self.import_font(path, *(list(args) + ["-o", "font.txt"]))
        self.assertEqual(run.status, 0, run.stderr)
        with open(os.path.join(self.cwd, "font.txt"), "rb") as f:
            lines = f.read().decode("latin-1").splitlines()
        self.write("font.lst", "1 font.txt\n")
        compiled = self.run_program("font.lst", "font.pak")
        self.assertEqual(compiled.status, 0, compiled.stdout)
        data = compiled.read("font.pak")
        header, glyphs, _ = decode_block(self, data, 6 + decode_package(self, data)[0])
        return lines, header, glyphs, run.error_lines()

    def test_console_fonts_give_their_own_bitmaps(self):
        # A PSF1 font in ISO 8859-2 and a 512-glyph PSF2 font, 6 pixels wide, in cp437; each
        # code's glyph is the one whose Unicode entry names the code page's character.
        for name, encoding, codec in (("Lat2-Terminus16.psf.gz", "iso-8859-2", "iso8859_2"),
                                      ("Uni2-Terminus12x6.psf.gz", "cp437", "cp437")):
            with self.subTest(name):
                path = self.font_path(name)
                width, height, cells, entries = read_console_font(path)
                self.assertIsNotNone(entries)
                expected = {}
                for code, code_point in code_page_map(range(32, 256), codec).items():
                    drawn = [g for g, own in enumerate(entries) if code_point in own]
                    if drawn:
                        expected[code] = cells[drawn[0]]
                lines, header, glyphs, notes = self.compiled(path, "--encoding", encoding,
                                                             "--range", "32-255")
                self.assertEqual(header, (height, min(expected), max(expected), width, 0))
                self.assertEqual(glyphs, expected)
                self.assertEqual(lines[:2], ["; Source: %s, %d px" % (name, height),
                                             "; Encoding: " + encoding])
                self.assertEqual(len(notes), 224 - len(expected), notes)

    def test_a_console_font_without_a_table_is_read_glyph_by_code(self):
        # 256 glyphs of 3 rows: glyph k's rows are k, its complement and 0x81; gzip'd.
        cells = b"".join(bytes([k, 255 - k, 0x81]) for k in range(256))
        self.write("plain.psf.gz", gzip.compress(b"\x36\x04\x00\x03" + cells))
        lines, header, glyphs, notes = self.compiled("plain.psf.gz", "--range", "65-67")
        self.assertEqual(notes, [])
        self.assertEqual(lines[:6], ["; Source: plain.psf.gz, 3 px", "; First char: 65",
                                     "; Last char: 67", "; Type: monospaced", "; Max width: 8",
                                     "; Height: 3"])
        bits = lambda byte: [(byte >> (7 - x)) & 1 for x in range(8)]
        self.assertEqual(glyphs, {k: [bits(k), bits(255 - k), bits(0x81)] for k in (65, 66, 67)})

    def test_a_damaged_table_is_refused_with_its_place(self):
        path = self.font_path("Lat2-Terminus12x6.psf.gz")
        with open(path, "rb") as f:
            data = gzip.decompress(f.read())
        fields = [int.from_bytes(data[4 * i : 4 * i + 4], "little") for i in range(8)]
        table = fields[2] + fields[4] * fields[5]
        # Glyph 10's entry: after ten 0xFF ends.
        at = table
        for _ in range(10):
            at = data.index(b"\xff", at) + 1
        cases = (
            ("cut.psf", data[:at],
             "byte %d: the Unicode table ends inside the entry of glyph 10" % at),
            ("bad.psf", data[:at] + b"\xc0\xaf" + data[at + 2 :],
             "byte %d: malformed UTF-8 in the Unicode entry of glyph 10" % at),
            ("header.psf.gz", gzip.compress(data[:20]),
             "byte 20: the file ends inside the 32-byte PSF2 header"),
        )
        for name, damaged, error in cases:
            with self.subTest(name):
                self.write(name, damaged)
                run = self.import_font(name, "--range", "65-66", "-o", "x.txt")
                self.assertEqual(run.status, 2)
                self.assertEqual(run.error_lines(), [PREFIX + name + ": " + error])
                self.assertFalse(os.path.exists(os.path.join(self.cwd, "x.txt")))


def psf2_font(glyph_rows, width, height, header_size=32, table=None):
    """A PSF2 font of hand-made cells: glyph_rows holds each glyph's rows as bytes; with
    `table` (one bytes entry per glyph, each ending in 0xFF) the Unicode table flag is set."""
    row_bytes = (width + 7) // 8
    fields = (0, header_size, 1 if table is not None else 0, len(glyph_rows), row_bytes * height,
              height, width)
    header = b"\x72\xb5\x4a\x86" + b"".join(v.to_bytes(4, "little") for v in fields)
    cells = b"".join(b"".join(rows) for rows in glyph_rows)
    return header.ljust(header_size, b"\0") + cells + b"".join(table or [])


def bits(byte, width=8):
    return [(byte >> (7 - x)) & 1 for x in range(width)]


class HandMadeConsoleFonts(ImportCase):
    """Console fonts and gzip streams written byte by byte here, each showing one rule."""

    def imported(self, name, *args):
        """Imports to font.txt; returns (definition lines, decoded glyphs, stderr lines)."""
        run = self.import_font(name, *(list(args) + ["-o", "font.txt"]))
        self.assertEqual(run.status, 0, run.stderr)
        with open(os.path.join(self.cwd, "font.txt"), "rb") as f:
            text = f.read().decode("latin-1")
        header, glyphs = self.compile_definition(text)
        return text.splitlines(), header, glyphs, run.error_lines()

    def test_a_font_without_a_table_ends_at_its_last_glyph(self):
        # Three glyphs, 0 to 2, one row each: 0x80, 0x40, 0x20. Code 3 would be a glyph past the
        # font's last.
        rows = [[bytes([0x80 >> k])] for k in range(3)]
        self.write("three.psf", psf2_font(rows, 8, 1))
        lines, header, glyphs, notes = self.imported("three.psf", "--range", "0-3")
        self.assertEqual(lines[1:3], ["; First char: 0", "; Last char: 2"])
        self.assertEqual(header, (1, 0, 2, 8, 0))
        self.assertEqual(glyphs, {k: [bits(0x80 >> k)] for k in range(3)})
        self.assertEqual(notes, [PREFIX + "three.psf: the font has no code after 2 in 0 to 3; "
                                          "the range ends at 2"])

    def test_a_version_1_table_is_read_after_all_512_glyphs(self):
        # Mode 3: 512 glyphs and a table. Glyph k's one row is k & 0xFF; the table names U+0041
        # for glyph 300 (row 0x2C) alone. Mode 4 (a table that may hold sequences) with 256
        # glyphs names it for glyph 200 (row 0xC8).
        for mode, count, glyph in ((3, 512, 300), (4, 256, 200)):
            with self.subTest(mode=mode):
                table = b"".join((b"\x41\x00" if k == glyph else b"") + b"\xff\xff"
                                 for k in range(count))
                cells = bytes(k & 0xFF for k in range(count))
                self.write("mode.psf", b"\x36\x04" + bytes([mode, 1]) + cells + table)
                lines, header, glyphs, notes = self.imported("mode.psf", "--range", "65")
                self.assertEqual(notes, [])
                self.assertEqual(lines[:2], ["; Source: mode.psf, 1 px", "; Encoding: latin1"])
                self.assertEqual(header, (1, 65, 65, 8, 0))
                self.assertEqual(glyphs, {65: [bits(glyph & 0xFF)]})

    def test_a_font_without_a_table_says_the_encoding_is_not_used(self):
        self.write("plain.psf", b"\x36\x04\x00\x01" + bytes(range(256)))
        lines, header, glyphs, notes = self.imported("plain.psf", "--encoding", "cp437",
                                                     "--range", "130")
        self.assertEqual(notes, [PREFIX + "plain.psf: the font has no Unicode map; its own codes "
                                          "are taken, not those of cp437"])
        # Glyph 130 is code 130, and no "; Encoding:" line claims cp437.
        self.assertEqual(glyphs, {130: [bits(130)]})
        self.assertEqual(lines[:2], ["; Source: plain.psf, 1 px", "; First char: 130"])

    def test_every_gzip_member_is_read(self):
        # The font in two members, split inside the glyphs, as `cat a.gz b.gz` makes it; zcat
        # reads it whole, and so does the importer. Zeros after the last member are padding.
        font = b"\x36\x04\x00\x01" + bytes(range(256))
        members = gzip.compress(font[:100], mtime=0) + gzip.compress(font[100:], mtime=0)
        self.assertEqual(gzip.decompress(members), font)
        for name, data in (("two.psf.gz", members), ("padded.psf.gz", members + bytes(20))):
            with self.subTest(name):
                self.write(name, data)
                _, header, glyphs, notes = self.imported(name, "--range", "65-66")
                self.assertEqual(notes, [])
                self.assertEqual(glyphs, {65: [bits(65)], 66: [bits(66)]})

    def test_refusals_name_what_is_wrong_in_the_header_and_the_gzip_data(self):
        font = b"\x36\x04\x00\x01" + bytes(range(256))
        packed = gzip.compress(font, mtime=0)
        first = gzip.compress(font[:100], mtime=0)
        # A bit of the trailer's CRC (its last 8 bytes: CRC, then length) or length flipped, in
        # the only member or in the second of two; the member is named by its first byte.
        bad_crc = bytearray(packed)
        bad_crc[-8] ^= 1
        bad_length = bytearray(packed)
        bad_length[-4] ^= 1
        second_bad = bytearray(first + gzip.compress(font[100:], mtime=0))
        second_bad[-7] ^= 0x80
        # A block type of 3 (reserved) in the deflate data: byte 10, after the 10-byte header.
        bad_block = bytearray(packed)
        bad_block[10] |= 0x06
        # The header says 1000 bytes, the file has 33.
        long_header = psf2_font([[b"\0"]], 8, 1, header_size=32)[:32].replace(
            (32).to_bytes(4, "little"), (1000).to_bytes(4, "little"), 1) + b"\0"
        cases = (
            ("long.psf", long_header, "byte 8: header size 1000, not 32 to the file's 33 bytes"),
            ("cut.psf.gz", packed[:-3],
             "byte %d: the gzip data ends inside its stream" % (len(packed) - 3)),
            ("cut2.psf.gz", packed[:40], "byte 40: the gzip data ends inside its stream"),
            ("crc.psf.gz", bytes(bad_crc), "byte 0: the gzip member that starts here fails its CRC "
                                           "check"),
            ("length.psf.gz", bytes(bad_length),
             "byte 0: the gzip member that starts here fails its length check"),
            ("second.psf.gz", bytes(second_bad),
             "byte %d: the gzip member that starts here fails its CRC check" % len(first)),
            ("block.psf.gz", bytes(bad_block),
             "byte 0: the gzip member that starts here is damaged (invalid block type)"),
            # 65 MiB of zeros after the font: the stream passes 64 MiB, and reading stops there.
            ("huge.psf.gz", gzip.compress(font + bytes(65 << 20), mtime=0, compresslevel=1),
             "the gzip data inflates past 67108864 bytes, the limit for a font"),
        )
        self.assertEqual(len(long_header), 33)
        for name, data, error in cases:
            with self.subTest(name):
                self.write(name, data)
                run = self.import_font(name, "--range", "65-66", "-o", "x.txt")
                self.assertEqual(run.status, 2, run.stderr)
                self.assertEqual(run.error_lines(), [PREFIX + name + ": " + error])
                self.assertFalse(os.path.exists(os.path.join(self.cwd, "x.txt")))

    def test_a_cell_too_wide_is_refused_from_the_header(self):
        # 80 glyphs 65,535 pixels wide and 100 high, gzip'd to some 64 KB: refused before a
        # glyph is rendered (each would take 6.5 MB at a byte per pixel), with the cell's width.
        width, height = 65535, 100
        rows = [[bytes((width + 7) // 8)] * height] * 80
        self.write("wide.psf.gz", gzip.compress(psf2_font(rows, width, height), mtime=0))
        for name, size, messages in (
                ("wide.psf.gz", 0, ["the cell would be 65535 pixels wide, 65408 over the limit "
                                    "of 127"]),
                ("both.psf", 1, ["the cell would be 101 rows high, 1 over the limit of 100",
                                 "the cell would be 128 pixels wide, 1 over the limit of 127"])):
            with self.subTest(name):
                if size:
                    self.write(name, psf2_font([[bytes(16)] * 101], 128, 101))
                run = self.import_font(name, "--range", "0-79", "-o", "x.txt")
                self.assertEqual(run.status, 1, run.stderr)
                self.assertEqual(run.error_lines(), [
                    PREFIX + name + ": " + m for m in messages + [
                        "no range of this font fits at this size; try a smaller --size"]])

    def test_a_strike_is_found_by_its_height(self):
        # helvR12's one strike is 12 px with a height of 14: --size 14 finds it, 13 does not.
        path = "/usr/share/fonts/X11/75dpi/helvR12-ISO8859-1.pcf.gz"
        if not os.path.exists(path):
            self.skipTest("xfonts-75dpi is not installed")
        by_size = self.import_font(path, "--size", 12, "--range", "65")
        by_height = self.import_font(path, "--size", 14, "--range", "65")
        self.assertEqual((by_size.status, by_height.status), (0, 0), by_height.stderr)
        self.assertIn(b"; Height: 14", by_height.stdout)
        self.assertEqual(by_height.stdout, by_size.stdout)
        run = self.import_font(path, "--size", 13, "--range", "65")
        self.assertEqual(run.status, 2)
        self.assertEqual(run.error_lines(), [PREFIX + "%s: the font has no 13 px strike; it has "
                                                      "12 px" % program_path(path)])


class Options(ImportCase):
    def test_refused_choices(self):
        self.write("plain.psf", b"\x36\x04\x00\x01" + bytes(256))
        names = ("latin1, cp437, cp850, cp1250, cp1251, cp1252, iso-8859-1, iso-8859-2, "
                 "iso-8859-3, iso-8859-4, iso-8859-5, iso-8859-6, iso-8859-7, iso-8859-8, "
                 "iso-8859-9, iso-8859-10, iso-8859-11, iso-8859-13, iso-8859-14, iso-8859-15, "
                 "iso-8859-16, koi8-r, koi8-u")
        cases = (
            (["--encoding", "utf-8", "--range", "65"],
             "--encoding utf-8: not a code page this tool knows (%s)" % names),
            (["--range", "65-300"], "--range 65-300: give codes 0 to 255 or code points U+0000 "
                                    "to U+10FFFF, as A-B or A"),
            (["--range", "U+0042-U+0041"], "--range U+0042-U+0041: the range ends below its start"),
            (["--first", "65"], "--first and --last go together"),
            # Not UTF-8: the bytes C3 28 reach the program as they are.
            (["--symbols", os.fsdecode(b"\xc3(")], "--symbols: byte 0: not UTF-8"),
            ([], "no codes chosen: give --first and --last, --range, --symbols, --symbols-file "
                 "or --map"),
            (["--symbols-file", "missing.txt"], None),
        )
        for args, message in cases:
            if PLATFORM == "windows" and "--symbols" in args:
                continue  # a UTF-16 command line cannot carry bytes that are not UTF-8
            with self.subTest(args=args):
                run = self.import_font("plain.psf", *args)
                self.assertEqual(run.status, 2, run.stderr)
                if message is not None:
                    self.assertEqual(run.error_lines(), [PREFIX + message])
                else:
                    self.assertEqual(len(run.error_lines()), 1, run.stderr)

    def test_bad_utf8_names_its_byte(self):
        self.write("plain.psf", b"\x36\x04\x00\x01" + bytes(256))
        self.write("strings.txt", b"ok\n\xe2\x82")
        run = self.import_font("plain.psf", "--symbols-file", "strings.txt")
        self.assertEqual(run.status, 2)
        self.assertEqual(run.error_lines(), [PREFIX + "strings.txt: byte 3: not UTF-8"])


class CodePageTables(unittest.TestCase):
    def test_the_committed_tables_are_what_iconv_gives(self):
        if PLATFORM == "windows" or not sys.platform.startswith("linux"):
            self.skipTest("the tables are made from the C library's iconv on Linux")
        script = os.path.join(SOURCE_DIR, "scripts", "make_code_pages")
        completed = subprocess.run(["/usr/bin/python3", script, "--check"], capture_output=True,
                                   timeout=120)
        self.assertEqual(completed.returncode, 0, completed.stdout + completed.stderr)


if __name__ == "__main__":
    unittest.main()
