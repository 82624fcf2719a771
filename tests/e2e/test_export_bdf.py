"""glyphpak-tool export-bdf: a font of a package as BDF 2.1. The text of a small font is worked
out here by hand; FreeType (through its Python binding) opens what is written and sees the
package's pixels, the baseline where --descent puts it; and a BDF written from an imported real
font imports and compiles back to the very same block."""

import os
import unittest

from definition_files import HAND_DRAWN_SKIP, HAND_DRAWN_WITH_GAP, IMPORTED_WITH_GAP
from glyphpak_run import SOURCE_DIR, GlyphpakTestCase, program_path
from test_import import DEJAVU, DPI75, MISC, TINY_DEFINITION, expected_font, import_built
from test_glyphpak_generated_fonts import decode_block, decode_package
from tool_run import freetype_available, freetype_reference, run_tool

# The worked example's definition (height 6; codes 65, 66 and 67 drawn 3, 3 and 2 wide) with
# --descent 1: the font's 5 upper rows lie above the baseline.
TINY_BDF = """STARTFONT 2.1
FONT -glyphpak-tiny 1-Medium-R-Normal--6-60-72-72-P-27-ISO8859-1
SIZE 6 72 72
FONTBOUNDINGBOX 3 6 0 -1
STARTPROPERTIES 16
FOUNDRY "glyphpak"
FAMILY_NAME "tiny 1"
WEIGHT_NAME "Medium"
SLANT "R"
SETWIDTH_NAME "Normal"
ADD_STYLE_NAME ""
PIXEL_SIZE 6
POINT_SIZE 60
RESOLUTION_X 72
RESOLUTION_Y 72
SPACING "P"
AVERAGE_WIDTH 27
CHARSET_REGISTRY "ISO8859"
CHARSET_ENCODING "1"
FONT_ASCENT 5
FONT_DESCENT 1
ENDPROPERTIES
CHARS 3
STARTCHAR U+0041
ENCODING 65
SWIDTH 500 0
DWIDTH 3 0
BBX 3 6 0 -1
BITMAP
40
A0
E0
A0
A0
00
ENDCHAR
STARTCHAR U+0042
ENCODING 66
SWIDTH 500 0
DWIDTH 3 0
BBX 3 6 0 -1
BITMAP
00
00
00
00
A0
40
ENDCHAR
STARTCHAR U+0043
ENCODING 67
SWIDTH 333 0
DWIDTH 2 0
BBX 2 6 0 -1
BITMAP
00
00
00
00
C0
00
ENDCHAR
ENDFONT
"""

# Real fonts imported, compiled, exported and imported again: (file, first, last, --size).
ROUND_TRIPS = (
    (MISC + "/5x7.pcf.gz", 0, 255, 0),
    (DPI75 + "/helvR12-ISO8859-1.pcf.gz", 32, 255, 0),
    (MISC + "/ter-u16n_iso-8859-1.pcf.gz", 32, 126, 0),
    (DEJAVU + "/DejaVuSans.ttf", 32, 126, 16),
)


class ExportCase(GlyphpakTestCase):
    def export(self, package, font, *extra):
        return run_tool(["export-bdf", package, "--font", str(font)] + [str(e) for e in extra],
                        self.cwd)

    def compile_list(self, entries, package):
        """Compiles (index, definition file) entries; returns the package bytes."""
        self.write("fonts.lst", "".join("%d %s\n" % entry for entry in entries))
        run = self.run_program("fonts.lst", package)
        self.assertEqual(run.status, 0, run.stdout)
        return run.read(package)

    def block(self, data, index):
        slots = decode_package(self, data)
        start = 6 + slots[index - 1]
        _, _, size = decode_block(self, data, start)
        return data[start : start + size]

    def read_text(self, name):
        with open(os.path.join(self.cwd, name), "rb") as f:
            return f.read().decode("latin-1")


