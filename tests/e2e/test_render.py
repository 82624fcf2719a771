"""glyphpak-tool render and specimen over a package compiled by glyphpak from small fonts drawn
here: the terminal forms, the PBM and PNG files read back pixel by pixel (picture_files.py), the
specimen sheet's layout worked out from its geometry, and the faults."""

import os
import shutil
import tempfile
import unittest

from definition_files import definition_text
from glyphpak_run import PLATFORM, SOURCE_DIR, program_path, run_glyphpak
from picture_files import Png, read_pbm
from tool_run import run_tool

# The build says whether its PNG writer has libpng (a build without libpng refuses --png).
HAVE_PNG = os.environ.get("GLYPHPAK_HAVE_PNG", "").upper() in ("1", "ON", "TRUE", "YES")
LINUX_TOOL = os.environ.get("GLYPHPAK_LINUX_TOOL", "")
NO_PNG = (b"glyphpak-tool %s: PNG output is not available: this glyphpak-tool was built without "
          b"libpng")

FONTS = {
    # index: ((first, last, proportional, max width, height), {code: rows})
    1: ((65, 66, False, 5, 3), {65: [".#.", "#.#", "###"], 66: ["##..", "#.##", "###."]}),
    2: ((73, 76, True, 2, 2), {73: ["#", "#"], 76: ["#.", "##"]}),
}

BLACK, WHITE = (0, 0, 0), (255, 255, 255)
NAVY, CREAM = (0x1E, 0x3A, 0x8A), (0xFF, 0xF8, 0xE7)


def scaled(rows, scale, margin):
    """Each pixel a scale x scale square, `margin` background pixels around."""
    width = len(rows[0]) * scale + 2 * margin
    blank = "." * width
    out = [blank] * margin
    for row in rows:
        line = "." * margin + "".join(pixel * scale for pixel in row) + "." * margin
        out += [line] * scale
    return out + [blank] * margin


def text_output(stdout):
    """Standard output with the platform's line ends turned into line feeds."""
    return stdout.replace(b"\r\n", b"\n") if PLATFORM == "windows" else stdout


class PackageTestCase(unittest.TestCase):
    """A package of FONTS, compiled once for the class, and a fresh directory per test."""

    @classmethod
    def setUpClass(cls):
        cls._package_dir = tempfile.TemporaryDirectory(prefix="glyphpak-render-")
        folder = cls._package_dir.name
        entries = []
        for index, (header, glyphs) in FONTS.items():
            name = "font%d.txt" % index
            with open(os.path.join(folder, name), "w", newline="\n") as out:
                out.write(definition_text(*header, glyphs))
            entries.append("%d %s\n" % (index, name))
        with open(os.path.join(folder, "fonts.lst"), "w", newline="\n") as out:
            out.writelines(entries)
        run = run_glyphpak(["fonts.lst", "fonts.pak"], folder)
        assert run.status == 0, run.stdout
        cls.package_file = os.path.join(folder, "fonts.pak")
        cls.package = program_path(cls.package_file)

    @classmethod
    def tearDownClass(cls):
        cls._package_dir.cleanup()

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="glyphpak-render-")
        self.cwd = self._tmp.name

    def tearDown(self):
        self._tmp.cleanup()

    def tool(self, *args):
        return run_tool(list(args), self.cwd)

    def read(self, name):
        with open(os.path.join(self.cwd, name), "rb") as f:
            return f.read()


