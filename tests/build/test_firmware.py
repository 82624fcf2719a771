"""The firmware example (examples/firmware) built the way a firmware project builds against
glyphpak: find_package(glyphpak) from a staging install, a font imported from DejaVu Sans and a
hand-drawn one compiled into the firmware by glyphpak_add_fonts. Built for this machine, its
framebuffer is compared with the picture worked out here from the two definition files by the
layout rule; a touched definition rebuilds only the fonts and what includes them; and built with
the Cortex-M0 toolchain file, it links and its size is printed. The same build steps from the
source tree, which a project includes with add_subdirectory."""

import os
import re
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
        # A copy, so that touching its definition leaves the tree alone.
        cls.example = os.path.join(cls.tmp, "firmware")
        shutil.copytree(os.path.join(SOURCE_DIR, "examples", "firmware"), cls.example)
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

    def test_host_firmware_draws_the_expected_screen_and_rebuilds_only_its_fonts(self):
        build = os.path.join(self.tmp, "host")
        self.configure(build)
        checked([CMAKE, "--build", build])
        picture_path = os.path.join(self.tmp, "screen.pbm")
        checked([os.path.join(build, "firmware"), picture_path])
        text = read_definition(os.path.join(build, "text_font.txt"))
        clock = read_definition(os.path.join(self.example, "clock.txt"))
        self.assertIsNotNone(text[0])
        self.assertEqual(clock[0], 5)
        picture = [[0] * WIDTH for _ in range(HEIGHT)]
        draw(picture, text, "Привет, мир".encode("cp1251"), 0, 0)
        draw(picture, text, "23°C".encode("cp1251"), 0, 24)
        # The clock's baseline on the text's: its cell top lies its ascent above it.
        draw(picture, clock, b"12:34", 64, 24 + text[0] - clock[0])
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
    def test_cortex_m0_firmware_links(self):
        build = os.path.join(self.tmp, "m0")
        self.configure(build, "-DCMAKE_TOOLCHAIN_FILE=" +
                       os.path.join(self.example, "cortex-m0.cmake"))
        output = checked([CMAKE, "--build", build])
        size = re.search(r"^\s*(\d+)\s+(\d+)\s+(\d+)\s+\d+\s+[0-9a-f]+\s+\S*firmware\.elf$",
                         output, re.MULTILINE)
        self.assertIsNotNone(size, output)
        text, data, bss = map(int, size.groups())
        print("Cortex-M0 firmware: text %d, data %d, bss %d bytes" % (text, data, bss))
        # The framebuffer is in RAM, the fonts and the decoder in flash.
        self.assertGreaterEqual(bss, WIDTH * HEIGHT // 8)
        self.assertLess(text, 256 * 1024)
        self.assertLess(data + bss, 16 * 1024)


OUTER_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(outer LANGUAGES C CXX)
add_subdirectory("%(source)s" glyphpak)
add_executable(dump main.c)
target_link_libraries(dump PRIVATE glyphpak::runtime)
glyphpak_add_fonts(dump LIST "%(source)s/examples/fonts.lst" NAME example_fonts)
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


@unittest.skipUnless(BINARY_DIR, "CTest sets GLYPHPAK_BINARY_DIR")
@unittest.skipIf(PLATFORM == "windows", "the outer project is built with the host's compilers")
@unittest.skipIf(os.environ.get("GLYPHPAK_SANITIZE") == "ON", "the normal build checks this")
class FromTheSourceTree(unittest.TestCase):
    def test_add_subdirectory_gives_the_same_build_steps(self):
        with tempfile.TemporaryDirectory(prefix="glyphpak-outer-") as tmp:
            outer = os.path.join(tmp, "outer")
            os.makedirs(outer)
            with open(os.path.join(outer, "CMakeLists.txt"), "w") as f:
                f.write(OUTER_PROJECT % {"source": SOURCE_DIR.replace("\\", "/")})
            with open(os.path.join(outer, "main.c"), "w") as f:
                f.write(DUMP_PROGRAM)
            build = os.path.join(tmp, "build")
            compiler = os.environ.get("GLYPHPAK_CXX_COMPILER", "")
            checked([CMAKE, "-S", outer, "-B", build, "-G", "Unix Makefiles"] +
                    (["-DCMAKE_CXX_COMPILER=" + compiler] if compiler else []))
            checked([CMAKE, "--build", build, "--target", "dump", "-j",
                     os.environ.get("GLYPHPAK_JOBS", str(os.cpu_count() or 2))])
            dumped = subprocess.run([os.path.join(build, "dump")], capture_output=True,
                                    timeout=60, check=True).stdout
            # The package glyphpak itself writes from the same list.
            example = os.path.join(tmp, "example")
            shutil.copytree(os.path.join(SOURCE_DIR, "examples"), example,
                            ignore=shutil.ignore_patterns("*.pak", "glyphpak.LOG", "firmware"))
            checked([os.path.join(BINARY_DIR, "glyphpak", "glyphpak"), "fonts.lst", "x.pak"],
                    cwd=example)
            with open(os.path.join(example, "x.pak"), "rb") as f:
                self.assertEqual(dumped, f.read())


if __name__ == "__main__":
    unittest.main()
