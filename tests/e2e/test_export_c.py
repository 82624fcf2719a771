"""glyphpak-tool export-c --list: a font list compiled in memory straight into a C header, the
array split into a source file, the dependency file for build systems, and what the definitions
record written beside the array (the baseline, the code map of the code page)."""

import os
import re
import shlex
import shutil
import subprocess
import time
import unittest

from definition_files import HAND_DRAWN_SKIP, HAND_DRAWN_WITH_GAP, IMPORTED_WITH_GAP
from glyphpak_run import PLATFORM, SOURCE_DIR, GlyphpakTestCase, program_env
from test_glyphpak_font_list import ODD_BLOCK
from tool_packages import TWO_FONTS, ToolTestCase
from tool_run import TOOL, run_tool

RUNTIME = os.path.join(SOURCE_DIR, "runtime")
PREFIX = "glyphpak-tool export-c: "

TWO_LETTERS = """; Example font
; First char: 65
; Last char: 66
; Type: proportional
; Max width: 5
; Height: 3
65
.#.
#.#
###
66
####.
#...#
####.
"""

# Recorded as an import records it: two free lines of metadata, then the five value lines.
DIGIT = """; Source: hand-drawn, 4 px
; Encoding: cp1251
; Ascent: 3
; First char: 48
; Last char: 48
; Type: monospaced
; Max width: 3
; Height: 4
48
###
#.#
###
...
"""


def dot_font(codes, encoding):
    """A definition drawing each code as one ink pixel, recorded in `encoding`, or in a
    "; Code points:" line when `encoding` holds a code point."""
    line = "; Code points: " if "U+" in encoding else "; Encoding: "
    text = "%s%s\n; First char: %d\n; Last char: %d\n; Type: monospaced\n" \
           "; Max width: 1\n; Height: 1\n" % (line, encoding, codes[0], codes[-1])
    return text + "".join("%d\n#\n" % code for code in codes)


def array_bytes(text, name):
    """The bytes of `name`'s array in C source, read from its 0x.. items."""
    body = re.search(r"uint8_t %s\[[^\]]*\] = \{(.*?)\};" % name, text, re.S).group(1)
    body = re.sub(r"/\*.*?\*/", "", body, flags=re.S)
    return bytes(int(item, 16) for item in re.findall(r"0x([0-9A-F]{2})", body))


def runtime_has_code_maps():
    with open(os.path.join(RUNTIME, "glyphpak_font.h")) as f:
        return "glyphpak_code_map" in f.read()