class RenderTerminalTest(PackageTestCase):
    def render(self, *args):
        run = self.tool("render", self.package, *args)
        self.assertEqual(run.status, 0, run.stderr)
        return run

    def test_rows_written_by_hand(self):
        cases = (
            # Font 1 is monospaced: A (3 wide) and B (4) each take the 5-pixel cell.
            (["--font", "1", "--text", "AB"], ".#...##...\n#.#..#.##.\n###..###..\n"),
            (["--font", "1", "--text", "AB", "--spacing", "2"],
             ".#.....##...\n#.#....#.##.\n###....###..\n"),
            (["--font", "2", "--text", "IL"], "#.#.\n#.##\n"),
            (["--font", "2", "--text", "IL", "--spacing", "0"], "##.\n###\n"),
            # A typed \n starts a new line one height and the gap lower.
            (["--font", "1", "--text", "A\\nB"],
             ".#...\n#.#..\n###..\n.....\n##...\n#.##.\n###..\n"),
            (["--font", "2", "--text", "L\\nI", "--line-gap", "3"],
             "#.\n##\n..\n..\n..\n#.\n#.\n"),
            (["--font", "2", "--text", "I", "--margin", "1"], "...\n.#.\n.#.\n...\n"),
            (["--font", "2", "--text", "L", "--scale", "2"], "##..\n##..\n####\n####\n"),
        )
        for args, expected in cases:
            with self.subTest(args=args):
                run = self.render(*args)
                self.assertEqual(text_output(run.stdout).decode(), expected)
                self.assertEqual(run.stderr, b"")

    def test_half_blocks_of_a_three_row_glyph(self):
        run = self.render("--font", "1", "--text", "A", "--blocks")
        self.assertEqual(text_output(run.stdout).decode("utf-8"), "\u2584\u2580\u2584  \n\u2580\u2580\u2580  \n")

    def test_missing_code_is_a_box_named_once(self):
        run = self.render("--font", "1", "--text", "ACAC")
        self.assertEqual(text_output(run.stdout).decode(),
                         ".#...#####.#...#####\n#.#..#...##.#..#...#\n###..########..#####\n")
        self.assertEqual(text_output(run.stderr),
                         b"glyphpak-tool render: font 1 has no glyph for code 67, drawn as a box\n")

    def test_utf8_decoding(self):
        run = self.render("--font", "2", "--text", "I\u00e9I\u20ac", "--utf8")
        self.assertEqual(text_output(run.stdout).decode(), "#.##.#.##\n#.##.#.##\n")
        self.assertEqual(text_output(run.stderr).decode().splitlines(), [
            "glyphpak-tool render: font 2 has no glyph for code 233, drawn as a box",
            "glyphpak-tool render: U+20AC lies beyond code 255, drawn as a box",
        ])
        # Without --utf8 the two bytes of "é" are two codes.
        run = self.render("--font", "2", "--text", "\u00e9")
        self.assertEqual(text_output(run.stderr).decode().splitlines(), [
            "glyphpak-tool render: font 2 has no glyph for code 195, drawn as a box",
            "glyphpak-tool render: font 2 has no glyph for code 169, drawn as a box",
        ])


# A font of codes 65 and 198 as a cp1251 font draws them: "A" and "Ж" (0xC6 in cp1251, which
# Latin-1 reads as "Æ").
CP1251_FONT = definition_text(65, 198, False, 3, 2, {65: ["#.#", "###"], 198: ["###", ".#."]})


class CodePageFontCase(unittest.TestCase):
    """A package of CP1251_FONT in a fresh directory."""

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="glyphpak-render-")
        self.addCleanup(self._tmp.cleanup)
        self.cwd = self._tmp.name
        with open(os.path.join(self.cwd, "cp.txt"), "w", newline="\n") as out:
            out.write(CP1251_FONT)
        with open(os.path.join(self.cwd, "cp.lst"), "w", newline="\n") as out:
            out.write("1 cp.txt\n")
        self.assertEqual(run_glyphpak(["cp.lst", "cp.pak"], self.cwd).status, 0)


@unittest.skipIf(PLATFORM == "windows", "Wine turns the argument's bytes into the code page")
class RenderThroughACodePage(CodePageFontCase):
    def test_utf8_text_is_drawn_through_the_firmwares_code_map(self):
        box = "no glyph for U+%04X in cp1251, drawn as a box"
        cases = (
            (["--encoding", "cp1251", "--text", "AЖ"], "#.####\n###.#.\n", []),
            (["--encoding", "CP1251", "--text", "ЖA"], "####.#\n.#.###\n", []),
            # The code page has no "Æ": a box, where Latin-1 would draw code 198.
            (["--encoding", "cp1251", "--text", "Æ"], "###\n###\n", [box % 0xC6]),
            (["--utf8", "--text", "Æ"], "###\n.#.\n", []),
            (["--encoding", "cp1251", "--text", "Я"], "###\n###\n", [box % 0x42F]),
        )
        for args, rows, missing in cases:
            with self.subTest(args=args):
                run = run_tool(["render", "cp.pak", "--font", "1"] + args, self.cwd)
                self.assertEqual(run.status, 0, run.stderr)
                self.assertEqual(text_output(run.stdout).decode(), rows)
                self.assertEqual(run.error_lines(),
                                 ["glyphpak-tool render: font 1 has " + m for m in missing])

    def test_an_unknown_code_page_is_a_usage_error(self):
        run = run_tool(["render", "cp.pak", "--font", "1", "--text", "A", "--encoding", "cp9"],
                       self.cwd)
        self.assertEqual(run.status, 2)
        self.assertTrue(run.error_lines()[0].startswith(
            "glyphpak-tool render: --encoding cp9: not a code page this tool knows (latin1, "),
            run.stderr)


