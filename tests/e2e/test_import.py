"""glyphpak-tool import over real fonts nobody here drew (Debian's xfonts-base, xfonts-75dpi,
xfonts-terminus and fonts-dejavu-core): each import is compiled by glyphpak, the package is
decoded here, and every glyph is compared with what FreeType itself renders for that code
(through its Python binding, not through the importer), placed in the cell by the import rules
worked out again below. Small BDF fonts written here show the rules and the refusals exactly."""

import os
import unittest

from glyphpak_run import PLATFORM, GlyphpakTestCase, program_path, run_glyphpak
from test_glyphpak_generated_fonts import decode_block, decode_package
from tool_run import freetype_available, freetype_reference, run_tool

LINUX_TOOL = os.environ.get("GLYPHPAK_LINUX_TOOL", "")

MISC = "/usr/share/fonts/X11/misc"
DPI75 = "/usr/share/fonts/X11/75dpi"
DEJAVU = "/usr/share/fonts/truetype/dejavu"

# (font file, first, last, --size or 0, the Debian package that has it)
REAL_FONTS = (
    (MISC + "/5x7.pcf.gz", 0, 255, 0, "xfonts-base"),
    (MISC + "/6x13.pcf.gz", 32, 126, 0, "xfonts-base"),
    (MISC + "/9x15.pcf.gz", 160, 255, 0, "xfonts-base"),
    (MISC + "/10x20.pcf.gz", 0, 255, 0, "xfonts-base"),
    (DPI75 + "/helvR12-ISO8859-1.pcf.gz", 32, 255, 0, "xfonts-75dpi"),
    (DPI75 + "/timR14-ISO8859-1.pcf.gz", 32, 126, 0, "xfonts-75dpi"),
    (DPI75 + "/helvBO18-ISO8859-1.pcf.gz", 65, 122, 0, "xfonts-75dpi"),
    (MISC + "/ter-u16n_iso-8859-1.pcf.gz", 0, 255, 0, "xfonts-terminus"),
    (MISC + "/ter-u32b_iso-8859-1.pcf.gz", 32, 126, 0, "xfonts-terminus"),
    (MISC + "/ter-u16n_koi8-r.pcf.gz", 128, 255, 0, "xfonts-terminus"),
    (DEJAVU + "/DejaVuSans.ttf", 32, 126, 16, "fonts-dejavu-core"),
    (DEJAVU + "/DejaVuSansMono.ttf", 32, 255, 13, "fonts-dejavu-core"),
    (DEJAVU + "/DejaVuSerif.ttf", 32, 126, 24, "fonts-dejavu-core"),
    (DEJAVU + "/DejaVuSans-Oblique.ttf", 32, 126, 11, "fonts-dejavu-core"),
)


def expected_font(reference, first):
    """The block header and glyphs that the import rules give for FreeType's glyphs:
    ((height, first, last, max width, proportional), {code: rows of 0/1})."""
    ascent = max(reference["ascent"], 0)
    descent = max(reference["descent"], 0)
    placed = {}
    for code, glyph in sorted(reference["glyphs"].items()):
        ink = [(x, y) for y, row in enumerate(glyph["rows"]) for x, v in enumerate(row) if v]
        advance = max(glyph["advance"], 0)
        if not ink:
            shift, width = 0, max(advance, 1)
        else:
            columns = [glyph["left"] + x for x, _ in ink]
            shift = max(0, -min(columns))
            width = shift + max(advance, max(columns) + 1)
            ascent = max(ascent, max(glyph["top"] - y for _, y in ink))
            descent = max(descent, max(y + 1 - glyph["top"] for _, y in ink))
        placed[code] = (width, shift, ink, glyph)
    height = max(ascent + descent, 1)
    glyphs = {}
    for code, (width, shift, ink, glyph) in placed.items():
        rows = [[0] * width for _ in range(height)]
        for x, y in ink:
            rows[ascent - glyph["top"] + y][shift + glyph["left"] + x] = 1
        glyphs[code] = rows
    widths = {len(rows[0]) for rows in glyphs.values()}
    header = (height, first, max(glyphs), max(widths), int(len(widths) > 1))
    return header, glyphs, (reference["ascent"], reference["descent"]) != (ascent, descent)


