"""The firmware example, as an install holds it (share/doc/glyphpak/examples/firmware), built the way
a firmware project builds against glyphpak: find_package(glyphpak) from a staging install, a font
imported from DejaVu Sans and a hand-drawn one compiled into the firmware by glyphpak_add_fonts.
Built for this machine, its framebuffer is compared with the picture worked out here from the two
definition files by the layout rule; a touched definition rebuilds only the fonts and what
includes them. Built with the Cortex-M0 toolchain file, with compact blocks and with plain ones, it
links, its flash is the figure that docs/cmake.md gives, and run under qemu with that page's
command line it writes the same picture.
The same build steps from the source tree, which a project includes with add_subdirectory."""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time
import unittest

from glyphpak_run import PLATFORM, SOURCE_DIR

BINARY_DIR = os.environ.get("GLYPHPAK_BINARY_DIR", "")
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
WIDTH, HEIGHT = 128, 64
CMAKE_PAGE = os.path.join(SOURCE_DIR, "docs", "cmake.md")
INSTALLED_EXAMPLE = os.path.join("share", "doc", "glyphpak", "examples", "firmware")


def checked(command, **kwargs):
    completed = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               timeout=600, **kwargs)
    if completed.returncode != 0:
        raise AssertionError("%s exited with %d:\n%s" % (
            command, completed.returncode, completed.stdout.decode(errors="replace")))
    return completed.stdout.decode(errors="replace")


def read_definition(path):
    """(ascent or None, proportional, max width, {code: rows of '.' and '#'}) of a definition
    file as import and the hand write them: ';' header lines, then each code and its rows."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    header = [line for line in lines if line.startswith(";")]
    values = [line.rsplit(":", 1)[1].strip() for line in header[-5:]]
    first, last, kind, max_width, height = values
    ascent = None
    for line in header[:-5]:
        if line.startswith("; Ascent:"):
            ascent = int(line.split(":")[1])
    glyphs = {}
    rest = lines[len(header):]
    at = 0
    while at < len(rest):
        code = int(rest[at])
        glyphs[code] = rest[at + 1 : at + 1 + int(height)]
        at += 1 + int(height)
    return ascent, kind == "proportional", int(max_width), glyphs


def draw(picture, font, codes, x, y, spacing=1):
    """The decoder's layout rule: a glyph advances by its width in a proportional font, by the
    maximum width in a monospaced one, a missing one by the maximum width, then `spacing`."""
    _, proportional, max_width, glyphs = font
    for code in codes:
        rows = glyphs.get(code)
        if rows is None:
            x += max_width + spacing
            continue
        for dy, row in enumerate(rows):
            for dx, pixel in enumerate(row):
                if pixel == "#" and 0 <= x + dx < WIDTH and 0 <= y + dy < HEIGHT:
                    picture[y + dy][x + dx] = 1
        x += (len(rows[0]) if proportional else max_width) + spacing


def rows_text(picture):
    """The picture as the Cortex-M0 image writes it: a line of '#' and '.' a row."""
    return "".join("".join("#" if pixel else "." for pixel in row) + "\n" for row in picture)


def cmake_page_qemu_command(image):
    """The qemu command line of docs/cmake.md, its image path made `image`."""
    with open(CMAKE_PAGE, encoding="utf-8") as f:
        text = f.read()
    start = text.index("qemu-system-arm -M microbit")
    command = text[start : text.index("\n```", start)].replace("\\\n", " ")
    words = shlex.split(command)
    if "build/firmware-m0/firmware.elf" not in words:
        raise AssertionError("the page's qemu command line runs no build/firmware-m0/firmware.elf")
    return [image if word == "build/firmware-m0/firmware.elf" else word for word in words]


def cmake_page_flash_figures():
    """The page's flash figures of the example: with compact blocks, then with plain ones."""
    with open(CMAKE_PAGE, encoding="utf-8") as f:
        found = re.findall(r"([\d,]+) bytes of flash", f.read())
    return [int(figure.replace(",", "")) for figure in found[:2]]


def pbm(picture):
    data = b"P4\n%d %d\n" % (WIDTH, HEIGHT)
    for row in picture:
        data += bytes(int("".join(map(str, row[i : i + 8])), 2) for i in range(0, WIDTH, 8))
    return data