class RenderFileTest(PackageTestCase):
    AB = [".#...##...", "#.#..#.##.", "###..###.."]

    def test_pbm_at_scales_and_margins(self):
        for scale, margin in ((1, 0), (3, 0), (2, 5)):
            with self.subTest(scale=scale, margin=margin):
                run = self.tool("render", self.package, "--font", "1", "--text", "AB", "--pbm",
                                "ab.pbm", "--scale", str(scale), "--margin", str(margin))
                self.assertEqual(run.status, 0, run.stderr)
                width, height, rows = read_pbm(self.read("ab.pbm"))
                self.assertEqual((width, height), (10 * scale + 2 * margin, 3 * scale + 2 * margin))
                self.assertEqual(rows, scaled(self.AB, scale, margin))

    @unittest.skipUnless(HAVE_PNG, "this build has no PNG writer")
    def test_png_read_back_pixel_by_pixel(self):
        cases = ((1, "000000", "FFFFFF", BLACK, WHITE, 0),
                 (3, "000000", "FFFFFF", BLACK, WHITE, 0),
                 (1, "1E3A8A", "FFF8E7", NAVY, CREAM, 3),
                 (3, "1e3a8a", "fff8e7", NAVY, CREAM, 3),
                 (2, "FFFFFF", "000000", WHITE, BLACK, 0))
        for scale, fg, bg, ink, background, colour_type in cases:
            with self.subTest(scale=scale, fg=fg, bg=bg):
                run = self.tool("render", self.package, "--font", "1", "--text", "AB", "--png",
                                "ab.png", "--scale", str(scale), "--fg", fg, "--bg", bg)
                self.assertEqual(run.status, 0, run.stderr)
                png = Png(self.read("ab.png"))
                self.assertEqual(png.colour_type, colour_type)
                self.assertEqual((png.width, png.height), (10 * scale, 3 * scale))
                self.assertEqual(png.rows(ink), scaled(self.AB, scale, 0))
                self.assertEqual(png.colours(), {ink, background})

    @unittest.skipUnless(HAVE_PNG, "this build has no PNG writer")
    def test_png_and_pbm_at_once_with_a_margin(self):
        run = self.tool("render", self.package, "--font", "2", "--text", "LI", "--png", "li.png",
                        "--pbm", "li.pbm", "--margin", "2")
        self.assertEqual(run.status, 0, run.stderr)
        expected = scaled(["#..#", "##.#"], 1, 2)
        self.assertEqual(Png(self.read("li.png")).rows(BLACK), expected)
        self.assertEqual(read_pbm(self.read("li.pbm"))[2], expected)

    @unittest.skipIf(HAVE_PNG, "this build has a PNG writer")
    def test_png_refused_where_the_build_has_no_libpng(self):
        for args in (["render", self.package, "--font", "1", "--text", "A", "--png", "a.png"],
                     ["specimen", self.package, "--png", "a.png"]):
            with self.subTest(command=args[0]):
                run = self.tool(*args)
                self.assertEqual(run.status, 2)
                self.assertEqual(text_output(run.stderr), NO_PNG % args[0].encode() + b"\n")
                self.assertFalse(os.path.exists(os.path.join(self.cwd, "a.png")))


