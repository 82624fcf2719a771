"""The runtime decoder on packages that glyphpak built: the bundled example decoded back to the rows
of its definition files, the console-font corpus back to the PSF bitmaps, and the example program's
PBM image against a picture drawn here by hand.

When $GLYPHPAK_PAKROWS_CROSS names a build of pakrows for another CPU (the big-endian leg sets it,
with $GLYPHPAK_CROSS_EMULATOR, e.g. qemu-s390x), that build must print exactly what the host build
prints for the same packages."""

import os
import random
import re
import shlex
import shutil
import subprocess
import sys
import unittest

from glyphpak_run import SOURCE_DIR, GlyphpakTestCase

sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))
import test_glyphpak_console_fonts as console  # noqa: E402

PAKROWS = os.environ.get("GLYPHPAK_PAKROWS", "")
TEXTROWS = os.environ.get("GLYPHPAK_TEXTROWS", "")
UTF8POINTS = os.environ.get("GLYPHPAK_UTF8POINTS", "")
COMPACTROWS = os.environ.get("GLYPHPAK_COMPACTROWS", "")
TOOL = os.environ.get("GLYPHPAK_TOOL", "")
C_COMPILER = os.environ.get("GLYPHPAK_C_COMPILER", "")
RUNTIME = os.path.join(SOURCE_DIR, "runtime")
FIRMWARE_PAGE = os.path.join(SOURCE_DIR, "docs", "firmware.md")
DRAW_TEXT = os.environ.get("GLYPHPAK_DRAW_TEXT", "")
PAKROWS_CROSS = os.environ.get("GLYPHPAK_PAKROWS_CROSS", "")
CROSS_EMULATOR = shlex.split(os.environ.get("GLYPHPAK_CROSS_EMULATOR", ""))
EXAMPLES = os.path.join(SOURCE_DIR, "examples")
ARM_GCC = os.environ.get("GLYPHPAK_ARM_GCC", "")


def definition_fonts(path):
    """A font definition file read here on its own: (height, first, last, max width, kind) and
    {code: rows} of the characters it draws."""
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").splitlines()
    header = [line for line in lines if line.startswith(";")][-5:]
    first, last, kind, width, height = (h.rsplit(":", 1)[1].strip() for h in header)
    glyphs, code = {}, None
    for line in lines:
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        if line[0].isdigit():
            code = int(line)
            glyphs[code] = []
        else:
            glyphs[code].append(line)
    return (int(height), int(first), int(last), int(width), kind), glyphs


def parse_pakrows(text):
    """pakrows output as {index: (header line, {code: (width, rows)})}."""
    fonts, glyphs, code = {}, None, None
    for line in text.splitlines():
        if line.startswith("font "):
            index, header = line[5:].split(": ", 1)
            glyphs = {}
            fonts[int(index)] = (header, glyphs)
        elif line[0].isdigit():
            number, width = line.split(": width ")
            code = int(number)
            glyphs[code] = (int(width), [])
        else:
            glyphs[code][1].append(line)
    return fonts


def pakrows(package, command=None):
    result = subprocess.run(
        (command or [PAKROWS]) + [package], stdout=subprocess.PIPE, stderr=subprocess.PIPE
    )
    return result.returncode, result.stdout.decode("ascii", "replace")