class ExportFromList(GlyphpakTestCase):
    @classmethod
    def setUpClass(cls):
        cls.cc = shutil.which("cc") or shutil.which("gcc")

    def tool(self, *args, env=None):
        return run_tool([str(a) for a in args], self.cwd, env=env)

    def read_text(self, name):
        with open(os.path.join(self.cwd, name), "rb") as f:
            return f.read().decode("latin-1")

    def bundled_example(self):
        shutil.copytree(os.path.join(SOURCE_DIR, "examples", "fonts"),
                        os.path.join(self.cwd, "fonts"))
        shutil.copy(os.path.join(SOURCE_DIR, "examples", "fonts.lst"), self.cwd)

    def test_the_array_is_the_package_glyphpak_writes(self):
        self.bundled_example()
        self.assertEqual(self.run_program("fonts.lst", "example.pak").status, 0)
        with open(os.path.join(self.cwd, "example.pak"), "rb") as f:
            package = f.read()
        run = self.tool("export-c", "--list", "fonts.lst", "--name", "example", "-o", "fonts.h")
        self.assertEqual(run.status, 0, run.stderr)
        # Three fonts leave codes out, which lint warns about; export-c says so only when asked.
        self.assertEqual(run.error_lines(), [])
        lint = self.tool("lint", "fonts.lst")
        verbose = self.tool("export-c", "--list", "fonts.lst", "--name", "example", "--verbose",
                            "-o", "fonts.h")
        self.assertEqual(verbose.error_lines(), lint.stdout.decode().splitlines()[:-1])
        self.assertEqual(len(verbose.error_lines()), 7)
        header = self.read_text("fonts.h")
        self.assertEqual(array_bytes(header, "example"), package)
        self.assertIn("#define example_LENGTH %du\n" % len(package), header)
        self.assertIn("static const uint8_t example[%d] = {" % len(package), header)
        # No package file and no log: only the header is written.
        self.assertEqual(sorted(os.listdir(self.cwd)), ["example.pak", "fonts", "fonts.h",
                                                        "fonts.lst", "glyphpak.LOG"])
        # One font's block, as --font takes it from a package.
        run = self.tool("export-c", "--list", "fonts.lst", "--font", 3, "--name", "icons",
                        "-o", "icons.h")
        self.assertEqual(run.status, 0, run.stderr)
        slot = int.from_bytes(package[6 + 2 * 4 : 6 + 3 * 4], "little")
        block = array_bytes(self.read_text("icons.h"), "icons")
        self.assertEqual(block, package[6 + slot : 6 + slot + len(block)])
        self.assertEqual(block[:3], bytes([8, 1, 8]))  # height 8, codes 1 to 8

    def test_a_fault_is_reported_as_lint_reports_it(self):
        self.write("a.txt", TWO_LETTERS)
        self.write("b.txt", TWO_LETTERS.replace("; Height: 3", "; Height: 0"))
        self.write("fonts.lst", "1 a.txt\n2 b.txt\nnot an entry\n")
        lint = self.tool("lint", "fonts.lst")
        self.assertEqual(lint.status, 1)
        run = self.tool("export-c", "--list", "fonts.lst", "--name", "f", "-o", "f.h",
                        "--depfile", "f.d")
        self.assertEqual(run.status, 1)
        # lint's lines but its count, then what export-c did.
        self.assertEqual(run.error_lines(), lint.stdout.decode().splitlines()[:-1] + [
            PREFIX + "fonts.lst has errors; nothing was exported"])
        self.assertEqual(run.error_lines()[0], 'b.txt:6: error: Invalid font file format (8b) - '
                                               'File: "b.txt", height value invalid: 0')
        self.assertFalse(os.path.exists(os.path.join(self.cwd, "f.h")))
        self.assertFalse(os.path.exists(os.path.join(self.cwd, "f.d")))
        run = self.tool("export-c", "--list", "missing.lst", "--name", "f")
        self.assertEqual(run.status, 2)
        self.assertTrue(run.error_lines()[0].startswith(PREFIX + "cannot read missing.lst: "))

    def test_skipped_codes_are_said_only_when_asked_and_never_for_an_import(self):
        self.write("hand.txt", HAND_DRAWN_WITH_GAP)
        self.write("imported.txt", IMPORTED_WITH_GAP)
        self.write("fonts.lst", "1 hand.txt\n2 imported.txt\n")
        cases = (
            ([], {}, []),
            (["--verbose"], {}, [HAND_DRAWN_SKIP]),
            ([], {"GLYPHPAK_VERBOSE": "1"}, [HAND_DRAWN_SKIP]),
            ([], {"GLYPHPAK_VERBOSE": "0"}, []),
            ([], {"GLYPHPAK_VERBOSE": ""}, []),
            (["--verbose", "--font", "1"], {}, [HAND_DRAWN_SKIP]),
            (["--verbose", "--font", "2"], {}, []),
        )
        for args, env, expected in cases:
            with self.subTest(args=args, env=env):
                # Unset unless the case sets it, whatever the caller's environment holds.
                run = self.tool("export-c", "--list", "fonts.lst", "--name", "f", "-o", "f.h",
                                *args, env=dict({"GLYPHPAK_VERBOSE": ""}, **env))
                self.assertEqual(run.status, 0, run.stderr)
                self.assertEqual(run.error_lines(), expected)
        # glyphpak itself says every skip, the imported font's too.
        program = self.run_program("fonts.lst", "fonts.pak")
        self.assertEqual(program.status, 0)
        self.assertEqual(program.stdout.count(b"Skipping font characters"), 2)

    def test_with_font_only_that_index_is_compiled(self):
        # A broken font on another index neither fails the export nor is reported.
        self.write("hand.txt", HAND_DRAWN_WITH_GAP)
        self.write("broken.txt", TWO_LETTERS.replace("; Height: 3", "; Height: 0"))
        self.write("fonts.lst", "1 hand.txt\n2 broken.txt\n")
        run = self.tool("export-c", "--list", "fonts.lst", "--font", "1", "--name", "f",
                        "-o", "f.h", "--depfile", "f.d", "--verbose")
        self.assertEqual((run.status, run.error_lines()), (0, [HAND_DRAWN_SKIP]))
        self.assertNotIn("broken.txt", self.read_text("f.d"))
        run = self.tool("export-c", "--list", "fonts.lst", "--font", "2", "--name", "f")
        self.assertEqual(run.status, 1)
        self.assertEqual(run.error_lines()[0], 'broken.txt:6: error: Invalid font file format (8b) '
                                               '- File: "broken.txt", height value invalid: 0')

    def test_usage(self):
        self.write("a.txt", TWO_LETTERS)
        self.write("fonts.lst", "1 a.txt\n")
        cases = (
            (["--name", "f"], "give either a PACKAGE or --list LIST"),
            (["x.pak", "--list", "fonts.lst", "--name", "f"], "give either a PACKAGE or --list LIST"),
            (["--list", "fonts.lst", "--name", "f", "--source", "f.c"],
             "--source and --depfile need the header's name: -o FILE.h"),
            (["--list", "fonts.lst", "--name", "f", "--depfile", "f.d"],
             "--source and --depfile need the header's name: -o FILE.h"),
            (["--list", "fonts.lst", "--name", "f", "--compact"],
             "--compact needs --font N or --blocks: a package holds plain blocks"),
            (["--list", "fonts.lst", "--name", "f", "--encoding", "utf-8"], None),
        )
        for args, message in cases:
            with self.subTest(args=args):
                run = self.tool("export-c", *args)
                self.assertEqual(run.status, 2)
                if message:
                    self.assertEqual(run.error_lines(), [PREFIX + message])
                else:
                    self.assertTrue(run.error_lines()[0].startswith(
                        PREFIX + "--encoding utf-8: not a code page this tool knows (latin1, "))

    def test_depfile_names_the_list_and_every_definition(self):
        if PLATFORM == "windows":
            self.skipTest("the paths are the emulator's")
        os.mkdir(os.path.join(self.cwd, "my fonts"))
        self.write("my fonts/a.txt", TWO_LETTERS)
        self.write("my fonts/b$.txt", TWO_LETTERS)
        self.write("fonts.lst", "FONTS: my fonts\n1 a.txt\n2 b$.txt\n")
        run = self.tool("export-c", "--list", "fonts.lst", "--name", "f", "-o", "out/f.h",
                        "--depfile", "f.d")
        self.assertEqual(run.status, 2)  # the folder of -o does not exist
        os.mkdir(os.path.join(self.cwd, "out"))
        run = self.tool("export-c", "--list", "fonts.lst", "--name", "f", "-o", "out/f.h",
                        "--depfile", "f.d")
        self.assertEqual(run.status, 0, run.stderr)
        here = os.path.realpath(self.cwd).replace(" ", "\\ ")
        # Make's rule: spaces escaped, "$" doubled, one prerequisite a line.
        self.assertEqual(self.read_text("f.d"),
                         "%s/out/f.h: \\\n  %s/fonts.lst \\\n  %s/my\\ fonts/a.txt \\\n"
                         "  %s/my\\ fonts/b$$.txt\n" % (here, here, here, here))

    def test_source_split_into_two_translation_units(self):
        if self.cc is None:
            self.skipTest("no C compiler (cc)")
        self.bundled_example()
        self.assertEqual(self.run_program("fonts.lst", "example.pak").status, 0)
        with open(os.path.join(self.cwd, "example.pak"), "rb") as f:
            package = f.read()
        run = self.tool("export-c", "--list", "fonts.lst", "--name", "example", "-o",
                        "example.h", "--source", "example.c")
        self.assertEqual(run.status, 0, run.stderr)
        header = self.read_text("example.h")
        self.assertIn("extern const uint8_t example[example_LENGTH];", header)
        self.assertNotIn("0x", header)
        self.assertEqual(array_bytes(self.read_text("example.c"), "example"), package)
        # Two files include the header; the array exists once, and the decoder opens it.
        self.write("other.c", '#include "example.h"\n'
                              'const uint8_t *array_seen_by_other(void) { return example; }\n')
        self.write("main.c", """#include <stdio.h>
#include "example.h"
#include "glyphpak_font.h"
const uint8_t *array_seen_by_other(void);
int main(void) {
    glyphpak_package package;
    glyphpak_font font;
    if (array_seen_by_other() != example) return 3;
    if (glyphpak_open(&package, example, example_LENGTH) != 0) return 4;
    if (glyphpak_find_font(&package, 4, &font) != 0) return 5;
    return fwrite(example, 1, example_LENGTH, stdout) == example_LENGTH ? 0 : 6;
}
""")
        exe = os.path.join(self.cwd, "firmware")
        subprocess.run([self.cc, "-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-I",
                        RUNTIME, "-o", exe, "main.c", "other.c", "example.c",
                        os.path.join(RUNTIME, "glyphpak_font.c")], cwd=self.cwd, check=True,
                       timeout=120)
        completed = subprocess.run([exe], capture_output=True, timeout=60)
        self.assertEqual(completed.returncode, 0)
        self.assertEqual(completed.stdout, package)

    def test_ascent_and_code_map_beside_the_array(self):
        self.write("digit.txt", DIGIT)
        self.write("a.txt", TWO_LETTERS)
        self.write("fonts.lst", "1 a.txt\n2 digit.txt\n")
        run = self.tool("export-c", "--list", "fonts.lst", "--name", "f", "-o", "f.h")
        self.assertEqual(run.status, 0, run.stderr)
        header = self.read_text("f.h")
        self.assertIn("#define f_FONT_2_ASCENT 3u\n", header)
        self.assertNotIn("f_FONT_1_ASCENT", header)
        self.assertIn('#include "glyphpak_font.h"\n', header)
        # The digit's code is its own code point in cp1251 too: no map is needed.
        self.assertIn("#define f_FONT_2_MAP ((const glyphpak_code_map *)0)\n", header)
        self.assertNotIn("f_FONT_1_MAP", header)
        self.assertNotIn("f_font_2_map", header)
        # --encoding names the code page of every font; latin1 needs no map.
        run = self.tool("export-c", "--list", "fonts.lst", "--name", "f", "--encoding", "latin1")
        self.assertEqual(run.status, 0, run.stderr)
        header = run.stdout.decode("latin-1")
        self.assertIn("#define f_FONT_1_MAP ((const glyphpak_code_map *)0)", header)
        self.assertIn("#define f_FONT_2_MAP ((const glyphpak_code_map *)0)", header)
        self.assertNotIn("glyphpak_code_map f_", header)
        # A package has no definitions: --encoding alone gives the maps.
        self.assertEqual(self.run_program("fonts.lst", "f.pak").status, 0)
        run = self.tool("export-c", "f.pak", "--font", 2, "--name", "g", "--encoding", "koi8-r")
        self.assertEqual(run.status, 0, run.stderr)
        header = run.stdout.decode("latin-1")
        self.assertIn("#define g_FONT_2_MAP ((const glyphpak_code_map *)0)", header)
        self.assertNotIn("g_FONT_1_MAP", header)
        self.assertNotIn("ASCENT", header)

    def test_bare_blocks_each_in_an_array_of_its_own(self):
        self.write("a.txt", TWO_LETTERS)
        self.write("digit.txt", DIGIT)
        self.write("fonts.lst", "1 a.txt\n3 digit.txt\n")
        # Worked out from the definitions: header, offset table, glyph records.
        two_letters = bytes([3, 0x41, 0x42, 0x85, 8, 0, 13, 0,
                             3, 1, 0x02, 0x05, 0x07,
                             5, 1, 0x0F, 0x11, 0x0F])
        digit = bytes([4, 0x30, 0x30, 0x03, 6, 0, 3, 1, 0x07, 0x05, 0x07, 0x00])
        run = self.tool("export-c", "--list", "fonts.lst", "--blocks", "--name", "f", "-o", "f.h")
        self.assertEqual(run.status, 0, run.stderr)
        header = self.read_text("f.h")
        self.assertEqual(array_bytes(header, "f_font_1"), two_letters)
        self.assertEqual(array_bytes(header, "f_font_3"), digit)
        self.assertIn("#define f_font_1_LENGTH 18u\n#define f_font_3_LENGTH 12u\n"
                      "#define f_FONT_3_ASCENT 3u\n", header)
        self.assertIn("#define f_FONT_3_MAP ((const glyphpak_code_map *)0)\n", header)
        # No package around them.
        self.assertNotIn("f_LENGTH", header)
        self.assertNotIn(" f[", header)
        self.assertNotIn("f_font_2", header)
        # With --font, that font's block alone.
        run = self.tool("export-c", "--list", "fonts.lst", "--blocks", "--font", 3, "--name", "f")
        self.assertEqual(run.status, 0, run.stderr)
        header = run.stdout.decode("latin-1")
        self.assertEqual(array_bytes(header, "f_font_3"), digit)
        self.assertNotIn("f_font_1", header)
        if self.cc is None:
            return
        # Split into a source file, the decoder opens each block.
        run = self.tool("export-c", "--list", "fonts.lst", "--blocks", "--name", "f", "-o", "f.h",
                        "--source", "f.c")
        self.assertEqual(run.status, 0, run.stderr)
        self.write("main.c", """#include <stdio.h>
#include "f.h"
static void plot(void *context, int x, int y) { (void)context; printf("%d,%d ", x, y); }
int main(void) {
    glyphpak_font a, digit;
    if (glyphpak_open_font(&a, f_font_1, f_font_1_LENGTH) != 0) return 3;
    if (glyphpak_open_font(&digit, f_font_3, f_font_3_LENGTH) != 0) return 4;
    glyphpak_draw_text(&a, "A", 1, 0, 0, 0, plot, NULL);
    glyphpak_draw_text(&digit, "0", 1, 10, 0, 0, plot, NULL);
    return 0;
}
""")
        exe = os.path.join(self.cwd, "draw")
        subprocess.run([self.cc, "-std=c99", "-Wall", "-Wextra", "-Werror", "-I", RUNTIME, "-o",
                        exe, "main.c", "f.c", os.path.join(RUNTIME, "glyphpak_font.c")],
                       cwd=self.cwd, check=True, timeout=120)
        completed = subprocess.run([exe], capture_output=True, timeout=60, check=True)
        # .#. #.# ### of the A, then ### #.# ### of the digit at x 10.
        self.assertEqual(completed.stdout.decode().split(),
                         ["1,0", "0,1", "2,1", "0,2", "1,2", "2,2",
                          "10,0", "11,0", "12,0", "10,1", "12,1", "10,2", "11,2", "12,2"])

    def test_a_code_map_holds_the_drawn_characters_only(self):
        # (encoding, codes drawn, the map's lines as worked out from the code page's table)
        cases = [
            # ASCII is its own code; the degree sign (B0 is U+00B0) needs its entry above 127;
            # A8 is U+0401, C0 U+0410, C1 U+0411: codes out of code-point order, so an array.
            ("cp1251", [0x41, 0xA8, 0xB0, 0xC0, 0xC1], [
                "static const uint16_t f_font_1_map_code_points[4] = {",
                "    0x00B0u, 0x0401u, 0x0410u, 0x0411u,",
                "};",
                "static const uint8_t f_font_1_map_codes[4] = {",
                "    0xB0u, 0xA8u, 0xC0u, 0xC1u,",
                "};",
                "static const glyphpak_code_map f_font_1_map = {f_font_1_map_code_points, NULL, "
                "f_font_1_map_codes, 4u, 0u, 128u};"]),
            # Consecutive codes in code-point order: the codes are first_code + i.
            ("cp1251", [0x30, 0xC0, 0xC1, 0xC2], [
                "static const uint16_t f_font_1_map_code_points[3] = {",
                "    0x0410u, 0x0411u, 0x0412u,",
                "};",
                "static const glyphpak_code_map f_font_1_map = {f_font_1_map_code_points, NULL, "
                "NULL, 3u, 192u, 128u};"]),
            # Codes import --map put icons at (U+E000 and U+E001 at 128 and 129, not latin1's
            # U+0080 and U+0081); "A" stays its own code.
            ("latin1 128-129=U+E000-U+E001", [0x41, 0x80, 0x81], [
                "static const uint16_t f_font_1_map_code_points[2] = {",
                "    0xE000u, 0xE001u,",
                "};",
                "static const glyphpak_code_map f_font_1_map = {f_font_1_map_code_points, NULL, "
                "NULL, 2u, 128u, 128u};"]),
            # A code points line (import --codes dense): codes 65 and 66 are A and B, 67 and 68
            # the degree sign and an arrow, at consecutive codes; from 67 on nothing is its own
            # code.
            ("U+0041-U+0042 U+00B0 U+2190", [65, 66, 67, 68], [
                "static const uint16_t f_font_1_map_code_points[2] = {",
                "    0x00B0u, 0x2190u,",
                "};",
                "static const glyphpak_code_map f_font_1_map = {f_font_1_map_code_points, NULL, "
                "NULL, 2u, 67u, 67u};"]),
            # Past the Basic Multilingual Plane: 32-bit code points.
            ("U+0041 U+1F600", [65, 66], [
                "static const uint32_t f_font_1_map_code_points[1] = {",
                "    0x1F600u,",
                "};",
                "static const glyphpak_code_map f_font_1_map = {NULL, f_font_1_map_code_points, "
                "NULL, 1u, 66u, 66u};"]),
            # One icon in a cp1251 font: code 128 is U+E000, not cp1251's U+0402; C0 is still
            # U+0410. Out of code-point order, so an array.
            ("cp1251 128=U+E000", [0x41, 0x80, 0xC0], [
                "static const uint16_t f_font_1_map_code_points[2] = {",
                "    0x0410u, 0xE000u,",
                "};",
                "static const uint8_t f_font_1_map_codes[2] = {",
                "    0xC0u, 0x80u,",
                "};",
                "static const glyphpak_code_map f_font_1_map = {f_font_1_map_code_points, NULL, "
                "f_font_1_map_codes, 2u, 0u, 128u};"]),
            # Codes from the first code on, then one given by number: 65 is A, 66 the degree
            # sign, 70 U+E000; from 66 on nothing is its own code.
            ("U+0041 U+00B0 70=U+E000", [65, 66, 70], [
                "static const uint16_t f_font_1_map_code_points[2] = {",
                "    0x00B0u, 0xE000u,",
                "};",
                "static const uint8_t f_font_1_map_codes[2] = {",
                "    0x42u, 0x46u,",
                "};",
                "static const glyphpak_code_map f_font_1_map = {f_font_1_map_code_points, NULL, "
                "f_font_1_map_codes, 2u, 0u, 66u};"]),
        ]
        for encoding, codes, lines in cases:
            with self.subTest(encoding=encoding, codes=codes):
                self.write("font.txt", dot_font(codes, encoding))
                self.write("fonts.lst", "1 font.txt\n")
                run = self.tool("export-c", "--list", "fonts.lst", "--name", "f")
                self.assertEqual(run.status, 0, run.stderr)
                header = run.stdout.decode("latin-1").splitlines()
                start = header.index(lines[0])
                self.assertEqual(header[start:start + len(lines)], lines)
                self.assertIn("#define f_FONT_1_MAP (&f_font_1_map)", header)
        # Split into a source file, the header declares the map.
        self.write("font.txt", dot_font(cases[0][1], "cp1251"))
        run = self.tool("export-c", "--list", "fonts.lst", "--name", "f", "-o", "f.h",
                        "--source", "f.c")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertIn("extern const glyphpak_code_map f_font_1_map;\n", self.read_text("f.h"))
        self.assertIn("\nconst glyphpak_code_map f_font_1_map = {", self.read_text("f.c"))
        # A code points line that is not one, whose codes run past code 255 or into those given
        # by number, or whose code page is none, is refused.
        refusals = [
            ("U+0041 B", [65], "not a list of U+XXXX, U+XXXX-U+YYYY, C=U+XXXX and "
             "C-D=U+XXXX-U+YYYY, codes ascending, at most 256 characters"),
            ("U+0041-U+0043", [254, 255], "names 3 characters, more than the codes 254 to 255"),
            ("U+0041-U+0042 66=U+E000", [65, 66], "2 characters from code 65 on run into code 66"),
            ("cp9999 128=U+E000", [128], "cp9999: not a code page this tool knows ("),
        ]
        for line, codes, said in refusals:
            with self.subTest(line=line):
                self.write("font.txt", dot_font(codes, line))
                run = self.tool("export-c", "--list", "fonts.lst", "--name", "f")
                self.assertEqual(run.status, 2, run.stderr)
                self.assertIn(PREFIX + "; Code points: " + said, run.stderr.decode())

    def test_the_code_map_draws_utf8_through_the_decoder(self):
        if self.cc is None:
            self.skipTest("no C compiler (cc)")
        if not runtime_has_code_maps():
            self.skipTest("this decoder has no code maps")
        # Code 0xC0 of cp1251 is U+0410, whose UTF-8 is D0 90; drawn, it is the digit's glyph
        # moved to that code.
        self.write("letter.txt", DIGIT.replace("First char: 48", "First char: 192")
                   .replace("Last char: 48", "Last char: 192").replace("\n48\n", "\n192\n"))
        self.write("fonts.lst", "1 letter.txt\n")
        run = self.tool("export-c", "--list", "fonts.lst", "--name", "f", "-o", "f.h",
                        "--source", "f.c")
        self.assertEqual(run.status, 0, run.stderr)
        self.write("main.c", """#include <stdio.h>
#include "f.h"
static void plot(void *context, int x, int y) { (void)context; printf("%d,%d ", x, y); }
int main(void) {
    glyphpak_package package;
    glyphpak_font font;
    if (glyphpak_open(&package, f, f_LENGTH) != 0) return 3;
    if (glyphpak_find_font(&package, 1, &font) != 0) return 4;
    glyphpak_draw_utf8(&font, "\\xD0\\x90", 2, 0, 0, 0, f_FONT_1_MAP, plot, NULL);
    return 0;
}
""")
        exe = os.path.join(self.cwd, "draw")
        subprocess.run([self.cc, "-std=c99", "-Wall", "-Wextra", "-Werror", "-I", RUNTIME, "-o",
                        exe, "main.c", "f.c", os.path.join(RUNTIME, "glyphpak_font.c")],
                       cwd=self.cwd, check=True, timeout=120)
        completed = subprocess.run([exe], capture_output=True, timeout=60, check=True)
        # The rows ###, #.#, ### of the 3 x 4 cell.
        self.assertEqual(completed.stdout.decode().split(),
                         ["0,0", "1,0", "2,0", "0,1", "2,1", "0,2", "1,2", "2,2"])