class FaultTest(PackageTestCase):
    def test_faults_with_one_line(self):
        missing = "none.pak"
        not_package = "text.pak"
        with open(os.path.join(self.cwd, not_package), "wb") as out:
            out.write(b"not a package at all, but long enough to be read as one" * 20)
        # (arguments, exit status, the start of the one line on standard error)
        cases = (
            (["render", missing, "--font", "1", "--text", "A"], 2,
             "glyphpak-tool render: cannot read %s: " % missing),
            (["specimen", missing, "--pbm", "s.pbm"], 2,
             "glyphpak-tool specimen: cannot read %s: " % missing),
            (["render", self.package, "--font", "5", "--text", "A"], 1,
             "glyphpak-tool render: %s has no font at index 5" % self.package),
            (["specimen", self.package, "--font", "9", "--pbm", "s.pbm"], 1,
             "glyphpak-tool specimen: %s has no font at index 9" % self.package),
            (["render", not_package, "--font", "1", "--text", "A"], 1,
             "glyphpak-tool render: %s is not a valid font package: " % not_package),
            (["specimen", not_package, "--pbm", "s.pbm"], 1,
             "glyphpak-tool specimen: %s is not a valid font package: " % not_package),
            # Every subcommand that takes one font of a package finds it the same way.
            (["show", not_package, "1"], 1,
             "glyphpak-tool show: %s is not a valid font package: " % not_package),
            (["export-bdf", not_package, "--font", "1"], 1,
             "glyphpak-tool export-bdf: %s is not a valid font package: " % not_package),
            (["show", self.package, "5"], 1,
             "glyphpak-tool show: %s has no font at index 5" % self.package),
            (["specimen", self.package], 2,
             "glyphpak-tool specimen: name the picture file with --png FILE or --pbm FILE"),
            (["specimen", self.package, "--encoding", "cp9", "--pbm", "s.pbm"], 2,
             "glyphpak-tool specimen: --encoding cp9: not a code page this tool knows (latin1, "
             "cp437, "),
            (["render", self.package, "--font", "1", "--text", "", "--pbm", "e.pbm"], 2,
             "glyphpak-tool render: the picture would be 0 x 3 pixels; a PNG or PBM file needs "
             "at least one pixel"),
            (["render", self.package, "--font", "1", "--text", "A" * 200, "--spacing", "1000",
              "--scale", "100", "--pbm", "big.pbm"], 2,
             "glyphpak-tool render: the picture would be 20000000 x 300 pixels, more than the "
             "1073741824 that glyphpak-tool draws"),
        )
        for args, status, start in cases:
            with self.subTest(args=args[0:1] + args[2:]):
                run = self.tool(*args)
                self.assertEqual(run.status, status, run.stderr)
                lines = text_output(run.stderr).decode("latin-1").splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith(start), lines[0])
                self.assertEqual(run.stdout, b"")
        for name in ("s.pbm", "e.pbm", "big.pbm"):
            self.assertFalse(os.path.exists(os.path.join(self.cwd, name)), name)

    def test_a_broken_font(self):
        # Font 1's block follows the slot table; its glyph 65 ("." "#" "." first) starts at
        # block offset 8: width, bytes per row, then the rows. Bit 3 lies beyond the width of 3.
        data = bytearray(open(self.package_file, "rb").read())
        self.assertEqual(data[518 + 8:518 + 13], bytes([3, 1, 0x02, 0x05, 0x07]))
        data[518 + 10] = 0x0A
        with open(os.path.join(self.cwd, "broken.pak"), "wb") as out:
            out.write(data)
        run = self.tool("render", "broken.pak", "--font", "1", "--text", "A")
        self.assertEqual(run.status, 1)
        lines = text_output(run.stderr).decode().splitlines()
        self.assertTrue(lines[0].startswith("broken.pak: offset 528: "), lines)
        self.assertEqual(lines[-1],
                         "glyphpak-tool render: the font at index 1 of broken.pak is not valid")
        self.assertEqual(run.stdout, b"")
        # The sheet leaves it out and draws the other font alone.
        run = self.tool("specimen", "broken.pak", "--pbm", "sheet.pbm")
        self.assertEqual(run.status, 0, run.stderr)
        lines = text_output(run.stderr).decode().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith(
            "glyphpak-tool specimen: font 1 of broken.pak is not valid and is left out: "), lines)
        self.assertEqual(read_pbm(self.read("sheet.pbm"))[:2], (4 + 223 + 4, 4 + 8 + 12 + 4))

    @unittest.skipIf(PLATFORM == "windows", "a UTF-16 command line cannot carry bytes that are "
                                            "not UTF-8")
    def test_malformed_utf8(self):
        run = self.tool("render", self.package, "--font", "1", "--text", b"AB\xc3", "--utf8")
        self.assertEqual(run.status, 2)
        self.assertEqual(run.stderr, b"glyphpak-tool render: the text is not valid UTF-8 at byte 2\n")
        self.assertEqual(run.stdout, b"")

    def test_usage_errors_exit_2(self):
        for args in (["--font", "0", "--text", "A"], ["--font", "129", "--text", "A"],
                     ["--text", "A"], ["--font", "1"],
                     ["--font", "1", "--text", "A", "--png", "a.png", "--fg", "12345"],
                     ["--font", "1", "--text", "A", "--png", "a.png", "--bg", "GG0000"],
                     ["--font", "1", "--text", "A", "--fg", "000000"],
                     ["--font", "1", "--text", "A", "--blocks", "--pbm", "a.pbm"],
                     ["--font", "1", "--text", "A", "--scale", "0"],
                     ["--font", "1", "--text", "A", "--png", ""],
                     ["--font", "1", "--text", "A", "--pbm", ""]):
            with self.subTest(args=args):
                run = self.tool("render", self.package, *args)
                self.assertEqual(run.status, 2)
                self.assertNotEqual(run.stderr, b"")
        # The option parser names the option and says what is wrong with its value.
        for args, sentence in ((["--fg", "12345"], "--fg: not a colour RRGGBB: 12345"),
                               (["--png", ""], "--png: an empty file name")):
            with self.subTest(args=args):
                run = self.tool("render", self.package, "--font", "1", "--text", "A", *args)
                self.assertEqual(run.status, 2)
                self.assertEqual(run.stderr.decode().splitlines()[0], sentence)

    def test_the_package_is_never_the_picture(self):
        with open(os.path.join(self.cwd, "fonts.pak"), "wb") as out:
            out.write(open(self.package_file, "rb").read())
        before = self.read("fonts.pak")
        cases = [["render", "fonts.pak", "--font", "1", "--text", "A", "--pbm", "fonts.pak"],
                 ["specimen", "fonts.pak", "--pbm", os.path.join(".", "fonts.pak")]]
        if HAVE_PNG:
            cases.append(["specimen", "fonts.pak", "--pbm", "sheet.pbm", "--png", "./fonts.pak"])
        for args in cases:
            with self.subTest(args=args):
                run = self.tool(*args)
                self.assertEqual(run.status, 2)
                picture = args[-1]
                self.assertEqual(text_output(run.stderr).decode(),
                                 "glyphpak-tool %s: %s is the package itself; the picture would "
                                 "overwrite it\n" % (args[0], picture))
                self.assertEqual(self.read("fonts.pak"), before)
                self.assertFalse(os.path.exists(os.path.join(self.cwd, "sheet.pbm")))

    def test_unwritable_picture_file(self):
        target = os.path.join("no-such-folder", "a.pbm")
        run = self.tool("render", self.package, "--font", "1", "--text", "A", "--pbm", target)
        self.assertEqual(run.status, 2)
        self.assertTrue(text_output(run.stderr).decode("latin-1").startswith(
            "glyphpak-tool render: cannot create %s: " % target), run.stderr)


