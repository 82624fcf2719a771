"""glyphpak-tool import from several sources: a text font from DejaVu Sans and icons drawn in a
BDF font of this test's own, merged into one font and the icons remapped with --map, checked
glyph by glyph against FreeType's rendering of each source, laid out by the import rules on one
baseline; a code that two sources draw, with and without --first-wins; what the definition
records of the mapped codes; and the command lines that are refused."""

import os
import shutil
import subprocess
import unittest

from glyphpak_run import PLATFORM, SOURCE_DIR, program_path
from test_import import DEJAVU, ImportCase, bdf_font, expected_font
from tool_run import freetype_available, freetype_reference, run_tool

SANS = DEJAVU + "/DejaVuSans.ttf"
# The path as the program spells it in its messages (a drive path under Wine).
SANS_SHOWN = program_path(SANS)

# Icons on private-use code points, taller than the text above the baseline (13 rows over it,
# 2 under), and an "A" of their own that clashes with the text font's.
ICONS = [
    (0xE000, 7, 0, -2, ["######", "#....#", "#....#", "#....#", "#....#", "#....#", "#....#",
                        "#....#", "#....#", "#....#", "#....#", "#....#", "#....#", "#....#",
                        "######"]),
    (0xE001, 7, 0, 0, ["..##..", ".####.", "######", "..##..", "..##.."]),
    (0xE002, 5, 1, 3, ["#..#", ".##.", ".##.", "#..#"]),
    (65, 7, 0, 0, ["######", "#....#", "######", "#....#"]),
]


def icon_font():
    """The icons as a BDF font whose codes are Unicode's (ISO 10646), so FreeType gives it a
    Unicode map."""
    text = bdf_font(ICONS, 13, 2, family="Icons")
    count = int(text.split("STARTPROPERTIES ")[1].split("\n")[0])
    text = text.replace("STARTPROPERTIES %d\n" % count,
                        'STARTPROPERTIES %d\nCHARSET_REGISTRY "ISO10646"\nCHARSET_ENCODING "1"\n'
                        % (count + 2))
    return text


def merged_reference(*references):
    """FreeType's glyphs of several sources as one font: each code from the first source that
    has it, the size's rows above and below the baseline the most of any source."""
    merged = {"ascent": max(r["ascent"] for r in references),
              "descent": max(r["descent"] for r in references), "glyphs": {}}
    for reference in references:
        for code, glyph in reference["glyphs"].items():
            merged["glyphs"].setdefault(code, glyph)
    return merged


def source_name(reference):
    name = " ".join(n for n in (reference["family"], reference["style"]) if n)
    return "%s, %d px" % (name, reference["pixel_size"])


