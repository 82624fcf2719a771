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

from glyphpak_run import PLATFORM, SOURCE_DIR, GlyphpakTestCase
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

    @unittest.skipIf(PLATFORM == "windows", "Wine turns the argument's bytes into the code page")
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
                                 % (TERMINUS_UNICODE, code, code) for code in lacking])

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
                continue  # Wine turns the argument's bytes into the code page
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
