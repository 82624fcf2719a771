"""glyphpak_import_font with several SOURCE blocks: each block's options reach the --font they
follow (those before the first SOURCE are the first one's), and the definition the build writes
is the one the same glyphpak-tool import command line writes. A project of its own that includes
only the build steps, with glyphpak-tool as an imported program."""

import os
import subprocess
import tempfile
import unittest

from glyphpak_run import PLATFORM, SOURCE_DIR
from test_import import DEJAVU, bdf_font
from tool_run import TOOL

CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
SANS = DEJAVU + "/DejaVuSans.ttf"
ICONS = [(0xE000, 5, 0, 0, ["####", "#..#", "####"]), (65, 5, 0, 0, ["#..#", "####"])]

PROJECT = """cmake_minimum_required(VERSION 3.25)
project(imports NONE)
add_executable(glyphpak::glyphpak-tool IMPORTED)
set_target_properties(glyphpak::glyphpak-tool PROPERTIES IMPORTED_LOCATION "%(tool)s")
include("%(source)s/cmake/glyphpak_functions.cmake")
glyphpak_import_font(%(arguments)s)
add_custom_target(fonts ALL DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/merged.txt")
"""


def run(command, cwd=None):
    return subprocess.run(command, cwd=cwd, capture_output=True, timeout=300)


@unittest.skipIf(PLATFORM == "windows", "the project runs the host's glyphpak-tool")
@unittest.skipUnless(os.path.exists(SANS), "fonts-dejavu-core is not installed")
class ImportFontFunction(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="glyphpak-cmake-import-")
        self.addCleanup(self._tmp.cleanup)
        self.tmp = self._tmp.name
        self.project = os.path.join(self.tmp, "project")
        os.mkdir(self.project)
        with open(os.path.join(self.project, "icons.bdf"), "w") as f:
            f.write(bdf_font(ICONS, 3, 0, family="Icons"))

    def configure(self, arguments):
        with open(os.path.join(self.project, "CMakeLists.txt"), "w") as f:
            f.write(PROJECT % {"tool": TOOL, "source": SOURCE_DIR.replace("\\", "/"),
                               "arguments": arguments})
        return run([CMAKE, "-S", self.project, "-B", os.path.join(self.tmp, "build")])

    def test_each_block_is_one_font_of_the_import(self):
        configured = self.configure(
            'OUTPUT merged.txt SIZE 12 SOURCE "%s" RANGE 65-66 67 FIRST_WINS SOURCE icons.bdf '
            'RANGE 65 MAP 57344:70' % SANS)
        self.assertEqual(configured.returncode, 0, configured.stderr)
        built = run([CMAKE, "--build", os.path.join(self.tmp, "build")])
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
        with open(os.path.join(self.tmp, "build", "merged.txt"), "rb") as f:
            made = f.read()
        direct = run([TOOL, "import", "--font", SANS, "--size", "12", "--range", "65-66",
                      "--range", "67", "--font", "icons.bdf", "--range", "65", "--map",
                      "57344:70", "--first-wins", "-o", "direct.txt"], cwd=self.project)
        self.assertEqual(direct.returncode, 0, direct.stderr)
        with open(os.path.join(self.project, "direct.txt"), "rb") as f:
            self.assertEqual(made, f.read())
        # DejaVu's 65 to 67 and the icon at 70: both sources reached the definition.
        codes = [line for line in made.decode().splitlines() if line.isdigit()]
        self.assertEqual(codes, ["65", "66", "67", "70"])

    def test_an_unknown_word_stops_the_configuration(self):
        configured = self.configure('OUTPUT merged.txt SOURCE icons.bdf SIZES 3 RANGE 65')
        self.assertNotEqual(configured.returncode, 0)
        self.assertIn('glyphpak_import_font: unexpected argument "SIZES"', configured.stderr.decode())


if __name__ == "__main__":
    unittest.main()