class Sources(ImportCase):
    def setUp(self):
        super().setUp()
        missing = freetype_available()
        if missing:
            self.skipTest(missing)
        if not os.path.exists(SANS):
            self.skipTest("fonts-dejavu-core is not installed")
        self.write("icons.bdf", icon_font())

    def imported(self, *args):
        run = self.import_font(*args, "-o", "merged.txt")
        self.assertEqual(run.status, 0, run.stderr)
        with open(os.path.join(self.cwd, "merged.txt"), "rb") as f:
            return run, f.read().decode("latin-1")

    def test_text_and_remapped_icons_on_one_baseline(self):
        icons = os.path.join(self.cwd, "icons.bdf")
        run, text = self.imported("--font", SANS, "--size", 12, "--range", "32-126",
                                  "--font", "icons.bdf", "--map", "U+E000-U+E002:128")
        text_reference = freetype_reference(SANS, 32, 126, 12)
        icon_reference = freetype_reference(icons, 128, 130, 0,
                                            {128: 0xE000, 129: 0xE001, 130: 0xE002})
        self.assertEqual(sorted(icon_reference["glyphs"]), [128, 129, 130])
        reference = merged_reference(text_reference, icon_reference)
        # The icons reach 13 rows above the baseline, more than DejaVu's 12 px ascent.
        self.assertGreater(icon_reference["ascent"], text_reference["ascent"])
        header, glyphs, _ = expected_font(reference, 32)
        self.assertEqual(self.compile_definition(text), (header, glyphs))
        ascent = header[0] - reference["descent"]
        self.assertEqual(text.splitlines()[:3], [
            "; Source: %s + %s" % (source_name(text_reference), source_name(icon_reference)),
            "; Code points: latin1 128-130=U+E000-U+E002",
            "; Ascent: %d" % ascent,
        ])
        self.assertEqual(run.error_lines(), [])

    @unittest.skipIf(PLATFORM == "windows", "the firmware is built with the host's compiler")
    def test_the_firmware_draws_a_mapped_icon_from_its_code_point(self):
        cc = shutil.which("cc") or shutil.which("gcc")
        if cc is None:
            self.skipTest("no C compiler (cc)")
        _, text = self.imported("--font", SANS, "--size", 12, "--range", "65-66",
                                "--font", "icons.bdf", "--map", "U+E000-U+E002:128")
        self.write("fonts.lst", "1 merged.txt\n")
        run = run_tool(["export-c", "--list", "fonts.lst", "--name", "ui", "-o", "ui.h",
                        "--source", "ui.c"], self.cwd)
        self.assertEqual(run.status, 0, run.stderr)
        # U+E001 in UTF-8 is EE 80 81; the decoder calls plot for each ink pixel.
        self.write("main.c", """#include <stdio.h>
#include "ui.h"
static void plot(void *context, int x, int y) { (void)context; printf("%d,%d ", x, y); }
int main(void) {
    glyphpak_package package;
    glyphpak_font font;
    if (glyphpak_open(&package, ui, ui_LENGTH) != 0) return 3;
    if (glyphpak_find_font(&package, 1, &font) != 0) return 4;
    glyphpak_draw_utf8(&font, "\\xEE\\x80\\x81", 3, 0, 0, 0, ui_FONT_1_MAP, plot, NULL);
    return 0;
}
""")
        runtime = os.path.join(SOURCE_DIR, "runtime")
        exe = os.path.join(self.cwd, "draw")
        subprocess.run([cc, "-std=c99", "-Wall", "-Werror", "-I", runtime, "-o", exe, "main.c",
                        "ui.c", os.path.join(runtime, "glyphpak_font.c")],
                       cwd=self.cwd, check=True, timeout=120)
        drawn = subprocess.run([exe], capture_output=True, timeout=60, check=True).stdout.split()
        _, glyphs, _ = expected_font(merged_reference(
            freetype_reference(SANS, 65, 66, 12),
            freetype_reference(os.path.join(self.cwd, "icons.bdf"), 128, 130, 0,
                               {128: 0xE000, 129: 0xE001, 130: 0xE002})), 65)
        expected = ["%d,%d" % (x, y) for y, row in enumerate(glyphs[129])
                    for x, ink in enumerate(row) if ink]
        self.assertTrue(expected)
        self.assertEqual([p.decode() for p in drawn], expected)

    def test_a_code_two_sources_draw(self):
        # The text font's 65 to 70 and the icon font's 65: refused, or the first one's taken.
        args = ["--font", SANS, "--size", 12, "--range", "65-70", "--font", "icons.bdf",
                "--range", "60-70", "--map", "U+E001:71"]
        clash = ("code 65 is drawn by both %s and icons.bdf; " % SANS_SHOWN)
        run = self.import_font(*args, "-o", "merged.txt")
        self.assertEqual(run.status, 2)
        self.assertEqual(run.error_lines(), [
            "glyphpak-tool import: " + clash + "give --first-wins to take it from " + SANS_SHOWN])
        self.assertFalse(os.path.exists(os.path.join(self.cwd, "merged.txt")))

        run, text = self.imported(*args, "--first-wins")
        self.assertEqual(run.error_lines(), [
            "glyphpak-tool import: " + clash + "it is taken from " + SANS_SHOWN])
        text_reference = freetype_reference(SANS, 65, 70, 12)
        icon_reference = freetype_reference(os.path.join(self.cwd, "icons.bdf"), 65, 71, 0,
                                            {65: 65, 71: 0xE001})
        header, glyphs, _ = expected_font(merged_reference(text_reference, icon_reference), 65)
        self.assertEqual(self.compile_definition(text), (header, glyphs))
        # The other way round, the icon's "A" is the one.
        run, text = self.imported("--font", "icons.bdf", "--range", "65", "--font", SANS,
                                  "--size", 12, "--range", "65-66", "--first-wins")
        header, glyphs, _ = expected_font(merged_reference(
            freetype_reference(os.path.join(self.cwd, "icons.bdf"), 65, 65, 0),
            freetype_reference(SANS, 65, 66, 12)), 65)
        self.assertEqual(self.compile_definition(text), (header, glyphs))

    def test_clashes_in_runs_per_pair_of_sources(self):
        self.write("copy.bdf", icon_font())
        run = self.import_font("--font", "icons.bdf", "--map", "U+E000-U+E002:100",
                               "--font", "copy.bdf", "--map", "U+E000-U+E001:100",
                               "--range", "65", "--font", SANS, "--size", 12,
                               "--range", "65-66", "--range", "100-102")
        self.assertEqual(run.status, 2)
        self.assertEqual(run.error_lines(), [
            "glyphpak-tool import: codes 100 to 101 are drawn by both icons.bdf and copy.bdf; "
            "give --first-wins to take them from icons.bdf",
            "glyphpak-tool import: code 65 is drawn by both copy.bdf and %s; give --first-wins "
            "to take it from copy.bdf" % SANS_SHOWN,
            "glyphpak-tool import: codes 100 to 102 are drawn by both icons.bdf and %s; give "
            "--first-wins to take them from icons.bdf" % SANS_SHOWN,
        ])

    def test_mapped_codes_under_a_code_page(self):
        # cp1251: code 200 is U+0418, which the map replaces; code 65 is U+0041 anyway, so it is
        # not recorded.
        run, text = self.imported("--font", SANS, "--size", 12, "--map", "U+E001:200",
                                  "--map", "U+0041:65", "--font", "icons.bdf",
                                  "--map", "U+E001:201", "--encoding", "cp1251")
        self.assertEqual(text.splitlines()[1], "; Code points: cp1251 201=U+E001")
        # DejaVu has no U+E001: said, as a character asked for by name.
        self.assertEqual(run.error_lines(), [
            "glyphpak-tool import: %s: the font has no U+E001 (code 200); it is left out"
            % SANS_SHOWN])
        header, glyphs, _ = expected_font(merged_reference(
            freetype_reference(SANS, 65, 65, 12),
            freetype_reference(os.path.join(self.cwd, "icons.bdf"), 201, 201, 0,
                               {201: 0xE001})), 65)
        self.assertEqual(self.compile_definition(text), (header, glyphs))
        # The firmware's code map holds the one pair that is not cp1251's nor ASCII: U+E001 at
        # code 201, where cp1251 has U+0419.
        self.write("fonts.lst", "1 merged.txt\n")
        run = run_tool(["export-c", "--list", "fonts.lst", "--name", "f"], self.cwd)
        self.assertEqual(run.status, 0, run.stderr)
        header = run.stdout.decode("latin-1").splitlines()
        start = header.index("static const uint16_t f_font_1_map_code_points[1] = {")
        self.assertEqual(header[start:start + 4], [
            "static const uint16_t f_font_1_map_code_points[1] = {",
            "    0xE001u,",
            "};",
            "static const glyphpak_code_map f_font_1_map = {f_font_1_map_code_points, NULL, "
            "NULL, 1u, 201u, 128u};"])

    def test_the_code_points_line_is_read_whole(self):
        # Each "NNN=U+E001" item is 10 characters: after "; Code points: latin1 " (22), 43 of
        # them and their 42 spaces make a line of 494 characters, which a read takes whole; 45
        # make 516, more than the 499 a definition line holds.
        def maps(count):
            return [arg for code in range(100, 100 + 2 * count, 2)
                    for arg in ("--map", "U+E001:%d" % code)]
        run, text = self.imported("icons.bdf", *maps(43))
        line = text.splitlines()[1]
        self.assertEqual(len(line), 494)
        self.assertEqual(line, "; Code points: latin1 " +
                         " ".join("%d=U+E001" % code for code in range(100, 186, 2)))
        run = self.import_font("icons.bdf", *maps(45), "-o", "long.txt")
        self.assertEqual(run.status, 1)
        self.assertEqual(run.error_lines(), [
            "glyphpak-tool import: icons.bdf: the ; Code points: line would be 516 characters, "
            "over the 499 a definition line holds; map fewer runs"])
        self.assertFalse(os.path.exists(os.path.join(self.cwd, "long.txt")))

    def test_one_source_with_a_map_keeps_the_single_form(self):
        run, text = self.imported("icons.bdf", "--map", "U+E001-U+E002:1")
        self.assertEqual(text.splitlines()[:3], [
            "; Source: Icons Regular, 15 px", "; Code points: latin1 1-2=U+E001-U+E002",
            "; Ascent: 13"])
        header, glyphs, _ = expected_font(freetype_reference(
            os.path.join(self.cwd, "icons.bdf"), 1, 2, 0, {1: 0xE001, 2: 0xE002}), 1)
        self.assertEqual(self.compile_definition(text), (header, glyphs))

    def test_refused_command_lines(self):
        cases = [
            (["icons.bdf", "--font", "icons.bdf", "--range", "65"],
             "glyphpak-tool import: give FONTFILE or --font FILE, not both"),
            (["--range", "65", "--font", "icons.bdf"],
             "glyphpak-tool import: an option that chooses codes follows the --font it is for"),
            (["--range", "65"],
             "glyphpak-tool import: give a font: FONTFILE, or --font FILE once for each source"),
            (["--font", "icons.bdf", "--range", "65", "--font", "icons.bdf"],
             "glyphpak-tool import: no codes chosen: give --first and --last, --range, --symbols, "
             "--symbols-file or --map"),
            (["--font", "icons.bdf", "--map", "U+E000-U+E00F:250"],
             "glyphpak-tool import: --map U+E000-U+E00F:250: 16 codes from code 250 run past "
             "code 255"),
            (["--font", "icons.bdf", "--map", "U+E000:7", "--map", "U+E001:7"],
             "glyphpak-tool import: --map U+E001:7: code 7 is mapped already"),
            (["--font", "icons.bdf", "--range", "65", "--font", SANS, "--size", "12",
              "--range", "66", "--codes", "dense"],
             "glyphpak-tool import: --codes dense takes one font: it numbers one font's "
             "characters from the lowest"),
            (["icons.bdf", "--range", "U+E000-U+E002", "--map", "U+E001:7", "--codes", "dense"],
             "glyphpak-tool import: --map places characters at codes of its own; it does not go "
             "with --codes dense"),
            (["--font", "icons.bdf", "--map", "E000:7"],
             "glyphpak-tool import: --map E000:7: give SOURCE:CODE, SOURCE a code point U+XXXX "
             "or a run U+XXXX-U+YYYY (or the font's own codes in decimal), CODE the first code it "
             "goes to, 0 to 255"),
        ]
        for args, error in cases:
            with self.subTest(args=args):
                run = self.import_font(*args)
                self.assertEqual((run.status, run.stdout), (2, b""))
                self.assertEqual(run.error_lines(), [error])


if __name__ == "__main__":
    unittest.main()