class WorkedExample(ExportCase):
    def test_bdf_text(self):
        self.write("tiny.txt", TINY_DEFINITION)
        self.compile_list([(1, "tiny.txt")], "tiny.pak")
        run = self.export("tiny.pak", 1, "--descent", 1, "-o", "tiny.bdf")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(run.stderr, b"")
        self.assertEqual(self.read_text("tiny.bdf"), TINY_BDF)
        run = self.export("tiny.pak", 1, "--descent", 1)
        self.assertEqual(run.stdout.decode("latin-1").replace("\r\n", "\n"), TINY_BDF)

    def test_from_a_list_the_recorded_ascent_places_the_baseline(self):
        # The definition records "; Ascent: 5" in a cell of 6 rows: the BDF of --descent 1.
        self.write("tiny.txt", TINY_DEFINITION)
        self.write("tiny.lst", "1 tiny.txt\n")
        from_list = lambda *extra: run_tool(["export-bdf", "--list", "tiny.lst", "--font", "1"]
                                            + list(extra), self.cwd)
        run = from_list("-o", "tiny.bdf")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(run.stderr, b"")
        self.assertEqual(self.read_text("tiny.bdf"), TINY_BDF)
        # --descent still decides; without the line the baseline is the cell's bottom.
        lines = from_list("--descent", "2").stdout.decode("latin-1").splitlines()
        self.assertIn("FONT_ASCENT 4", lines)
        self.assertIn("FONT_DESCENT 2", lines)
        self.write("tiny.txt", TINY_DEFINITION.replace("; Ascent: 5\n", ""))
        lines = from_list().stdout.decode("latin-1").splitlines()
        self.assertIn("FONT_ASCENT 6", lines)
        self.assertIn("FONT_DESCENT 0", lines)
        self.write("tiny.txt", TINY_DEFINITION.replace("; Height: 6", "; Height: 0"))
        run = from_list()
        self.assertEqual(run.status, 1)
        self.assertEqual(run.error_lines()[-1],
                         "glyphpak-tool export-bdf: tiny.lst has errors; nothing was exported")

    def test_from_a_list_only_the_font_exported_is_reported(self):
        # Fonts 1 and 3 leave a code out, font 2 does not compile: exporting font 1 or 3 says
        # only what that font says, its skipped codes only when asked and an import's never.
        self.write("hand.txt", HAND_DRAWN_WITH_GAP)
        self.write("imported.txt", IMPORTED_WITH_GAP)
        self.write("broken.txt", TINY_DEFINITION.replace("; Height: 6", "; Height: 0"))
        self.write("fonts.lst", "1 hand.txt\n2 broken.txt\n3 imported.txt\n")
        cases = (
            (1, [], {}, []),
            (1, ["--verbose"], {}, [HAND_DRAWN_SKIP]),
            (1, [], {"GLYPHPAK_VERBOSE": "1"}, [HAND_DRAWN_SKIP]),
            (3, ["--verbose"], {}, []),
        )
        for font, args, env, expected in cases:
            with self.subTest(font=font, args=args, env=env):
                run = run_tool(["export-bdf", "--list", "fonts.lst", "--font", str(font),
                                "-o", "out.bdf"] + args, self.cwd,
                               env=dict({"GLYPHPAK_VERBOSE": ""}, **env))
                self.assertEqual((run.status, run.error_lines()), (0, expected))
        run = run_tool(["export-bdf", "--list", "fonts.lst", "--font", "2"], self.cwd)
        self.assertEqual(run.status, 1)
        self.assertEqual(run.error_lines()[-1],
                         "glyphpak-tool export-bdf: fonts.lst has errors; nothing was exported")

    def test_refusals(self):
        self.write("tiny.txt", TINY_DEFINITION)
        self.compile_list([(2, "tiny.txt")], "tiny.pak")
        prefix = "glyphpak-tool export-bdf: "
        cases = (
            (["missing.pak", 1], 2, [prefix + "cannot read missing.pak: fopen: No such file or "
                                     "directory"]),
            (["tiny.pak", 1], 1, [prefix + "tiny.pak has no font at index 1"]),
            (["tiny.pak", 2, "--descent", 7], 2,
             [prefix + "--descent 7 is more than the font's height of 6 rows"]),
        )
        for args, status, messages in cases:
            with self.subTest(args=args):
                run = self.export(*args)
                self.assertEqual(run.status, status)
                self.assertEqual(run.stderr.decode("latin-1").splitlines(), messages)
        # A slot that points at bytes no block can be read from: the reader's findings, exit 1.
        data = bytearray(b"\x1b\x45" + bytes(4) + bytes(512) + b"\x05\x41\x40\x05")
        data[6:10] = (512).to_bytes(4, "little")
        data[2:6] = (len(data) - 6).to_bytes(4, "little")
        self.write("broken.pak", bytes(data))
        run = self.export("broken.pak", 1)
        self.assertEqual(run.status, 1)
        lines = run.stderr.decode("latin-1").splitlines()
        # The reader's finding first: the first-code byte of the block at 6 + 512 breaks a rule.
        self.assertEqual(len(lines), 2, lines)
        self.assertTrue(lines[0].startswith("broken.pak: offset 519: "), lines)
        self.assertEqual(lines[1], prefix + "the font at index 1 of broken.pak is not valid")
        self.assertEqual(run.stdout, b"")