# The sheet's geometry, restated: margin 4; the title 5 rows high, 3 rows of gap; cells padded by
# 2, a label 5 rows high, 1 row of gap, then the glyph; a cell at least as wide as the label "255"
# (11); 16 columns; 8 rows between fonts. The label font is 3 x 5 and spaced 1.
def label_width(text):
    return 4 * len(text) - 1



class SpecimenTest(PackageTestCase):
    # (index, first, last, kind, maximum width, height)
    HEADERS = ((1, 65, 66, "MONOSPACED", 5, 3), (2, 73, 76, "PROPORTIONAL", 2, 2))

    def geometry(self, scale):
        """Per font: its top, cell size and the cell origin of each code; and the sheet size."""
        fonts, top, sheet_width = [], 4, 0
        for index, first, last, kind, width, height in self.HEADERS:
            title = "FONT %d  %s  HEIGHT %d  MAX WIDTH %d  CODES %d-%d" % (
                index, kind, height, width, first, last)
            cell_w = max(width * scale, 11) + 4
            cell_h = 2 + 5 + 1 + height * scale + 2
            count = last - first + 1
            columns, rows = min(count, 16), (count + 15) // 16
            cells = {code: (4 + (code - first) % 16 * cell_w,
                            top + 8 + (code - first) // 16 * cell_h) for code in range(first, last + 1)}
            fonts.append({"index": index, "top": top, "cell": (cell_w, cell_h), "cells": cells,
                          "height": height})
            sheet_width = max(sheet_width, label_width(title), columns * cell_w)
            top += 8 + rows * cell_h + 8
        return fonts, (sheet_width + 8, top - 8 + 4)

    def check_sheet(self, rows, scale):
        fonts, (width, height) = self.geometry(scale)
        self.assertEqual((len(rows[0]), len(rows)), (width, height))
        for font in fonts:
            glyphs = FONTS[font["index"]][1]
            cell_w, cell_h = font["cell"]
            for code, (x, y) in font["cells"].items():
                inside = [row[x + 2:x + cell_w - 2] for row in rows[y + 8:y + cell_h - 2]]
                if code in glyphs:
                    drawn = scaled(glyphs[code], scale, 0)
                    glyph_w = len(drawn[0])
                    self.assertEqual([row[:glyph_w] for row in inside], drawn, code)
                    self.assertEqual({row[glyph_w:] for row in inside}, {"." * (cell_w - 4 - glyph_w)})
                    # No frame around a drawn cell.
                    self.assertEqual(rows[y][x:x + cell_w], "." * cell_w, code)
                else:
                    # An empty cell in a dotted frame: dots where x + y is even.
                    self.assertEqual(set("".join(inside)), {"."}, code)
                    top = rows[y][x:x + cell_w]
                    self.assertEqual(top, "".join("#" if (x + i + y) % 2 == 0 else "."
                                                  for i in range(cell_w)), code)
                    left = "".join(rows[y + j][x] for j in range(cell_h))
                    self.assertEqual(left, "".join("#" if (x + y + j) % 2 == 0 else "."
                                                   for j in range(cell_h)), code)
                # The label: ink somewhere in the 5 rows above the glyph, none to its right.
                label = [row[x + 2:x + 2 + label_width(str(code))] for row in rows[y + 2:y + 7]]
                self.assertIn("#", "".join(label), code)

    def test_pbm_layout(self):
        for scale in (1, 3):
            with self.subTest(scale=scale):
                run = self.tool("specimen", self.package, "--pbm", "sheet.pbm", "--scale",
                                str(scale))
                self.assertEqual(run.status, 0, run.stderr)
                self.check_sheet(read_pbm(self.read("sheet.pbm"))[2], scale)

    @unittest.skipUnless(HAVE_PNG, "this build has no PNG writer")
    def test_png_layout(self):
        run = self.tool("specimen", self.package, "--png", "sheet.png")
        self.assertEqual(run.status, 0, run.stderr)
        png = Png(self.read("sheet.png"))
        self.assertEqual(png.colour_type, 0)
        self.check_sheet(png.rows(BLACK), 1)

    def test_one_font(self):
        run = self.tool("specimen", self.package, "--font", "2", "--pbm", "two.pbm")
        self.assertEqual(run.status, 0, run.stderr)
        width, height, rows = read_pbm(self.read("two.pbm"))
        # Only font 2: its title (56 characters) is wider than its 4 cells of 15.
        self.assertEqual((width, height), (4 + label_width("x" * 56) + 4, 4 + 8 + 12 + 4))
        self.assertEqual([row[6:8] for row in rows[20:22]], ["#.", "#."])


def label_glyphs():
    """The label font's glyphs, {character: rows}, read from its definition file."""
    with open(os.path.join(SOURCE_DIR, "glyphpak", "render", "label_font.txt")) as f:
        lines = [line for line in f.read().splitlines() if line and not line.startswith(";")]
    glyphs, at = {}, 0
    while at < len(lines):
        glyphs[chr(int(lines[at]))] = lines[at + 1:at + 6]
        at += 6
    return glyphs


def label_rows(text):
    """A label as the sheet sets it: 3-pixel glyphs, 1 pixel apart."""
    glyphs = label_glyphs()
    return [".".join(glyphs[c][row] for c in text) for row in range(5)]


class SpecimenThroughACodePage(CodePageFontCase):
    def test_cells_are_labelled_with_the_code_points_of_the_code_page(self):
        run = run_tool(["specimen", "cp.pak", "--encoding", "cp1251", "--pbm", "cp.pbm"], self.cwd)
        self.assertEqual(run.status, 0, run.stderr)
        width, height, rows = read_pbm(open(os.path.join(self.cwd, "cp.pbm"), "rb").read())
        # Codes 65 to 198 in cells as wide as "FFFF" (15) and padding: 16 columns of 19; 9 rows
        # of 2 + 5 + 1 + 2 + 2 pixels below the title.
        self.assertEqual((width, height), (4 + 16 * 19 + 4, 4 + 8 + 9 * 12 + 4))
        cases = ((65, "0041"), (198, "0416"), (0x98, "-"), (0xB9, "2116"))
        for code, label in cases:
            with self.subTest(code=code):
                x = 4 + (code - 65) % 16 * 19 + 2
                y = 4 + 8 + (code - 65) // 16 * 12 + 2
                expected = label_rows(label)
                self.assertEqual([row[x:x + len(expected[0]) + 1] for row in rows[y:y + 5]],
                                 [line + "." for line in expected])
        # The glyph of code 198 under its label.
        x, y = 4 + 5 * 19 + 2, 4 + 8 + 8 * 12 + 2 + 6
        self.assertEqual([row[x:x + 3] for row in rows[y:y + 2]], ["###", ".#."])
        run = run_tool(["specimen", "cp.pak", "--encoding", "cp9", "--pbm", "cp.pbm"], self.cwd)
        self.assertEqual(run.status, 2)


class CommittedPicturesTest(unittest.TestCase):
    """The pictures in doc/ that the README and docs/tool.md show are what the tool makes of the bundled example now."""

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="glyphpak-docs-")
        self.cwd = self._tmp.name
        shutil.copytree(os.path.join(SOURCE_DIR, "examples"), os.path.join(self.cwd, "examples"))
        run = run_glyphpak(["fonts.lst", "example.pak"], os.path.join(self.cwd, "examples"))
        self.assertEqual(run.status, 0)

    def tearDown(self):
        self._tmp.cleanup()

    def made_now(self, args, name):
        run = run_tool(args + ["--png", name], self.cwd)
        self.assertEqual(run.status, 0, run.stderr)
        return Png(open(os.path.join(self.cwd, name), "rb").read())

    @unittest.skipUnless(HAVE_PNG, "this build has no PNG writer")
    def test_pictures_match(self):
        # The commands of docs/tool.md, run from the top of the tree.
        for name, args in DOC_PICTURES:
            with self.subTest(picture=name):
                committed = Png(open(os.path.join(SOURCE_DIR, "doc", name), "rb").read())
                now = self.made_now(args, name)
                self.assertEqual((now.width, now.height, now.colour_type, now.palette),
                                 (committed.width, committed.height, committed.colour_type,
                                  committed.palette))
                self.assertEqual(now.rows(now.colour(0, 0)), committed.rows(committed.colour(0, 0)))


class SamePicturesAsLinux(PackageTestCase):
    """The Windows build's libpng is built from Debian's source package with the Linux build's
    settings: the two write the same PNG files, byte for byte."""

    @unittest.skipUnless(PLATFORM == "windows" and HAVE_PNG, "compares the Windows build with a "
                         "Linux one")
    @unittest.skipUnless(LINUX_TOOL, "GLYPHPAK_LINUX_TOOL names no Linux build to compare with")
    def test_render_and_specimen_give_the_same_bytes(self):
        cases = (
            ["render", "--font", "1", "--text", "ABBA", "--scale", "3"],
            ["render", "--font", "2", "--text", "LIL", "--margin", "2", "--fg", "1E3A8A", "--bg",
             "FFF8E7"],
            ["specimen"],
            ["specimen", "--scale", "2", "--font", "2"],
        )
        for args in cases:
            with self.subTest(args=args):
                command, options = args[0], args[1:]
                windows = self.tool(command, self.package, *options, "--png", "windows.png")
                linux = run_glyphpak([command, self.package_file] + options + ["--png", "linux.png"],
                                     self.cwd, program=LINUX_TOOL, emulator=[])
                self.assertEqual(windows.status, 0, windows.stderr)
                self.assertEqual(linux.status, 0, linux.stderr)
                made_on_linux = self.read("linux.png")
                self.assertEqual(made_on_linux[:8], b"\x89PNG\r\n\x1a\n")
                self.assertEqual(self.read("windows.png"), made_on_linux)


# The commands of docs/tool.md that made doc/*.png (without their --png argument).
DOC_PICTURES = (
    ("sheet.png", ["specimen", "examples/example.pak", "--scale", "2"]),
    ("render.png", ["render", "examples/example.pak", "--font", "2", "--text",
                    "hello, world? quiet jazz", "--scale", "3", "--margin", "6", "--fg", "1E3A8A",
                    "--bg", "FFF8E7"]),
)


if __name__ == "__main__":
    unittest.main()