def block_size(header, glyphs):
    """4 + 2 per code of the range + each glyph's record."""
    height, first, last = header[:3]
    return 4 + 2 * (last - first + 1) + sum(2 + height * ((len(rows[0]) + 7) // 8)
                                            for rows in glyphs.values())


def bdf_font(glyphs, ascent, descent, family="Tiny", pixel_size=None):
    """A BDF font: glyphs are (code, advance, x offset, y offset, rows of '.' and '#')."""
    properties = ["FONT_ASCENT %d" % ascent, "FONT_DESCENT %d" % descent,
                  "PIXEL_SIZE %d" % (pixel_size or ascent + descent)]
    if family:
        properties.append('FAMILY_NAME "%s"' % family)
    lines = ["STARTFONT 2.1", "FONT -test-%s-medium-r-normal--%d-0-75-75-p-0-iso10646-1"
             % (family or "none", ascent + descent), "SIZE %d 75 75" % (ascent + descent),
             "FONTBOUNDINGBOX 8 %d 0 %d" % (ascent + descent, -descent),
             "STARTPROPERTIES %d" % len(properties)] + properties + ["ENDPROPERTIES",
             "CHARS %d" % len(glyphs)]
    for code, advance, x, y, rows in glyphs:
        width = len(rows[0]) if rows else 1
        lines += ["STARTCHAR c%d" % code, "ENCODING %d" % code, "SWIDTH 500 0",
                  "DWIDTH %d 0" % advance, "BBX %d %d %d %d" % (width, max(len(rows), 1), x, y),
                  "BITMAP"]
        for row in rows or ["."]:
            bits = int(row.replace(".", "0").replace("#", "1"), 2) << (-len(row) % 8)
            lines.append("%0*X" % (2 * ((len(row) + 7) // 8), bits))
        lines.append("ENDCHAR")
    lines.append("ENDFONT")
    return "\n".join(lines) + "\n"


_import_built = None


def import_built(cwd):
    """Whether this glyphpak-tool was built with FreeType (the build leaves import out without)."""
    global _import_built
    if _import_built is None:
        run = run_tool(["import", "--help"], cwd)
        _import_built = b"not available in this build" not in run.stdout + run.stderr
    return _import_built


def mac_roman_map_first(data):
    """A TrueType font with the encoding record of its Mac Roman map (platform 1, encoding 0)
    moved to the front of its cmap table's records; the maps themselves stay where they are."""
    tables = int.from_bytes(data[4:6], "big")
    for i in range(tables):
        entry = 12 + 16 * i
        if data[entry:entry + 4] == b"cmap":
            cmap = int.from_bytes(data[entry + 8:entry + 12], "big")
            count = int.from_bytes(data[cmap + 2:cmap + 4], "big")
            records = [data[cmap + 4 + 8 * k:cmap + 12 + 8 * k] for k in range(count)]
            mac = [r for r in records if r[:4] == b"\x00\x01\x00\x00"]
            ordered = mac + [r for r in records if r not in mac]
            start, end = cmap + 4, cmap + 4 + 8 * count
            return data[:start] + b"".join(ordered) + data[end:]
    raise AssertionError("no cmap table")


class ImportCase(GlyphpakTestCase):
    def setUp(self):
        super().setUp()
        if not import_built(self.cwd):
            self.skipTest("glyphpak-tool was built without FreeType (Debian: libfreetype-dev)")

    def import_font(self, *args):
        # The real fonts' absolute paths as the program spells them (a drive path on Windows).
        return run_tool(["import"] + [program_path(str(a)) for a in args], self.cwd)

    def compile_definition(self, text):
        """Compiles one definition file as index 1; returns its decoded (header, glyphs)."""
        self.write("font.txt", text)
        self.write("font.lst", "1 font.txt\n")
        run = self.run_program("font.lst", "font.pak")
        self.assertEqual(run.status, 0, run.stdout)
        data = run.read("font.pak")
        slots = decode_package(self, data)
        header, glyphs, _ = decode_block(self, data, 6 + slots[0])
        return header, glyphs


class RealFonts(ImportCase):
    def setUp(self):
        super().setUp()
        missing = freetype_available()
        if missing:
            self.skipTest(missing)

    def test_imports_give_freetypes_pixels(self):
        checked = 0
        for path, first, last, size, package in REAL_FONTS:
            with self.subTest(font=os.path.basename(path), first=first, last=last):
                if not os.path.exists(path):
                    print("skipped %s: not installed (Debian package %s)" % (path, package))
                    continue
                self.check_import(path, first, last, size)
                checked += 1
        if checked == 0:
            self.skipTest("none of the fonts is installed (xfonts-base, xfonts-75dpi, "
                          "xfonts-terminus, fonts-dejavu-core)")

    def check_import(self, path, first, last, size):
        reference = freetype_reference(path, first, last, size)
        # The block starts at the lowest code the font draws.
        header, glyphs, grown = expected_font(reference, min(reference["glyphs"]))
        args = [path, "--first", first, "--last", last, "-o", "font.txt"]
        run = self.import_font(*(args + (["--size", size] if size else [])))
        self.assertEqual(run.status, 0, run.stderr)
        with open(os.path.join(self.cwd, "font.txt"), "rb") as f:
            text = f.read().decode("latin-1")
        name = " ".join(n for n in (reference["family"], reference["style"]) if n)
        self.assertEqual(text.splitlines()[0],
                         "; Source: %s, %d px" % (name, reference["pixel_size"]))
        notes = run.error_lines()
        self.assertEqual(header[2] != last, any("the range ends at" in n for n in notes), notes)
        self.assertEqual(grown, any("the cell grows" in n for n in notes), notes)
        self.assertEqual(self.compile_definition(text), (header, glyphs))

    def test_a_real_font_over_the_block_limit(self):
        # DejaVu Sans at 70 px: codes 0 to 255 pass 65,536 bytes. The sizes and the largest range
        # that fits are worked out here from FreeType's glyphs by the import rules.
        path = DEJAVU + "/DejaVuSans.ttf"
        if not os.path.exists(path):
            self.skipTest("fonts-dejavu-core is not installed")
        reference = freetype_reference(path, 0, 255, 70)
        # DejaVu has no glyphs for the control codes: the block would start at the first it has.
        header, glyphs, _ = expected_font(reference, min(reference["glyphs"]))
        size = block_size(header, glyphs)
        self.assertGreater(size, 65536)
        # Per glyph: width, rows of ink above and below the baseline.
        measures = []
        for code in sorted(glyphs):
            glyph = reference["glyphs"][code]
            ink_rows = [y for y, row in enumerate(glyph["rows"]) if any(row)]
            above = glyph["top"] - min(ink_rows) if ink_rows else 0
            below = max(ink_rows) + 1 - glyph["top"] if ink_rows else 0
            measures.append((code, len(glyphs[code][0]), above, below))
        best = None
        for i in range(len(measures)):
            ascent, descent = reference["ascent"], reference["descent"]
            for j in range(i, len(measures)):
                ascent = max(ascent, measures[j][2])
                descent = max(descent, measures[j][3])
                height = ascent + descent
                part = measures[i : j + 1]
                size_ij = 4 + 2 * (measures[j][0] - measures[i][0] + 1) + sum(
                    2 + height * ((width + 7) // 8) for _, width, _, _ in part)
                if size_ij > 65536 or height > 100 or max(m[1] for m in part) > 127:
                    break
                if best is None or len(part) > best[2]:
                    best = (measures[i][0], measures[j][0], len(part))
        run = self.import_font(path, "--size", 70, "--first", 0, "--last", 255, "-o", "x.txt")
        self.assertEqual(run.status, 1)
        prefix = "glyphpak-tool import: %s: " % program_path(path)
        self.assertEqual(run.error_lines(), [
            prefix + "the font block would be %d bytes, %d over the limit of 65536"
            % (size, size - 65536),
            prefix + "--first %d --last %d would fit (%d glyphs)" % best,
        ])

    def test_a_private_encoding_is_read_through_the_fonts_own_codes(self):
        # KOI8-R puts the Cyrillic capital A at 0xE1; Terminus draws it like the Latin A.
        cyrillic = MISC + "/ter-u16n_koi8-r.pcf.gz"
        latin = MISC + "/ter-u16n_iso-8859-1.pcf.gz"
        if not (os.path.exists(cyrillic) and os.path.exists(latin)):
            self.skipTest("xfonts-terminus is not installed")
        drawn = []
        for path, code in ((cyrillic, 0xE1), (latin, 0x41)):
            run = self.import_font(path, "--first", code, "--last", code, "-o", "font.txt")
            self.assertEqual(run.status, 0, run.stderr)
            with open(os.path.join(self.cwd, "font.txt"), "rb") as f:
                lines = f.read().decode("latin-1").splitlines()
            # The rows, after the header's height line and the code line.
            drawn.append(lines[[l.startswith("; Height:") for l in lines].index(True) + 2 :])
        self.assertEqual(drawn[0], drawn[1])
        self.assertIn("#", "".join(drawn[0]))


# Ascent 3, descent 1. 'A' reaches 5 rows above the baseline, two over the ascent; 'B' has
# ink one column left of its pen position and one row below the baseline; 'C' has ink one
# column past its advance of 1. Codes 68 to 70 are not in the font.
TINY_GLYPHS = [
    (65, 3, 0, 0, [".#.", "#.#", "###", "#.#", "#.#"]),
    (66, 2, -1, -1, ["#.#", ".#."]),
    (67, 1, 0, 0, ["##"]),
]
TINY_DEFINITION = "\n".join([
    "; Source: Tiny Regular, 4 px",
    "; Ascent: 5",
    "; First char: 65",
    "; Last char: 67",
    "; Type: proportional",
    "; Max width: 3",
    "; Height: 6",
    "65", ".#.", "#.#", "###", "#.#", "#.#", "...",
    "66", "...", "...", "...", "...", "#.#", ".#.",
    "67", "..", "..", "..", "..", "##", "..",
]) + "\n"


class WorkedExamples(ImportCase):
    def test_cell_grows_glyphs_widen_and_the_range_is_trimmed(self):
        self.write("tiny.bdf", bdf_font(TINY_GLYPHS, 3, 1))
        run = self.import_font("tiny.bdf", "--first", 64, "--last", 70, "-o", "tiny.txt")
        self.assertEqual(run.status, 0, run.stderr)
        with open(os.path.join(self.cwd, "tiny.txt"), "rb") as f:
            self.assertEqual(f.read().decode("latin-1"), TINY_DEFINITION)
        self.assertEqual(run.error_lines(), [
            "glyphpak-tool import: tiny.bdf: the font has no code after 67 in 64 to 70; "
            "the range ends at 67",
            "glyphpak-tool import: tiny.bdf: ink lies outside the size's 3 rows above and 1 "
            "below the baseline; the cell grows for the whole font to 5 above and 1 below "
            "(height 6)",
        ])
        header, glyphs = self.compile_definition(TINY_DEFINITION)
        self.assertEqual(header, (6, 65, 67, 3, 1))
        self.assertEqual(sorted(glyphs), [65, 66, 67])

    def test_definition_goes_to_standard_output_without_o(self):
        self.write("tiny.bdf", bdf_font(TINY_GLYPHS, 3, 1))
        run = self.import_font("tiny.bdf", "--first", 64, "--last", 67)
        self.assertEqual(run.status, 0, run.stderr)
        # Standard output is a text stream: on Windows its lines end in CR LF.
        expected = TINY_DEFINITION.replace("\n", "\r\n") if PLATFORM == "windows" else TINY_DEFINITION
        self.assertEqual(run.stdout.decode("latin-1"), expected)

    def test_equal_widths_are_monospaced_and_an_empty_glyph_is_one_pixel_wide(self):
        # A space of advance 0 and no ink gets width 1; the rest are 2 wide, so the widths differ.
        glyphs = [(32, 0, 0, 0, []), (33, 2, 0, 0, ["#.", "#."]), (34, 2, 0, 0, ["##", "##"])]
        self.write("two.bdf", bdf_font(glyphs, 2, 0))
        run = self.import_font("two.bdf", "--first", 32, "--last", 34)
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(run.stdout.decode("latin-1").splitlines()[2:11], [
            "; First char: 32", "; Last char: 34", "; Type: proportional", "; Max width: 2",
            "; Height: 2", "32", ".", ".", "33"])
        run = self.import_font("two.bdf", "--first", 33, "--last", 34)
        self.assertEqual(run.stdout.decode("latin-1").splitlines()[4], "; Type: monospaced")

    def test_a_font_without_a_family_is_named_by_its_file(self):
        self.write("nameless.bdf", bdf_font(TINY_GLYPHS, 3, 1, family=None))
        run = self.import_font("nameless.bdf", "--first", 65, "--last", 65)
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(run.stdout.decode("latin-1").splitlines()[0],
                         "; Source: nameless.bdf Regular, 4 px")


class Refusals(ImportCase):
    def refused(self, font_text, first, last, *extra):
        self.write("big.bdf", font_text)
        run = self.import_font("big.bdf", "--first", first, "--last", last, "-o", "big.txt", *extra)
        self.assertFalse(os.path.exists(os.path.join(self.cwd, "big.txt")))
        return run

    def test_limits(self):
        # Ascent 80 + descent 10 = 90 rows; code 66 has ink 100 rows above the baseline, 20 over
        # the ascent, so the cell would be 100 + 10 = 110 rows.
        tall = [(65, 4, 0, 0, ["#"]), (66, 4, 0, 0, ["#"] * 100), (67, 4, 0, 0, ["#"]),
                (68, 4, 0, 0, ["#"])]
        # Code 66 advances 140 pixels.
        wide = [(65, 4, 0, 0, ["#"]), (66, 140, 0, 0, ["#"]), (67, 4, 0, 0, ["#"]),
                (68, 4, 0, 0, ["#"])]
        # 41 glyphs of 127 x 100: 4 + 2 x 41 + 41 x (2 + 100 x 16) = 65,768 bytes; 40 fit in
        # 4 + 80 + 40 x 1,602 = 64,164.
        large = [(code, 127, 0, 0, ["#"]) for code in range(32, 73)]
        cases = (
            ("too tall", bdf_font(tall, 80, 10), 65, 68, [
                "the cell would be 110 rows high, 10 over the limit of 100",
                "--first 67 --last 68 would fit (2 glyphs)"]),
            ("too wide", bdf_font(wide, 80, 10), 65, 68, [
                "code 66 would be 140 pixels wide, 13 over the limit of 127",
                "--first 67 --last 68 would fit (2 glyphs)"]),
            ("too large", bdf_font(large, 80, 20), 32, 72, [
                "the font block would be 65768 bytes, 232 over the limit of 65536",
                "--first 32 --last 71 would fit (40 glyphs)"]),
            ("size too tall", bdf_font(tall, 95, 10), 65, 68, [
                "the cell would be 105 rows high, 5 over the limit of 100",
                "no range of this font fits at this size; try a smaller --size"]),
        )
        for name, font_text, first, last, messages in cases:
            with self.subTest(name):
                run = self.refused(font_text, first, last)
                self.assertEqual(run.status, 1)
                self.assertEqual(run.error_lines(),
                                 ["glyphpak-tool import: big.bdf: " + m for m in messages])

    def test_the_largest_block_that_fits_is_imported(self):
        large = [(code, 127, 0, 0, ["#"]) for code in range(32, 72)]
        self.write("large.bdf", bdf_font(large, 80, 20))
        run = self.import_font("large.bdf", "--first", 32, "--last", 71, "-o", "large.txt")
        self.assertEqual(run.status, 0, run.stderr)
        with open(os.path.join(self.cwd, "large.txt"), "rb") as f:
            header, glyphs = self.compile_definition(f.read().decode("latin-1"))
        self.assertEqual(header, (100, 32, 71, 127, 0))
        self.assertEqual(len(glyphs), 40)

    def test_files_freetype_cannot_read_and_sizes_it_does_not_have(self):
        self.write("notafont.txt", "hello\n")
        self.write("tiny.bdf", bdf_font(TINY_GLYPHS, 3, 1))
        cases = (
            (["missing.bdf"], "missing.bdf: cannot open resource"),
            (["notafont.txt"], "notafont.txt: unknown file format"),
            (["tiny.bdf", "--size", 9], "tiny.bdf: the font has no 9 px strike; it has 4 px"),
        )
        for args, message in cases:
            with self.subTest(args[0]):
                run = self.import_font(*(args + ["--first", 65, "--last", 66]))
                self.assertEqual(run.status, 2)
                self.assertEqual(run.error_lines(), ["glyphpak-tool import: " + message])
        dejavu = DEJAVU + "/DejaVuSans.ttf"
        if os.path.exists(dejavu):
            run = self.import_font(dejavu, "--first", 65, "--last", 66)
            self.assertEqual(run.status, 2)
            self.assertEqual(run.error_lines(),
                             ["glyphpak-tool import: %s: a scalable font needs --size PX"
                              % program_path(dejavu)])

    def test_a_font_of_several_strikes_needs_size(self):
        otb = "/usr/share/fonts/opentype/terminus/terminus-normal.otb"
        if not os.path.exists(otb):
            self.skipTest("fonts-terminus-otb is not installed")
        # Terminus comes in nine sizes, 12 to 32 pixels high; none is taken without --size.
        run = self.import_font(otb, "--first", 65, "--last", 66)
        self.assertEqual(run.status, 2)
        self.assertEqual(run.stdout, b"")
        self.assertEqual(run.error_lines(), [
            "glyphpak-tool import: %s: the font has strikes of 12 px, 14 px, 16 px, 18 px, 20 px, "
            "22 px, 24 px, 28 px, 32 px; choose one with --size PX" % program_path(otb)])
        run = self.import_font(otb, "--first", 65, "--last", 66, "--size", 16)
        self.assertEqual(run.status, 0, run.stderr)
        # Standard output is a text stream: CR LF on Windows.
        self.assertIn(b"; Height: 16\n", run.stdout.replace(b"\r\n", b"\n"))

    def test_the_unicode_charmap_is_chosen_when_it_is_not_the_first(self):
        # The same font with its Mac Roman map moved to the front of its cmap records: codes
        # 128 to 255 mean other characters there (0xC4 is "f with hook", not "A with
        # diaeresis"), so a font read through its first map would give other glyphs.
        mono = DEJAVU + "/DejaVuSansMono.ttf"
        if not os.path.exists(mono):
            self.skipTest("fonts-dejavu-core is not installed")
        with open(mono, "rb") as f:
            data = f.read()
        mac_first = mac_roman_map_first(data)
        self.assertNotEqual(mac_first, data)
        texts = []
        for folder, font in [("unicode", data), ("mac", mac_first)]:
            self.write(folder + "/mono.ttf", font)
            run = run_tool(["import", "mono.ttf", "--first", "192", "--last", "200", "--size", "13"],
                           os.path.join(self.cwd, folder))
            self.assertEqual(run.status, 0, run.stderr)
            texts.append(run.stdout)
        self.assertEqual(texts[1], texts[0])

    def test_a_range_the_font_has_nothing_of(self):
        self.write("tiny.bdf", bdf_font(TINY_GLYPHS, 3, 1))
        run = self.import_font("tiny.bdf", "--first", 100, "--last", 120)
        self.assertEqual(run.status, 1)
        self.assertEqual(run.error_lines(),
                         ["glyphpak-tool import: tiny.bdf: the font has none of the codes 100 to 120"])
        run = self.import_font("tiny.bdf", "--first", 70, "--last", 65)
        self.assertEqual(run.status, 2)


class SameDefinitionsAsLinux(ImportCase):
    """The Windows build's FreeType is built from Debian's source package, the Linux build's is
    Debian's library: the two must write the same definition files from the same fonts."""

    def setUp(self):
        super().setUp()
        if PLATFORM != "windows":
            self.skipTest("compares the Windows build with a Linux one")
        if not LINUX_TOOL:
            self.skipTest("GLYPHPAK_LINUX_TOOL names no Linux build to compare with")

    def test_every_real_font_gives_the_same_file(self):
        checked = 0
        for path, first, last, size, package in REAL_FONTS:
            with self.subTest(font=os.path.basename(path), first=first, last=last):
                if not os.path.exists(path):
                    print("skipped %s: not installed (Debian package %s)" % (path, package))
                    continue
                options = ["--first", str(first), "--last", str(last)]
                options += ["--size", str(size)] if size else []
                windows = self.import_font(path, *options, "-o", "windows.txt")
                linux = run_glyphpak(["import", path] + options + ["-o", "linux.txt"], self.cwd,
                                     program=LINUX_TOOL, emulator=[])
                self.assertEqual(windows.status, 0, windows.stderr)
                self.assertEqual(linux.status, 0, linux.stderr)
                # The notes name the font as each program was given it.
                self.assertEqual(windows.error_lines(), [
                    line.replace(path, program_path(path))
                    for line in linux.stderr.decode("latin-1").splitlines()])
                with open(os.path.join(self.cwd, "windows.txt"), "rb") as f:
                    made_on_windows = f.read()
                with open(os.path.join(self.cwd, "linux.txt"), "rb") as f:
                    made_on_linux = f.read()
                self.assertGreater(len(made_on_linux), 100)
                self.assertEqual(made_on_windows, made_on_linux)
                checked += 1
        if checked == 0:
            self.skipTest("none of the fonts is installed (xfonts-base, xfonts-75dpi, "
                          "xfonts-terminus, fonts-dejavu-core)")


if __name__ == "__main__":
    unittest.main()
