"""The CMake package's build steps in a firmware project of their own, found from a staging
install: glyphpak_import_font and glyphpak_add_fonts in either order, values passed to the tool
as they are ("0", a ";"), ENCODING reaching export-c, a touched copy of the font imported again,
the package found in two folders of one project, and what is refused when configuring."""

import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

from glyphpak_run import PLATFORM
from test_firmware import BINARY_DIR, CMAKE, DEJAVU_SANS, checked

MAIN = "int main(void) { return 0; }\n"
# Code 198 with no "; Encoding:" line: only ENCODING of glyphpak_add_fonts gives it a map.
ZHE = """; First char: 198
; Last char: 198
; Type: monospaced
; Max width: 3
; Height: 2
198
#.#
.#.
"""

# glyphpak_add_fonts before the imports its list names.
FONTS_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(fonts LANGUAGES C)
find_package(glyphpak CONFIG REQUIRED)
add_executable(firmware main.c)
target_link_libraries(firmware PRIVATE glyphpak::runtime)
file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/fonts.lst"
     "1 zero.txt\\n2 semi.txt\\n3 ${CMAKE_CURRENT_SOURCE_DIR}/zhe.txt\\n")
glyphpak_add_fonts(firmware LIST "${CMAKE_CURRENT_BINARY_DIR}/fonts.lst" NAME fonts
                   ENCODING cp1251)