ONE_LETTER = """; First char: 65
; Last char: 65
; Type: monospaced
; Max width: 3
; Height: 2
65
#.#
.#.
"""


def ninja_path(path):
    """A path in a build.ninja statement: "$", space and ":" escaped with "$"."""
    return path.replace("$", "$$").replace(" ", "$ ").replace(":", "$:")


@unittest.skipIf(PLATFORM == "windows", "the paths are the emulator's, and Make and Ninja run here")
class DependencyRuleReadBack(GlyphpakTestCase):
    """The rule of --depfile read back by Make and by Ninja: each names the list and the
    definition, and a touched definition rebuilds the header. A folder whose name no rule can
    carry is refused before anything is written."""

    def font_folder(self, name):
        folder = os.path.join(os.path.realpath(self.cwd), name)
        os.makedirs(folder)
        with open(os.path.join(folder, "f.txt"), "w") as f:
            f.write(ONE_LETTER)
        with open(os.path.join(folder, "l.lst"), "w") as f:
            f.write("1 f.txt\n")
        return folder

    def export(self, folder):
        return run_tool(["export-c", "--list", "l.lst", "--name", "f", "-o", "out.h",
                         "--depfile", "out.d"], folder)

    def touch_later(self, path):
        later = time.time() + 5
        os.utime(path, (later, later))

    # The folders and the rule written for them, worked out from the quoting rules.
    CARRIED = [
        ("my fonts", "my\\ fonts"),
        ("co:lon", "co\\:lon"),
        ("bs\\ sp", "bs\\\\\\ sp"),
        ("ha#sh", "ha\\#sh"),
        ("do$llar", "do$$llar"),
    ]

    def test_make_reads_back_every_path(self):
        if not shutil.which("make"):
            self.skipTest("no make")
        for name, written in self.CARRIED:
            with self.subTest(folder=name):
                folder = self.font_folder(name)
                run = self.export(folder)
                self.assertEqual(run.status, 0, run.stderr)
                here = os.path.realpath(self.cwd) + "/" + written
                with open(os.path.join(folder, "out.d")) as f:
                    self.assertEqual(f.read(), "%s/out.h: \\\n  %s/l.lst \\\n  %s/f.txt\n"
                                     % (here, here, here))
                with open(os.path.join(folder, "Makefile"), "w") as f:
                    f.write("include out.d\n%.h:\n\t@echo rebuilt\n")
                make = ["make", "--no-print-directory", "-C", folder]
                # Nothing newer: nothing to do. A misread name is a file that is not there.
                done = subprocess.run(make, capture_output=True, timeout=60)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertNotIn(b"rebuilt", done.stdout)
                self.touch_later(os.path.join(folder, "f.txt"))
                done = subprocess.run(make, capture_output=True, timeout=60)
                self.assertEqual((done.returncode, done.stdout), (0, b"rebuilt\n"), done.stderr)

    def test_ninja_records_every_path(self):
        if not shutil.which("ninja"):
            self.skipTest("ninja-build is not installed")
        for name, _ in self.CARRIED:
            with self.subTest(folder=name):
                folder = self.font_folder(name)
                build = os.path.join(self.cwd, "ninja-" + str(self.CARRIED.index((name, _))))
                os.mkdir(build)
                command = "cd %s && %s export-c --list l.lst --name f -o out.h --depfile out.d" % (
                    shlex.quote(folder), shlex.quote(os.path.abspath(TOOL)))
                with open(os.path.join(build, "build.ninja"), "w") as f:
                    f.write("rule fonts\n  command = %s\n  depfile = %s\n  deps = gcc\n"
                            "build %s: fonts\n" % (command.replace("$", "$$"),
                                                    os.path.join(folder, "out.d").replace("$", "$$"),
                                                    ninja_path(os.path.join(folder, "out.h"))))
                ninja = ["ninja", "-C", build]
                done = subprocess.run(ninja, capture_output=True, timeout=120, env=program_env())
                self.assertEqual(done.returncode, 0, done.stdout)
                deps = subprocess.run(ninja + ["-t", "deps"], capture_output=True, timeout=60,
                                      check=True).stdout.decode()
                recorded = [line.strip() for line in deps.splitlines() if line.startswith("    ")]
                self.assertEqual(recorded, [os.path.join(folder, "l.lst"),
                                            os.path.join(folder, "f.txt")])
                self.touch_later(os.path.join(folder, "f.txt"))
                again = subprocess.run(ninja + ["-n"], capture_output=True, timeout=60)
                self.assertIn(b"[1/1]", again.stdout)

    def test_a_folder_no_rule_can_carry_is_refused_before_anything_is_written(self):
        planted = os.path.join(os.path.realpath(self.cwd), "PWNED")
        cases = [
            ("ta\tb", "the control byte 0x09", "ta?b"),
            ("new\nline", "a line end (byte 0x0A)", "new?line"),
            ("inj\n\ttouch${IFS}%s;true" % planted, "a line end (byte 0x0A)",
             "inj??touch${IFS}%s;true" % planted),
            ("semi;colon", '";"', "semi;colon"),
            ("it's", "\"'\"", "it's"),
        ]
        for name, why, shown in cases:
            with self.subTest(folder=name):
                folder = self.font_folder(name)
                run = self.export(folder)
                self.assertEqual(run.status, 2)
                self.assertEqual(run.error_lines(), [
                    PREFIX + "--depfile: a Make rule cannot name %s/%s/out.h: it holds %s"
                    % (os.path.realpath(self.cwd), shown, why)])
                self.assertEqual(sorted(os.listdir(folder)), ["f.txt", "l.lst"])
        self.assertFalse(os.path.exists(planted))