def read_pbm(path):
    """A binary PBM (P4) as rows of '.' and '#'."""
    with open(path, "rb") as f:
        data = f.read()
    fields = data.split(maxsplit=3)
    assert fields[0] == b"P4", fields[0]
    width, height, bits = int(fields[1]), int(fields[2]), fields[3]
    stride = (width + 7) // 8
    assert len(bits) == stride * height, (len(bits), stride, height)
    return [
        "".join("#" if bits[y * stride + x // 8] & (0x80 >> (x % 8)) else "." for x in range(width))
        for y in range(height)
    ]


class RuntimeTestCase(GlyphpakTestCase):
    def setUp(self):
        super().setUp()
        if not PAKROWS or not DRAW_TEXT:
            self.fail("GLYPHPAK_PAKROWS and GLYPHPAK_DRAW_TEXT must name the built programs")

    def compile_example(self):
        shutil.copytree(EXAMPLES, self.cwd, dirs_exist_ok=True,
                        ignore=shutil.ignore_patterns("*.pak", "glyphpak.LOG"))
        run = self.run_program("fonts.lst", "example.pak")
        self.assertEqual(run.status, 0, run.stdout)
        return run.path("example.pak")

    def compile_console_fonts(self):
        """The console-font corpus in packages of up to 128 fonts: [(package, {index: font})]."""
        names, fonts, _ = console.load_corpus()
        if not names:
            self.skipTest("no console fonts in %s (install console-setup-linux)"
                          % console.CONSOLE_FONTS)
        packages = []
        for start in range(0, len(fonts), console.BATCH):
            batch = dict(enumerate(fonts[start : start + console.BATCH], start=1))
            lines = ["FONTS: c%d" % start]
            for index, font in batch.items():
                name = console.definition_name(start + index, font.name)
                self.write("c%d/%s" % (start, name), console.definition_text(font))
                lines.append("%d %s" % (index, name))
            self.write("c%d.lst" % start, "\n".join(lines) + "\n")
            run = self.run_program("c%d.lst" % start, "c%d.pak" % start)
            self.assertEqual(run.status, 0, run.stdout[-500:])
            packages.append((run.path("c%d.pak" % start), batch))
        return packages


class ExamplePackage(RuntimeTestCase):
    def test_every_glyph_decodes_to_its_definition_rows(self):
        package = self.compile_example()
        status, text = pakrows(package)
        self.assertEqual(status, 0, text)
        decoded = parse_pakrows(text)
        entries = {}
        with open(os.path.join(EXAMPLES, "fonts.lst")) as f:
            for line in f:
                fields = line.split()
                if fields and fields[0].isdigit():
                    entries[int(fields[0])] = fields[1]
        self.assertEqual(sorted(decoded), sorted(entries))
        for index, name in entries.items():
            (height, first, last, width, kind), glyphs = definition_fonts(
                os.path.join(EXAMPLES, "fonts", name))
            header, decoded_glyphs = decoded[index]
            self.assertEqual(header, "height %d, codes %d..%d, max width %d, %s"
                             % (height, first, last, width, kind), name)
            self.assertEqual(sorted(decoded_glyphs), sorted(glyphs), name)
            for code, rows in glyphs.items():
                self.assertEqual(decoded_glyphs[code], (len(rows[0]), rows), (name, code))


class ConsoleFontPackages(RuntimeTestCase):
    def test_packages_decode_to_the_psf_bitmaps(self):
        for package, batch in self.compile_console_fonts():
            status, text = pakrows(package)
            self.assertEqual(status, 0, text[-500:])
            decoded = parse_pakrows(text)
            self.assertEqual(sorted(decoded), sorted(batch))
            for index, font in batch.items():
                header, glyphs = decoded[index]
                self.assertEqual(header, "height %d, codes 0..255, max width %d, monospaced"
                                 % (font.height, font.width), font.name)
                faults = [code for code in range(256)
                          if glyphs.get(code) != (font.width, font.glyphs[code])]
                self.assertEqual(faults[:5], [], "%s: %d glyphs differ" % (font.name, len(faults)))


class ExampleProgram(RuntimeTestCase):
    def test_text_line_as_pbm(self):
        # Font 1 is monospaced 5 x 7 and has no space: the space advances by the maximum width
        # and draws nothing. Characters one pixel apart: H at 0, I at 6, 2 at 18; 23 x 7.
        package = self.compile_example()
        image = os.path.join(self.cwd, "line.pbm")
        result = subprocess.run([DRAW_TEXT, package, "1", "HI 2", image], capture_output=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(read_pbm(image), [
            "#...#..###.........###.",
            "#...#...#.........#...#",
            "#...#...#.............#",
            "#####...#............#.",
            "#...#...#...........#..",
            "#...#...#..........#...",
            "#...#..###........#####",
        ])

    def test_proportional_font(self):
        # Font 2 is proportional, 9 rows: h is 5 wide, i and ! 1 each; 5 + 1 + 1 + 1 + 1 = 9.
        package = self.compile_example()
        image = os.path.join(self.cwd, "hi.pbm")
        result = subprocess.run([DRAW_TEXT, package, "2", "hi!", image], capture_output=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(read_pbm(image), [
            "#.....#.#",
            "#.......#",
            "####..#.#",
            "#...#.#.#",
            "#...#.#.#",
            "#...#.#..",
            "#...#.#.#",
            ".........",
            ".........",
        ])

    def test_empty_slot_is_refused(self):
        package = self.compile_example()
        image = os.path.join(self.cwd, "none.pbm")
        result = subprocess.run([DRAW_TEXT, package, "9", "A", image], capture_output=True)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"no font at this index", result.stderr)
        self.assertFalse(os.path.exists(image))


def parse_textrows(text):
    """textrows output as {index: (text bytes, {way: rows})}."""
    fonts, pictures, rows = {}, None, None
    for line in text.splitlines():
        if line.startswith("font codes:"):
            codes = bytes(int(h, 16) for h in line.split(":", 1)[1].split())
            pictures = {}
            fonts[index] = (codes, pictures)
        elif line.startswith("font "):
            index = int(line[5:])
        elif line[0] in ".#":
            rows.append(line)
        else:
            rows = pictures.setdefault(line, [])
    return fonts


class PreviewsFollowTheDevice(RuntimeTestCase):
    """Every font's drawn codes set as one line: the decoder's callback path, its three blit
    layouts and `glyphpak-tool render` give the same pixels."""

    def assertSamePixels(self, package, spacing, names):
        result = subprocess.run([TEXTROWS, package, str(spacing)], capture_output=True)
        self.assertEqual(result.returncode, 0, result.stdout[-500:])
        fonts = parse_textrows(result.stdout.decode("ascii"))
        self.assertEqual(sorted(fonts), sorted(names))
        for index, (codes, pictures) in fonts.items():
            name = names[index]
            self.assertEqual(sorted(pictures), sorted(
                ["callback", "rows, bit 0 leftmost", "rows, bit 7 leftmost", "pages"]), name)
            callback = pictures["callback"]
            for way, rows in pictures.items():
                self.assertEqual(rows, callback, "%s: %s" % (name, way))
            image = os.path.join(self.cwd, "preview.pbm")
            render = subprocess.run(
                [TOOL, "render", package, "--font", str(index), "--text", codes,
                 "--spacing", str(spacing), "--pbm", image], capture_output=True)
            self.assertEqual(render.returncode, 0, render.stderr)
            self.assertEqual(read_pbm(image), callback, name)

    def test_example_package(self):
        if not TOOL or not TEXTROWS:
            self.fail("GLYPHPAK_TOOL and GLYPHPAK_TEXTROWS must name the built programs")
        package = self.compile_example()
        names = {}
        with open(os.path.join(EXAMPLES, "fonts.lst")) as f:
            for line in f:
                fields = line.split()
                if fields and fields[0].isdigit():
                    names[int(fields[0])] = fields[1]
        self.assertSamePixels(package, 1, names)

    def test_console_font_packages(self):
        if not TOOL or not TEXTROWS:
            self.fail("GLYPHPAK_TOOL and GLYPHPAK_TEXTROWS must name the built programs")
        for package, batch in self.compile_console_fonts():
            self.assertSamePixels(package, 0, {i: f.name for i, f in batch.items()})

    def test_monospaced_glyphs_narrower_than_the_cell(self):
        # The fonts above draw every glyph as wide as the cell; here I is 1 wide and W 5 wide in
        # a 5-wide monospaced font, once with default spacing 0 and once with 2.
        if not TOOL or not TEXTROWS:
            self.fail("GLYPHPAK_TOOL and GLYPHPAK_TEXTROWS must name the built programs")
        self.write("narrow.txt", "; First char: 73\n; Last char: 87\n; Type: monospaced\n"
                   "; Max width: 5\n; Height: 2\n73\n#\n#\n87\n#.#.#\n.#.#.\n")
        self.write("narrow.lst", "1 narrow.txt\n")
        run = self.run_program("narrow.lst", "narrow.pak")
        self.assertEqual(run.status, 0, run.stdout)
        for spacing in (0, 2):
            self.assertSamePixels(run.path("narrow.pak"), spacing, {1: "narrow.txt"})
        # And what they are: I in a 5-pixel cell, then W.
        result = subprocess.run([TEXTROWS, run.path("narrow.pak"), "0"], capture_output=True)
        self.assertEqual(parse_textrows(result.stdout.decode("ascii"))[1][1]["callback"],
                         ["#....#.#.#", "#.....#.#."])


def c_arrays(text):
    """{name: bytes} of every uint8_t array of an export-c header, read from its 0x.. items."""
    arrays = {}
    for name, body in re.findall(r"uint8_t (\w+)\[[^\]]*\] = \{(.*?)\};", text, re.S):
        body = re.sub(r"/\*.*?\*/", "", body, flags=re.S)
        arrays[name] = bytes(int(item, 16) for item in re.findall(r"0x([0-9A-F]{2})", body))
    return arrays


class CompactBlocks(RuntimeTestCase):
    """Every font of the example and of the console-font corpus, exported plain and compact
    (export-c --blocks and --blocks --compact), drawn both ways by compactrows: the same glyphs,
    pixel for pixel, through the callback and each blit, nothing touched outside the
    framebuffers."""

    def assertSameFonts(self, package, count):
        blocks = {}
        for extra in ([], ["--compact"]):
            run = subprocess.run([TOOL, "export-c", package, "--blocks", "--name", "f"] + extra,
                                 capture_output=True, timeout=120)
            self.assertEqual(run.returncode, 0, run.stderr)
            blocks[bool(extra)] = c_arrays(run.stdout.decode("latin-1"))
        self.assertEqual(len(blocks[False]), count)
        self.assertEqual(sorted(blocks[True]), sorted(blocks[False]))
        for name, plain in blocks[False].items():
            compact = blocks[True][name]
            self.assertEqual(compact[0], 0xC1, name)
            self.assertEqual(compact[1:5], plain[:4], name)
            self.write("plain.bin", plain)
            self.write("compact.bin", compact)
            run = subprocess.run([COMPACTROWS, "plain.bin", "compact.bin"], cwd=self.cwd,
                                 capture_output=True, timeout=60)
            self.assertEqual(run.returncode, 0, "%s: %s" % (name, run.stdout.decode()))
            self.assertTrue(run.stdout.startswith(b"same: "), run.stdout)

    def test_example_package(self):
        if not TOOL or not COMPACTROWS:
            self.fail("GLYPHPAK_TOOL and GLYPHPAK_COMPACTROWS must name the built programs")
        self.assertSameFonts(self.compile_example(), 4)

    def test_console_font_packages(self):
        if not TOOL or not COMPACTROWS:
            self.fail("GLYPHPAK_TOOL and GLYPHPAK_COMPACTROWS must name the built programs")
        for package, batch in self.compile_console_fonts():
            self.assertSameFonts(package, len(batch))


class Utf8AgainstPython(RuntimeTestCase):
    """glyphpak_next_utf8 reads the characters Python's decoder reads, a malformed sequence
    being one U+FFFD there and one character without a glyph here."""

    def points(self, data):
        path = os.path.join(self.cwd, "text.bin")
        with open(path, "wb") as f:
            f.write(data)
        result = subprocess.run([UTF8POINTS, path], capture_output=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        return [0xFFFD if line == "-" else int(line, 16)
                for line in result.stdout.decode("ascii").split()]

    def python_points(self, data):
        return [ord(c) for c in data.decode("utf-8", errors="replace")]

    def test_table_of_sequences(self):
        if not UTF8POINTS:
            self.fail("GLYPHPAK_UTF8POINTS must name the built program")
        cases = [
            b"plain ASCII", b"23\xc2\xb0C", b"\xc3\xbf\xe2\x82\xac\xf0\x9f\x98\x80",
            b"\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
            b"\x80", b"\xbf\x80a", b"\xc0\xaf", b"\xc1\xbf", b"\xe0\x80\xaf", b"\xe0\x9f\xbf",
            b"\xf0\x80\x80\xaf", b"\xf0\x8f\xbf\xbf", b"\xed\xa0\x80", b"\xed\xbf\xbf",
            b"\xed\x9f\xbf", b"\xee\x80\x80", b"\xf4\x90\x80\x80", b"\xf5\x80\x80\x80",
            b"\xf8\x88\x80\x80\x80", b"\xfe\xff", b"\xe2\x28\xa1", b"\xe2\x82\x28",
            b"\xf0\x9f\x98", b"a\xe2\x82", b"\xc3", b"\xf0\x9f", b"\xc3\xc3\xa9",
            b"\xef\xbf\xbd", b"\x00\x00",
        ]
        for data in cases:
            with self.subTest(data=data):
                self.assertEqual(self.points(data), self.python_points(data))

    def test_random_bytes(self):
        if not UTF8POINTS:
            self.fail("GLYPHPAK_UTF8POINTS must name the built program")
        generator = random.Random(21)
        pieces = [b"\xc2\xb0", b"\xe2\x82\xac", b"\xf0\x9f\x98\x80", b"A", b"\xed\x9f\xbf"]
        for _ in range(300):
            data = bytearray()
            for _ in range(generator.randrange(1, 40)):
                if generator.random() < 0.5:
                    data += generator.choice(pieces)
                else:
                    # Bytes around the lead and continuation boundaries more often than others.
                    data.append(generator.choice([0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                                  0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4,
                                                  0xF5, 0xFF, generator.randrange(256)]))
            with self.subTest(data=bytes(data)):
                self.assertEqual(self.points(bytes(data)), self.python_points(bytes(data)))


# Prints the firmware page's example's 128 x 64 framebuffer as rows of '.' and '#'.
EXAMPLE_MAIN = r"""
#include <stdint.h>
#include <stdio.h>

int draw_title(uint8_t framebuffer[128 * 64 / 8]);

int main(void) {
    static uint8_t framebuffer[128 * 64 / 8];
    int x, y, status = draw_title(framebuffer);
    if (status != 0) {
        printf("draw_title: %d\n", status);
        return 1;
    }
    for (y = 0; y < 64; ++y) {
        for (x = 0; x < 128; ++x) {
            putchar((framebuffer[(y / 8) * 128 + x] >> (y % 8)) & 1 ? '#' : '.');
        }
        putchar('\n');
    }
    return 0;
}
"""


def readme_example():
    """The first C block of the firmware decoder's page."""
    with open(FIRMWARE_PAGE, encoding="utf-8") as f:
        section = f.read()
    start = section.index("```c\n") + len("```c\n")
    return section[start : section.index("```\n", start)]


class FirmwarePageExample(RuntimeTestCase):
    def test_draws_the_title_centred_and_a_utf8_line(self):
        # "HELLO 42" in font 1 (5 x 7, one pixel apart, the space without a glyph): 47 pixels
        # wide, so it starts at (128 - 47) / 2 = 40, in the top 7 rows. "23\u00b0C" at (0, 16):
        # 2 at 0, 3 at 6, the degree sign (no glyph) a gap of 5, C at 18.
        if not TOOL or not C_COMPILER:
            self.fail("GLYPHPAK_TOOL and GLYPHPAK_C_COMPILER must name the tool and a C compiler")
        package = self.compile_example()
        export = subprocess.run([TOOL, "export-c", package, "--font", "1", "--name", "digits",
                                 "-o", os.path.join(self.cwd, "digits.h")], capture_output=True)
        self.assertEqual(export.returncode, 0, export.stderr)
        self.write("title.c", readme_example())
        self.write("main.c", EXAMPLE_MAIN)
        program = os.path.join(self.cwd, "title")
        build = subprocess.run(
            [C_COMPILER, "-std=c99", "-Wall", "-Wextra", "-Wpedantic", "-Wconversion", "-Werror",
             "-I", RUNTIME, "-I", self.cwd, "title.c", "main.c",
             os.path.join(RUNTIME, "glyphpak_font.c"), "-o", program],
            cwd=self.cwd, capture_output=True)
        self.assertEqual(build.returncode, 0, build.stderr.decode(errors="replace"))
        result = subprocess.run([program], capture_output=True)
        self.assertEqual(result.returncode, 0, result.stdout)
        text = [
            #  H        E        L        L        O      space      4        2
            ["#...#", "#####", "#....", "#....", ".###.", ".....", "...#.", ".###."],
            ["#...#", "#....", "#....", "#....", "#...#", ".....", "..##.", "#...#"],
            ["#...#", "#....", "#....", "#....", "#...#", ".....", ".#.#.", "....#"],
            ["#####", "####.", "#....", "#....", "#...#", ".....", "#..#.", "...#."],
            ["#...#", "#....", "#....", "#....", "#...#", ".....", "#####", "..#.."],
            ["#...#", "#....", "#....", "#....", "#...#", ".....", "...#.", ".#..."],
            ["#...#", "#####", "#####", "#####", ".###.", ".....", "...#.", "#####"],
        ]
        _, glyphs = definition_fonts(os.path.join(EXAMPLES, "fonts", "digits5x7.txt"))
        degrees = [".".join((two, three, ".....", c)) for two, three, c in
                   zip(glyphs[ord("2")], glyphs[ord("3")], glyphs[ord("C")])]
        expected = (["." * 40 + ".".join(row) + "." * 41 for row in text] + ["." * 128] * 9
                    + [row + "." * (128 - len(row)) for row in degrees] + ["." * 128] * 41)
        self.assertEqual(result.stdout.decode().splitlines(), expected)


# The entry of a Cortex-M0 image that links the page's example and nothing else.
EXAMPLE_ENTRY = r"""
#include <stdint.h>
int draw_title(uint8_t framebuffer[128 * 64 / 8]);
volatile int title_status;
void entry(void);
void entry(void) {
    static uint8_t framebuffer[128 * 64 / 8];
    title_status = draw_title(framebuffer);
    for (;;) {
    }
}
"""

# The page's example in each layout: its calls and its framebuffer's layout and stride.
LAYOUTS = {
    "pages": ("GLYPHPAK_PAGES", 128),
    "rows_lsb_first": ("GLYPHPAK_ROWS_LSB_FIRST", 16),
    "rows_msb_first": ("GLYPHPAK_ROWS_MSB_FIRST", 16),
}


def in_layout(example, layout):
    """The example with its page calls and framebuffer turned into `layout`'s."""
    name, stride = LAYOUTS[layout]
    framebuffer = "{framebuffer, 128, 64, 128, GLYPHPAK_PAGES}"
    if framebuffer not in example or "_pages(" not in example:
        raise AssertionError("the example no longer draws into pages through their own calls")
    return (example.replace(framebuffer, "{framebuffer, 128, 64, %d, %s}" % (stride, name))
            .replace("_pages(", "_%s(" % layout))


@unittest.skipUnless(ARM_GCC, "no Cortex-M0 compiler: GLYPHPAK_ARM_GCC is set by the cortex-m0 "
                     "leg of scripts/test")
class FirmwarePageExampleOnCortexM0(RuntimeTestCase):
    """The page's example as a Cortex-M0 firmware links it (-Os, --gc-sections): one blitter,
    its layout's, and the table of reversed bytes only for rows with bit 7 leftmost."""

    def test_links_one_blitter(self):
        package = self.compile_example()
        export = subprocess.run([TOOL, "export-c", package, "--font", "1", "--name", "digits",
                                 "-o", os.path.join(self.cwd, "digits.h")], capture_output=True)
        self.assertEqual(export.returncode, 0, export.stderr)
        self.write("entry.c", EXAMPLE_ENTRY)
        nm = os.path.join(os.path.dirname(ARM_GCC), "arm-none-eabi-nm") \
            if os.path.dirname(ARM_GCC) else "arm-none-eabi-nm"
        for layout in LAYOUTS:
            with self.subTest(layout=layout):
                self.write("title.c", in_layout(readme_example(), layout))
                image = os.path.join(self.cwd, "title-%s.elf" % layout)
                build = subprocess.run(
                    [ARM_GCC, "-mcpu=cortex-m0", "-mthumb", "-Os", "-ffreestanding",
                     "-ffunction-sections", "-fdata-sections", "-std=c99", "-Wall", "-Wextra",
                     "-Werror", "-I", RUNTIME, "-I", self.cwd, "-nostdlib", "-Wl,-e,entry",
                     "-Wl,--gc-sections", "entry.c", "title.c",
                     os.path.join(RUNTIME, "glyphpak_font.c"), "-lgcc", "-o", image],
                    cwd=self.cwd, capture_output=True)
                self.assertEqual(build.returncode, 0, build.stderr.decode(errors="replace"))
                symbols = subprocess.run([nm, image], capture_output=True, text=True,
                                         check=True).stdout.split()
                names = {name.split(".")[0] for name in symbols}
                blitters = sorted(n for n in names if n.startswith("blit_") and
                                  n.endswith("_glyph"))
                self.assertEqual(blitters, ["blit_%s_glyph" % layout])
                self.assertEqual("reversed_bytes" in names, layout == "rows_msb_first")
                # Its own text calls, and not the run-time choice that links every layout.
                self.assertIn("glyphpak_blit_text_" + layout, names)
                self.assertIn("glyphpak_blit_utf8_" + layout, names)
                self.assertNotIn("glyphpak_blit_text", names)
                self.assertNotIn("glyphpak_blit_utf8", names)

    def test_links_the_compact_decoder_only_where_it_is_used(self):
        # glyphpak_compact.c is compiled into both images, as glyphpak::runtime compiles it: the
        # one that defines GLYPHPAK_COMPACT and opens a compact block links its decoder, the
        # other none of it.
        package = self.compile_example()
        self.write("entry.c", EXAMPLE_ENTRY)
        self.write("title.c", in_layout(readme_example(), "pages"))
        nm = os.path.join(os.path.dirname(ARM_GCC), "arm-none-eabi-nm") \
            if os.path.dirname(ARM_GCC) else "arm-none-eabi-nm"
        compact_symbols = {"glyphpak_compact_open", "glyphpak_compact_find",
                           "glyphpak_find_ink_box"}
        for compact in (False, True):
            with self.subTest(compact=compact):
                export = subprocess.run([TOOL, "export-c", package, "--font", "1", "--name",
                                         "digits", "-o", os.path.join(self.cwd, "digits.h")] +
                                        (["--compact"] if compact else []), capture_output=True)
                self.assertEqual(export.returncode, 0, export.stderr)
                image = os.path.join(self.cwd, "title-%s.elf" % compact)
                build = subprocess.run(
                    [ARM_GCC, "-mcpu=cortex-m0", "-mthumb", "-Os", "-ffreestanding",
                     "-ffunction-sections", "-fdata-sections", "-std=c99", "-Wall", "-Wextra",
                     "-Werror", "-I", RUNTIME, "-I", self.cwd, "-nostdlib", "-Wl,-e,entry",
                     "-Wl,--gc-sections"] + (["-DGLYPHPAK_COMPACT"] if compact else []) +
                    ["entry.c", "title.c", os.path.join(RUNTIME, "glyphpak_font.c"),
                     os.path.join(RUNTIME, "glyphpak_compact.c"), "-lgcc", "-o", image],
                    cwd=self.cwd, capture_output=True)
                self.assertEqual(build.returncode, 0, build.stderr.decode(errors="replace"))
                symbols = subprocess.run([nm, image], capture_output=True, text=True,
                                         check=True).stdout.split()
                names = {name.split(".")[0] for name in symbols}
                self.assertEqual(compact_symbols & names, compact_symbols if compact else set())


@unittest.skipUnless(PAKROWS_CROSS, "no cross build: GLYPHPAK_PAKROWS_CROSS is set by the "
                     "big-endian leg of scripts/test")
class CrossBuild(RuntimeTestCase):
    """The cross build decodes every package to exactly the host build's rows."""

    def assertSameRows(self, package):
        host_status, host = pakrows(package)
        cross_status, cross = pakrows(package, CROSS_EMULATOR + [PAKROWS_CROSS])
        self.assertEqual(host_status, 0, host[-500:])
        self.assertEqual((cross_status, cross), (host_status, host), package)
        return host

    def test_example_package(self):
        text = self.assertSameRows(self.compile_example())
        self.assertIn("font 4: height 14, codes 48..57, max width 10, monospaced", text)

    def test_console_font_packages(self):
        for package, batch in self.compile_console_fonts():
            text = self.assertSameRows(package)
            self.assertEqual(text.count("\nfont ") + text.startswith("font "), len(batch))


if __name__ == "__main__":
    unittest.main()