class FreeTypeOpens(ExportCase):
    def setUp(self):
        super().setUp()
        missing = freetype_available()
        if missing:
            self.skipTest(missing)

    def test_freetype_sees_the_packages_pixels(self):
        examples = os.path.join(SOURCE_DIR, "examples")
        entries = [(index, program_path(os.path.join(examples, "fonts", name))) for index, name in
                   ((1, "digits5x7.txt"), (2, "lower.txt"), (3, "icons.txt"), (4, "bigdigits.txt"))]
        data = self.compile_list(entries, "example.pak")
        slots = decode_package(self, data)
        for index, descent in ((1, 0), (2, 2), (3, 0), (4, 5)):
            with self.subTest(font=index, descent=descent):
                header, glyphs, _ = decode_block(self, data, 6 + slots[index - 1])
                run = self.export("example.pak", index, "--descent", descent, "-o", "font.bdf")
                self.assertEqual(run.status, 0, run.stderr)
                reference = freetype_reference(os.path.join(self.cwd, "font.bdf"), header[1],
                                               header[2])
                self.assertEqual((reference["family"], reference["pixel_size"]),
                                 ("example %d" % index, header[0]))
                self.assertEqual((reference["ascent"], reference["descent"]),
                                 (header[0] - descent, descent))
                for code, glyph in reference["glyphs"].items():
                    self.assertEqual((glyph["left"], glyph["top"], glyph["advance"]),
                                     (0, header[0] - descent, len(glyphs[code][0])))
                # Every glyph fills its cell, so the import rules place FreeType's rows as they
                # are: the package's own pixels.
                _, seen, grown = expected_font(reference, header[1])
                self.assertFalse(grown)
                self.assertEqual(seen, glyphs)


class RoundTrip(ExportCase):
    def setUp(self):
        super().setUp()
        if not import_built(self.cwd):
            self.skipTest("this glyphpak-tool has no import (built without FreeType)")
        missing = freetype_available()
        if missing:
            self.skipTest(missing)

    def test_export_then_import_gives_the_same_block(self):
        checked = 0
        for path, first, last, size in ROUND_TRIPS:
            if not os.path.exists(path):
                print("skipped %s: not installed" % path)
                continue
            for descent in (0, 3):
                with self.subTest(font=os.path.basename(path), descent=descent):
                    self.check_round_trip(path, first, last, size, descent)
                    checked += 1
        if checked == 0:
            self.skipTest("none of the fonts is installed")

    def check_round_trip(self, path, first, last, size, descent):
        sized = ["--size", str(size)] if size else []
        run = run_tool(["import", program_path(path), "--first", str(first), "--last", str(last),
                        "-o", "a.txt"] + sized, self.cwd)
        self.assertEqual(run.status, 0, run.stderr)
        original = self.block(self.compile_list([(1, "a.txt")], "a.pak"), 1)
        run = self.export("a.pak", 1, "--descent", descent, "-o", "a.bdf")
        self.assertEqual(run.status, 0, run.stderr)
        # FreeType reads the BDF back as the pixels it rendered from the original font.
        _, glyphs, _ = decode_block(self, original, 0)
        reference = freetype_reference(os.path.join(self.cwd, "a.bdf"), original[1], original[2])
        self.assertEqual(expected_font(reference, original[1])[1], glyphs)
        run = run_tool(["import", "a.bdf", "--first", str(original[1]), "--last",
                        str(original[2]), "-o", "b.txt"], self.cwd)
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(run.stderr, b"", "no trimmed range, no grown cell")
        again = self.block(self.compile_list([(1, "b.txt")], "b.pak"), 1)
        self.assertEqual(again, original)


if __name__ == "__main__":
    unittest.main()