glyphpak_import_font(OUTPUT zero.txt SOURCE copy.ttf SIZE 12 SYMBOLS "0")
glyphpak_import_font(OUTPUT semi.txt SOURCE copy.ttf SIZE 12 SYMBOLS "a;b,c")
"""


def codes_of(path):
    """The codes a definition draws: the lines after the header that are numbers alone."""
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    return [int(line) for line in lines if line.isdigit()]


@unittest.skipUnless(BINARY_DIR, "CTest sets GLYPHPAK_BINARY_DIR")
@unittest.skipIf(PLATFORM == "windows", "the projects are built with the host's compilers")
class CMakePackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not shutil.which("cc"):
            raise unittest.SkipTest("no C compiler")
        cls._tmp = tempfile.TemporaryDirectory(prefix="glyphpak-cmake-")
        cls.tmp = cls._tmp.name
        prefix = os.path.join(cls.tmp, "stage")
        checked([CMAKE, "--install", BINARY_DIR, "--prefix", prefix])
        cls.package_dir = os.path.join(prefix, "lib", "cmake", "glyphpak")

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    def project(self, name, files):
        folder = os.path.join(self.tmp, name)
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(folder, path)), exist_ok=True)
            with open(os.path.join(folder, path), "w", encoding="utf-8") as f:
                f.write(text)
        return folder

    def configure(self, source, build, generator="Unix Makefiles"):
        return subprocess.run([CMAKE, "-S", source, "-B", build, "-G", generator,
                               "-Dglyphpak_DIR=" + self.package_dir],
                              capture_output=True, timeout=600)

    def test_either_order_values_as_given_encoding_and_a_touched_font(self):
        if not os.path.exists(DEJAVU_SANS):
            self.skipTest("fonts-dejavu-core is not installed")
        source = self.project("fonts", {"CMakeLists.txt": FONTS_PROJECT, "main.c": MAIN,
                                        "zhe.txt": ZHE})
        shutil.copy(DEJAVU_SANS, os.path.join(source, "copy.ttf"))
        build = os.path.join(self.tmp, "fonts-build")
        configured = self.configure(source, build)
        self.assertEqual(configured.returncode, 0, configured.stdout + configured.stderr)
        checked([CMAKE, "--build", build])
        # SYMBOLS "0" is the digit zero; "a;b,c" is five characters, the ";" one of them.
        self.assertEqual(codes_of(os.path.join(build, "zero.txt")), [48])
        self.assertEqual(codes_of(os.path.join(build, "semi.txt")), [44, 59, 97, 98, 99])
        # ENCODING cp1251: code 198 is U+0416, in the map written beside the array.
        folder = os.path.join(build, "glyphpak", "fonts")
        with open(os.path.join(folder, "fonts.h")) as f:
            self.assertIn("#define fonts_FONT_3_MAP (&fonts_font_3_map)\n", f.read())
        with open(os.path.join(folder, "fonts.c")) as f:
            text = f.read()
        self.assertRegex(text, r"fonts_font_3_map_code_points\[1\] = \{\s*0x0416u,")
        self.assertIn("1u, 198u", text)
        # Nothing changed: nothing is done. The copy of the font touched: it is imported again,
        # and the fonts are compiled again.
        output = checked([CMAKE, "--build", build])
        self.assertNotRegex(output, r"Importing|Compiling the fonts")
        # Touched now, not in the future: Make would take a future time as a skewed clock.
        time.sleep(1.1)
        os.utime(os.path.join(source, "copy.ttf"))
        output = checked([CMAKE, "--build", build])
        self.assertEqual(sorted(re.findall(r"Importing copy\.ttf into (\S+)", output)),
                         ["semi.txt", "zero.txt"])
        self.assertEqual(output.count("Compiling the fonts of"), 1, output)

    def test_a_definition_in_a_folder_with_a_space_is_followed_by_both_generators(self):
        # The header's rule, read back by CMake for Make and for Ninja, names the definition.
        generators = ["Unix Makefiles"] + (["Ninja"] if shutil.which("ninja") else [])
        for number, generator in enumerate(generators):
            with self.subTest(generator=generator):
                source = self.project("my fonts %d" % number, {
                    "CMakeLists.txt": "cmake_minimum_required(VERSION 3.25)\n"
                                      "project(spaced LANGUAGES C)\n"
                                      "find_package(glyphpak CONFIG REQUIRED)\n"
                                      "add_executable(firmware main.c)\n"
                                      "glyphpak_add_fonts(firmware LIST f.lst NAME fonts)\n",
                    "main.c": MAIN, "f.lst": "1 zhe.txt\n", "zhe.txt": ZHE})
                build = os.path.join(self.tmp, "spaced-build-%d" % number)
                configured = self.configure(source, build, generator)
                self.assertEqual(configured.returncode, 0, configured.stdout + configured.stderr)
                self.assertIn("Compiling the fonts", checked([CMAKE, "--build", build]))
                self.assertNotIn("Compiling the fonts", checked([CMAKE, "--build", build]))
                time.sleep(1.1)
                os.utime(os.path.join(source, "zhe.txt"))
                self.assertIn("Compiling the fonts", checked([CMAKE, "--build", build]))

    def test_found_in_two_folders_of_one_project(self):
        folder_project = ("find_package(glyphpak CONFIG REQUIRED)\n"
                          "add_executable(%(name)s main.c)\n"
                          "target_link_libraries(%(name)s PRIVATE glyphpak::runtime)\n"
                          "glyphpak_add_fonts(%(name)s LIST f.lst NAME %(name)s_fonts)\n")
        files = {"CMakeLists.txt": "cmake_minimum_required(VERSION 3.25)\n"
                                   "project(two LANGUAGES C)\nadd_subdirectory(a)\n"
                                   "add_subdirectory(b)\n"}
        for name in ["a", "b"]:
            files[name + "/CMakeLists.txt"] = folder_project % {"name": name}
            files[name + "/main.c"] = MAIN
            files[name + "/f.lst"] = "1 zhe.txt\n"
            files[name + "/zhe.txt"] = ZHE
        source = self.project("two", files)
        build = os.path.join(self.tmp, "two-build")
        configured = self.configure(source, build)
        self.assertEqual(configured.returncode, 0, configured.stdout + configured.stderr)
        checked([CMAKE, "--build", build])
        for name in ["a", "b"]:
            header = os.path.join(build, name, "glyphpak", name + "_fonts", name + "_fonts.h")
            self.assertTrue(os.path.exists(header), header)

    def test_what_is_refused_when_configuring(self):
        cases = [
            ('glyphpak_add_fonts(firmware LIST f.lst NAME 1x)',
             "glyphpak_add_fonts: NAME 1x is not a C identifier"),
            ('glyphpak_add_fonts(firmware LIST "semi;colon/f.lst" NAME f)',
             'glyphpak_add_fonts: LIST "semi;colon/f.lst" holds a ";"'),
            ('glyphpak_add_fonts(firmware LIST "semi\\\\;colon/f.lst" NAME f)',
             'glyphpak_add_fonts: LIST "semi\\;colon/f.lst" holds a ";"'),
            ('glyphpak_import_font(OUTPUT "a;b.txt" SOURCE f.ttf)',
             'glyphpak_import_font: OUTPUT "a;b.txt" holds a ";"'),
            ('glyphpak_import_font(OUTPUT a.txt SOURCE "x;y.ttf")',
             'glyphpak_import_font: SOURCE "x;y.ttf" holds a ";"'),
        ]
        for number, (call, message) in enumerate(cases):
            with self.subTest(call=call):
                source = self.project("refused-%d" % number, {
                    "CMakeLists.txt": "cmake_minimum_required(VERSION 3.25)\n"
                                      "project(refused LANGUAGES C)\n"
                                      "find_package(glyphpak CONFIG REQUIRED)\n"
                                      "add_executable(firmware main.c)\n" + call + "\n",
                    "main.c": MAIN, "f.lst": "1 zhe.txt\n", "zhe.txt": ZHE})
                configured = self.configure(source, os.path.join(self.tmp, "refused-build-%d" % number))
                self.assertNotEqual(configured.returncode, 0)
                # CMake wraps a message's lines; the words are what count.
                said = " ".join(configured.stderr.decode().split())
                self.assertIn(" ".join(message.split()), said)


if __name__ == "__main__":
    unittest.main()