class OutputsApart(GlyphpakTestCase):
    """export-c's three outputs: none may be another or an input, and a refusal leaves every
    file as it was; the header's name must fit an #include; the array's name must compile."""

    def setUp(self):
        super().setUp()
        self.write("f.txt", ONE_LETTER)
        self.write("l.lst", "1 f.txt\n")

    def tool(self, *args, name="f"):
        return run_tool(["export-c", "--list", "l.lst", "--name", name] + list(args), self.cwd)

    def path(self, name):
        return os.path.join(self.cwd, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def test_outputs_that_are_one_file_or_an_input_are_refused_before_any_is_written(self):
        self.write("old.h", "old header\n")
        if PLATFORM != "windows":
            os.symlink("old.h", self.path("soft.h"))
        cases = [
            (["-o", "same.h", "--source", "same.h"], "--source same.h is -o same.h itself"),
            (["-o", "d.h", "--depfile", "d.h"], "--depfile d.h is -o d.h itself"),
            (["-o", "d.h", "--depfile", "./d.h"], "--depfile ./d.h is -o d.h itself"),
            (["-o", "a.h", "--source", "b.c", "--depfile", "b.c"],
             "--depfile b.c is --source b.c itself"),
            (["-o", "old.h", "--source", "x.c", "--depfile", "old.h"],
             "--depfile old.h is -o old.h itself"),
        ]
        if PLATFORM != "windows":
            cases.append((["-o", "old.h", "--source", "soft.h"],
                          "--source soft.h is -o old.h itself"))
        for args, refusal in cases:
            with self.subTest(args=args):
                run = self.tool(*args)
                self.assertEqual(run.status, 2)
                self.assertEqual(run.error_lines(),
                                 [PREFIX + refusal + "; one would overwrite the other"])
                self.assertEqual(sorted(os.listdir(self.cwd)), sorted(
                    ["f.txt", "l.lst", "old.h"] + ([] if PLATFORM == "windows" else ["soft.h"])))
                self.assertEqual(self.read("old.h"), b"old header\n")
        # An input named by --source or --depfile: the header is not written either.
        for option in ["--source", "--depfile"]:
            with self.subTest(option=option):
                run = self.tool("-o", "new.h", option, "f.txt")
                self.assertEqual(run.error_lines(), [
                    PREFIX + "f.txt is the input f.txt itself; it would be overwritten"])
                self.assertEqual(run.status, 2)
                self.assertFalse(os.path.exists(self.path("new.h")))
                self.assertEqual(self.read("f.txt"), ONE_LETTER.encode())

    def test_a_header_name_an_include_cannot_carry_is_refused(self):
        os.mkdir(self.path("q"))
        names = ['we"ird.h'] + ([] if PLATFORM == "windows" else ["back\\slash.h", "new\nline.h"])
        for name in names:
            with self.subTest(name=name):
                run = self.tool("-o", "q/" + name, "--source", "q/w.c")
                self.assertEqual(run.status, 2)
                shown = name.replace("\n", "?")
                self.assertEqual(run.error_lines(), [
                    PREFIX + "-o q/%s: an #include cannot name %s (it holds \", \\ or a control "
                    "character)" % (shown, shown)])
                self.assertEqual(os.listdir(self.path("q")), [])
        # Without --source the name goes nowhere in C: the header is written.
        if PLATFORM != "windows":
            self.assertEqual(self.tool("-o", "q/back\\slash.h").status, 0)

    def test_a_keyword_or_a_name_the_header_uses_is_not_a_name_for_the_array(self):
        rule = "--name: NAME must be a C identifier (letters, digits, _; not a digit first)"
        cases = [(name, "a keyword of C or C++") for name in
                 ["int", "for", "static", "auto", "_Bool", "class", "new", "bool", "typeof",
                  "constexpr", "char8_t"]]
        cases += [("main", "the program's entry point in C++")]
        cases += [(name, "a name the header uses") for name in
                  ["uint8_t", "int_least16_t", "uintptr_t", "INT8_C", "UINT_FAST32_MAX",
                   "SIZE_MAX", "glyphpak_open", "GLYPHPAK_INK_SET"]]
        for name, why in cases:
            with self.subTest(name=name):
                run = self.tool("-o", "x.h", name=name)
                self.assertEqual(run.status, 2)
                self.assertEqual(run.error_lines()[0], "%s; %s is %s" % (rule, name, why))
                self.assertFalse(os.path.exists(self.path("x.h")))
        self.assertEqual(self.tool("-o", "x.h", name="1x").error_lines()[0], rule)
        # Names that only look like them are names.
        for name in ["integer", "uint8", "int_t", "mainly", "Class", "glyphpakfonts"]:
            with self.subTest(name=name):
                self.assertEqual(self.tool("-o", name + ".h", name=name).status, 0)


C_PROGRAM = """#include <stdio.h>
#include "font.h"
int main(void) {
    if (sizeof NAME != NAME_LENGTH) {
        return 3;
    }
    return fwrite(NAME, 1, sizeof NAME, stdout) == sizeof NAME ? 0 : 4;
}
"""


class ExportC(ToolTestCase):
    @classmethod
    def setUpClass(cls):
        cls.cc = shutil.which("cc") or shutil.which("gcc")
        if cls.cc is None:
            raise unittest.SkipTest("no C compiler (cc) to compile the exported header")

    def compiled_array(self, name):
        """Compiles a program that includes font.h and writes NAME; returns what it wrote."""
        self.write("main.c", C_PROGRAM.replace("NAME", name))
        exe = os.path.join(self.cwd, "dump")
        subprocess.run([self.cc, "-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror",
                        "-o", exe, "main.c"], cwd=self.cwd, check=True, timeout=120)
        return subprocess.run([exe], capture_output=True, check=True, timeout=60).stdout

    def test_package_array_equals_the_package(self):
        self.write("two.pak", TWO_FONTS)
        run = self.tool("export-c", "two.pak", "--name", "two_fonts", "-o", "font.h")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(self.compiled_array("two_fonts"), TWO_FONTS)
        with open(os.path.join(self.cwd, "font.h")) as f:
            comments = [line.strip() for line in f if line.strip().startswith("/*")]
        self.assertEqual(
            comments,
            ["/* two.pak (560 bytes) as a C array, written by glyphpak-tool export-c. */",
             "/* header: 1B 45, payload length 554 */",
             "/* slot of index 1: offset 512 */",
             "/* slot of index 2: empty */",
             "/* slot of index 3: offset 536 */",
             "/* slots of index 4 to 128: empty */",
             "/* index 1, font header: height 3, codes 48..50, proportional, maximum width 9 */",
             "/* index 1, offset table: codes 48..50 */",
             "/* code 48, width 3 */",
             "/* code 50, width 9 */",
             "/* fill byte */",
             "/* index 3, font header: height 3, codes 65..66, monospaced, maximum width 5 */",
             "/* index 3, offset table: codes 65..66 */",
             "/* code 65, width 3 */",
             "/* code 66, width 4 */"],
        )

    def test_one_font_block(self):
        self.write("two.pak", TWO_FONTS)
        run = self.tool("export-c", "two.pak", "--font", "1", "--name", "odd", "-o", "font.h")
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(self.compiled_array("odd"), ODD_BLOCK)

    def test_glyphpak_bundled_example(self):
        shutil.copytree(os.path.join(SOURCE_DIR, "examples", "fonts"),
                        os.path.join(self.cwd, "fonts"))
        shutil.copy(os.path.join(SOURCE_DIR, "examples", "fonts.lst"), self.cwd)
        self.assertEqual(self.run_program("fonts.lst", "example.pak").status, 0)
        run = self.tool("export-c", "example.pak", "--name", "example_fonts", "-o", "font.h")
        self.assertEqual(run.status, 0, run.stderr)
        with open(os.path.join(self.cwd, "example.pak"), "rb") as f:
            self.assertEqual(self.compiled_array("example_fonts"), f.read())

    def test_refusals(self):
        self.write("two.pak", TWO_FONTS)
        for name in ("2fonts", "a-b", "x;y", ""):
            with self.subTest(name=name):
                self.assertEqual(self.tool("export-c", "two.pak", "--name", name).status, 2)
        run = self.tool("export-c", "two.pak", "--font", "2", "--name", "f")
        self.assertEqual(run.status, 1)
        self.assertEqual(run.error_lines(), ["glyphpak-tool export-c: two.pak has no font at index 2"])
        self.write("bad.pak", TWO_FONTS[:540])
        self.assertEqual(self.tool("export-c", "bad.pak", "--name", "f").status, 1)


if __name__ == "__main__":
    unittest.main()