@unittest.skipUnless(BINARY_DIR, "CTest sets GLYPHPAK_BINARY_DIR")
@unittest.skipIf(PLATFORM == "windows", "the example is built with the host's compilers")
class FirmwareExample(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(SOURCE_DIR, "runtime", "glyphpak_font.h")) as f:
            if "glyphpak_blit_utf8" not in f.read():
                raise unittest.SkipTest("this decoder has no UTF-8 blits")
        if not os.path.exists(DEJAVU_SANS):
            raise unittest.SkipTest("fonts-dejavu-core is not installed")
        if not shutil.which("cc"):
            raise unittest.SkipTest("no C compiler")
        cls._tmp = tempfile.TemporaryDirectory(prefix="glyphpak-firmware-")
        cls.tmp = cls._tmp.name
        cls.prefix = os.path.join(cls.tmp, "stage")
        checked([CMAKE, "--install", BINARY_DIR, "--prefix", cls.prefix])
        # A copy of the installed example, so that touching its definition leaves the install
        # alone.
        cls.example = os.path.join(cls.tmp, "firmware")
        shutil.copytree(os.path.join(cls.prefix, INSTALLED_EXAMPLE), cls.example)
        cls.package_dir = os.path.join(cls.prefix, "lib", "cmake", "glyphpak")

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    def configure(self, build, *extra):
        checked([CMAKE, "-S", self.example, "-B", build, "-G", "Unix Makefiles",
                 "-Dglyphpak_DIR=" + self.package_dir, "-DFIRMWARE_TEXT_FONT=" + DEJAVU_SANS]
                + list(extra))

    def small_project(self, name, calls):
        """A C project of one file whose CMakeLists.txt ends with `calls`."""
        project = os.path.join(self.tmp, name)
        os.makedirs(project)
        with open(os.path.join(project, "main.c"), "w") as f:
            f.write('#include "fonts.h"\nint main(void) { return fonts_LENGTH == 0; }\n')
        with open(os.path.join(project, "CMakeLists.txt"), "w") as f:
            f.write("cmake_minimum_required(VERSION 3.25)\nproject(%s C)\n"
                    "find_package(glyphpak CONFIG REQUIRED)\nadd_executable(main main.c)\n%s\n"
                    % (name, calls))
        return project

    def test_a_missing_list_or_source_stops_the_configure_naming_it(self):
        cases = (
            ("no_list", "glyphpak_add_fonts(main LIST fontz.lst NAME fonts)",
             "glyphpak_add_fonts: LIST fontz.lst: no such file (looked for %s/fontz.lst)"),
            ("no_source", "glyphpak_import_font(OUTPUT a.txt SOURCE DejaVu.ttf SIZE 12)",
             "glyphpak_import_font: SOURCE DejaVu.ttf: no such file (looked for %s/DejaVu.ttf)"),
        )
        for name, call, message in cases:
            with self.subTest(name=name):
                project = self.small_project(name, call)
                configure = subprocess.run(
                    [CMAKE, "-S", project, "-B", os.path.join(project, "build"),
                     "-Dglyphpak_DIR=" + self.package_dir], capture_output=True, text=True)
                self.assertNotEqual(configure.returncode, 0)
                self.assertIn(message % project, " ".join(configure.stderr.split()))

    def test_skipped_codes_are_said_only_with_glyphpak_verbose(self):
        project = self.small_project("gaps", "glyphpak_add_fonts(main LIST fonts.lst NAME fonts)")
        with open(os.path.join(project, "fonts.lst"), "w") as f:
            f.write("1 hand.txt\n")
        with open(os.path.join(project, "hand.txt"), "w") as f:
            f.write("; First char: 65\n; Last char: 67\n; Type: monospaced\n; Max width: 1\n"
                    "; Height: 1\n65\n#\n67\n#\n")
        skip = 'Skipping font characters - File: "hand.txt", line 8, char index 66 through 66'
        for verbose, said in (("OFF", False), ("ON", True)):
            with self.subTest(verbose=verbose):
                build = os.path.join(project, "build-" + verbose)
                checked([CMAKE, "-S", project, "-B", build, "-Dglyphpak_DIR=" + self.package_dir,
                         "-DGLYPHPAK_VERBOSE=" + verbose])
                output = checked([CMAKE, "--build", build])
                self.assertEqual(skip in output, said, output)

    def plain_text_font(self):
        """The example's text font imported as the example imports it, but with its whole cell
        (no CROP): the screen the firmware draws with its cropped font must be this font's."""
        path = os.path.join(self.tmp, "plain_text_font.txt")
        if not os.path.exists(path):
            checked([os.path.join(self.prefix, "bin", "glyphpak-tool"), "import", DEJAVU_SANS,
                     "--size", "12", "--encoding", "cp1251", "--symbols", "Привет, мир 23°C",
                     "-o", path])
        return read_definition(path)

    def expected_picture(self, build):
        """The screen worked out from the plain text font and the clock's definition file; the
        build's own text font is the cropped one, fewer rows than the plain."""
        text = self.plain_text_font()
        cropped = read_definition(os.path.join(build, "text_font.txt"))
        self.assertLess(len(next(iter(cropped[3].values()))),
                        len(next(iter(text[3].values()))))
        clock = read_definition(os.path.join(self.example, "clock.txt"))
        self.assertIsNotNone(text[0])
        self.assertEqual(clock[0], 5)
        picture = [[0] * WIDTH for _ in range(HEIGHT)]
        # On the baselines of rows 12 and 36: a font's cell top lies its ascent above it.
        draw(picture, text, "Привет, мир".encode("cp1251"), 0, 12 - text[0])
        draw(picture, text, "23°C".encode("cp1251"), 0, 36 - text[0])
        draw(picture, clock, b"12:34", 64, 36 - clock[0])
        return picture

    def test_host_firmware_draws_the_expected_screen_and_rebuilds_only_its_fonts(self):
        build = os.path.join(self.tmp, "host")
        self.configure(build)
        checked([CMAKE, "--build", build])
        picture_path = os.path.join(self.tmp, "screen.pbm")
        checked([os.path.join(build, "firmware"), picture_path])
        picture = self.expected_picture(build)
        with open(picture_path, "rb") as f:
            self.assertEqual(f.read(), pbm(picture))
        self.assertGreater(sum(map(sum, picture)), 100)

        # Nothing changed: nothing is rebuilt.
        output = checked([CMAKE, "--build", build])
        self.assertNotRegex(output, r"Building C object|Compiling the fonts|Importing")
        # A touched definition: the fonts are compiled again, and the files that include them.
        later = time.time() + 5
        os.utime(os.path.join(self.example, "clock.txt"), (later, later))
        output = checked([CMAKE, "--build", build])
        self.assertIn("Compiling the fonts of", output)
        self.assertNotIn("Importing", output)
        rebuilt = sorted(re.findall(r"Building C object \S*/([^/\s]+)\.o", output))
        self.assertEqual(rebuilt, ["firmware_fonts.c", "screen.c"])

    @unittest.skipUnless(shutil.which("arm-none-eabi-gcc"), "gcc-arm-none-eabi is not installed")
    def test_cortex_m0_firmware_links_and_writes_the_screen_under_qemu(self):
        # Compact blocks (the example's default) and plain ones: the page's two flash figures,
        # and the same screen from both.
        figures = cmake_page_flash_figures()
        for compact in ("ON", "OFF"):
            with self.subTest(compact=compact):
                build = os.path.join(self.tmp, "m0-compact-" + compact)
                self.configure(build, "-DCMAKE_TOOLCHAIN_FILE=" +
                               os.path.join(self.example, "cortex-m0.cmake"),
                               "-DFIRMWARE_COMPACT=" + compact)
                output = checked([CMAKE, "--build", build])
                size = re.search(
                    r"^\s*(\d+)\s+(\d+)\s+(\d+)\s+\d+\s+[0-9a-f]+\s+\S*firmware\.elf$", output,
                    re.MULTILINE)
                self.assertIsNotNone(size, output)
                text, data, bss = map(int, size.groups())
                print("Cortex-M0 firmware, compact %s: text %d, data %d, bss %d bytes"
                      % (compact, text, data, bss))
                # The framebuffer is in RAM, the fonts and the decoder in flash.
                self.assertGreaterEqual(bss, WIDTH * HEIGHT // 8)
                self.assertLess(data + bss, 16 * 1024)
                self.assertEqual(text + data, figures[0 if compact == "ON" else 1])
                if not shutil.which("qemu-system-arm"):
                    self.skipTest("qemu-system-arm is not installed")
                run = subprocess.run(cmake_page_qemu_command(os.path.join(build, "firmware.elf")),
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stdout.decode(), rows_text(self.expected_picture(build)))


OUTER_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(outer LANGUAGES C CXX)
add_subdirectory("%(source)s" glyphpak)
add_executable(dump main.c)
target_link_libraries(dump PRIVATE glyphpak::runtime)
glyphpak_add_fonts(dump LIST "%(source)s/examples/fonts.lst" NAME example_fonts)
add_executable(blocks blocks.c)
target_link_libraries(blocks PRIVATE glyphpak::runtime)
glyphpak_add_fonts(blocks LIST "%(source)s/examples/fonts.lst" NAME example_blocks BLOCKS)
glyphpak_import_font(OUTPUT clock.txt SOURCE "%(dejavu)s" SIZE 24 SYMBOLS "0123456789:°"
                     CODES dense CROP)
add_custom_target(clock DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/clock.txt")
"""

DUMP_PROGRAM = """#include <stdio.h>
#include "example_fonts.h"
#include "glyphpak_font.h"
int main(void) {
    glyphpak_package package;
    if (glyphpak_open(&package, example_fonts, example_fonts_LENGTH) != 0) return 3;
    return fwrite(example_fonts, 1, example_fonts_LENGTH, stdout) == example_fonts_LENGTH ? 0 : 4;
}
"""


# Each bare block opened and written out, in index order.
BLOCKS_PROGRAM = """#include <stdio.h>
#include "example_blocks.h"
#include "glyphpak_font.h"
static int put(const uint8_t *block, size_t size) {
    glyphpak_font font;
    return glyphpak_open_font(&font, block, size) == 0 && fwrite(block, 1, size, stdout) == size;
}
int main(void) {
    return put(example_blocks_font_1, example_blocks_font_1_LENGTH) &&
           put(example_blocks_font_2, example_blocks_font_2_LENGTH) &&
           put(example_blocks_font_3, example_blocks_font_3_LENGTH) &&
           put(example_blocks_font_4, example_blocks_font_4_LENGTH) ? 0 : 3;
}
"""


def package_blocks(package):
    """The blocks of indexes 1 to 4 of a package, by its slots, each to the end of its last
    glyph record (4 + 2N bytes, then 2 + height x bytes per row for each glyph)."""
    blocks = b""
    for index in range(1, 5):
        start = 6 + int.from_bytes(package[2 + 4 * index : 6 + 4 * index], "little")
        height, first, last = package[start : start + 3]
        end = start + 4 + 2 * (last - first + 1)
        for code in range(last - first + 1):
            if int.from_bytes(package[start + 4 + 2 * code : start + 6 + 2 * code], "little"):
                end += 2 + height * package[end + 1]
        blocks += package[start:end]
    return blocks


@unittest.skipUnless(BINARY_DIR, "CTest sets GLYPHPAK_BINARY_DIR")
@unittest.skipIf(PLATFORM == "windows", "the outer project is built with the host's compilers")
@unittest.skipIf(os.environ.get("GLYPHPAK_SANITIZE") == "ON", "the normal build checks this")
class FromTheSourceTree(unittest.TestCase):
    def test_add_subdirectory_gives_the_same_build_steps(self):
        with tempfile.TemporaryDirectory(prefix="glyphpak-outer-") as tmp:
            outer = os.path.join(tmp, "outer")
            os.makedirs(outer)
            with open(os.path.join(outer, "CMakeLists.txt"), "w") as f:
                f.write(OUTER_PROJECT % {"source": SOURCE_DIR.replace("\\", "/"),
                                         "dejavu": DEJAVU_SANS})
            with open(os.path.join(outer, "main.c"), "w") as f:
                f.write(DUMP_PROGRAM)
            with open(os.path.join(outer, "blocks.c"), "w") as f:
                f.write(BLOCKS_PROGRAM)
            build = os.path.join(tmp, "build")
            compiler = os.environ.get("GLYPHPAK_CXX_COMPILER", "")
            checked([CMAKE, "-S", outer, "-B", build, "-G", "Unix Makefiles"] +
                    (["-DCMAKE_CXX_COMPILER=" + compiler] if compiler else []))
            targets = ["dump", "blocks"] + (["clock"] if os.path.exists(DEJAVU_SANS) else [])
            checked([CMAKE, "--build", build, "--target"] + targets +
                    ["-j", os.environ.get("GLYPHPAK_JOBS", str(os.cpu_count() or 2))])
            dumped = subprocess.run([os.path.join(build, "dump")], capture_output=True,
                                    timeout=60, check=True).stdout
            # The package glyphpak itself writes from the same list.
            example = os.path.join(tmp, "example")
            shutil.copytree(os.path.join(SOURCE_DIR, "examples"), example,
                            ignore=shutil.ignore_patterns("*.pak", "glyphpak.LOG", "firmware"))
            checked([os.path.join(BINARY_DIR, "glyphpak", "glyphpak"), "fonts.lst", "x.pak"],
                    cwd=example)
            with open(os.path.join(example, "x.pak"), "rb") as f:
                package = f.read()
            self.assertEqual(dumped, package)
            # BLOCKS: the same fonts as bare blocks, without the package around them.
            blocks = subprocess.run([os.path.join(build, "blocks")], capture_output=True,
                                    timeout=60, check=True).stdout
            self.assertEqual(blocks, package_blocks(package))
            if os.path.exists(DEJAVU_SANS):
                # CODES and CROP are import's --codes and --crop.
                cropped = checked([os.path.join(BINARY_DIR, "tools", "glyphpak-tool"), "import",
                                   DEJAVU_SANS, "--size", "24", "--symbols", "0123456789:°",
                                   "--codes", "dense", "--crop"])
                with open(os.path.join(build, "clock.txt")) as f:
                    self.assertEqual(f.read(), cropped)
                self.assertIn("; Code points: U+0030-U+003A U+00B0\n", cropped)


if __name__ == "__main__":
    unittest.main()
