"""glyphpak-tool export-c --list: a font list compiled in memory straight into a C header, the
array split into a source file, the dependency file for build systems, and what the definitions
record written beside the array (the baseline, the code map of the code page)."""

import os
import re
import shutil
import subprocess
import unittest

from glyphpak_run import PLATFORM, SOURCE_DIR, GlyphpakTestCase
from tool_run import run_tool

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
    """A definition drawing each code as one ink pixel, recorded in `encoding`."""
    text = "; Encoding: %s\n; First char: %d\n; Last char: %d\n; Type: monospaced\n" \
           "; Max width: 1\n; Height: 1\n" % (encoding, codes[0], codes[-1])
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

    def tool(self, *args):
        return run_tool([str(a) for a in args], self.cwd)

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
        # The icons leave codes out, which lint warns about; so does export-c.
        lint = self.tool("lint", "fonts.lst")
        self.assertEqual(run.error_lines(), lint.stdout.decode().splitlines()[:-1])
        self.assertTrue(run.error_lines())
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

    def test_usage(self):
        self.write("a.txt", TWO_LETTERS)
        self.write("fonts.lst", "1 a.txt\n")
        cases = (
            (["--name", "f"], "give either a PACKAGE or --list LIST"),
            (["x.pak", "--list", "fonts.lst", "--name", "f"], "give either a PACKAGE or --list LIST"),
            (["--list", "fonts.lst", "--name", "f", "--source", "f.c"],
             "--source and --depfile need the header's name: -o FILE.h"),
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
            ("latin1, 128-129=U+E000-U+E001", [0x41, 0x80, 0x81], [
                "static const uint16_t f_font_1_map_code_points[2] = {",
                "    0xE000u, 0xE001u,",
                "};",
                "static const glyphpak_code_map f_font_1_map = {f_font_1_map_code_points, NULL, "
                "NULL, 2u, 128u, 128u};"]),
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


if __name__ == "__main__":
    unittest.main()
