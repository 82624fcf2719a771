"""The build without the test tools: GoogleTest and Python are needed only when the tests are
built, which a project that includes glyphpak with add_subdirectory() does not do by default."""

import os
import subprocess
import tempfile
import unittest

from glyphpak_run import PLATFORM, SOURCE_DIR, run_glyphpak
from messages import USAGE

CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
COMPILER = os.environ.get("GLYPHPAK_CXX_COMPILER", "")
# Neither package may be found: the configure sees a machine without them.
WITHOUT_TEST_TOOLS = [
    "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
    "-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON",
]

OUTER_PROJECT = """cmake_minimum_required(VERSION 3.25)
project(outer LANGUAGES CXX)
add_subdirectory("%s" glyphpak)
message(STATUS "glyphpak tests: ${GLYPHPAK_TESTS}")
"""


def cmake(args, cwd):
    completed = subprocess.run([CMAKE] + args, cwd=cwd, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, timeout=600)
    return completed.returncode, completed.stdout.decode(errors="replace")


@unittest.skipIf(PLATFORM == "windows", "the cross build is configured by its own toolchain")
@unittest.skipIf(os.environ.get("GLYPHPAK_SANITIZE") == "ON", "the normal build checks this")
class BuildWithoutTestTools(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="glyphpak-build-")
        self.tmp = self._tmp.name
        self.compiler = ["-DCMAKE_CXX_COMPILER=" + COMPILER] if COMPILER else []

    def tearDown(self):
        self._tmp.cleanup()

    def configure(self, source, name, *args):
        return cmake(["-S", source, "-B", os.path.join(self.tmp, name)] + self.compiler
                     + WITHOUT_TEST_TOOLS + list(args), self.tmp)

    def test_tests_on_need_googletest(self):
        # With the tests on, the configure asks for GoogleTest, which the machine here does
        # not offer; the passing configures below therefore did not ask.
        status, log = self.configure(SOURCE_DIR, "top-tests", "-DGLYPHPAK_TESTS=ON")
        self.assertNotEqual(status, 0, log)
        self.assertIn("GTest", log)

    def test_tests_off_need_neither_googletest_nor_python(self):
        status, log = self.configure(SOURCE_DIR, "top-plain", "-DGLYPHPAK_TESTS=OFF")
        self.assertEqual(status, 0, log)

    def test_as_a_subproject_the_tests_are_off_and_the_program_builds(self):
        outer = os.path.join(self.tmp, "outer")
        os.makedirs(outer)
        with open(os.path.join(outer, "CMakeLists.txt"), "w") as f:
            f.write(OUTER_PROJECT % SOURCE_DIR.replace("\\", "/"))
        status, log = self.configure(outer, "outer-build")
        self.assertEqual(status, 0, log)
        self.assertIn("-- glyphpak tests: OFF\n", log)
        build = os.path.join(self.tmp, "outer-build")
        status, log = cmake(["--build", build, "--target", "glyphpak", "-j",
                             str(os.cpu_count() or 2)], self.tmp)
        self.assertEqual(status, 0, log)
        program = os.path.join(build, "glyphpak", "glyphpak", "glyphpak")
        run = run_glyphpak([], self.tmp, program=program)
        self.assertEqual(run.status, 4)
        self.assertEqual(run.messages()[1:-1], USAGE)


if __name__ == "__main__":
    unittest.main()
