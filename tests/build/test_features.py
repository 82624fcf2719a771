"""The features that need a library found on the machine: the configure names them on one line,
and a tree configured while a library was missing configures itself again at the next build once
the library is there, so that building again gives the whole tool.

The machine's own libpng and zlib stand for a library that is installed later: the configure is
told not to search the system's prefixes, and the headers and libraries are then linked into a
prefix of the test's own that it does search."""

import glob
import os
import subprocess
import tempfile
import unittest

from glyphpak_run import PLATFORM, SOURCE_DIR

CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
COMPILER = os.environ.get("GLYPHPAK_CXX_COMPILER", "")
SUMMARY = "-- glyphpak-tool features: "
# What libpng's and zlib's -dev packages put where the search looks: headers and the libraries.
HEADERS = ["png.h", "pngconf.h", "pnglibconf.h", "zlib.h", "zconf.h"]
LIBRARIES = ["libpng.so", "libz.so"]
# The editor's header, where scripts/test fetches it for the builds of this tree.
EDITOR_HEADER = os.path.join(SOURCE_DIR, "build", "cpp-httplib", "httplib.h")


def system_file(folder, name):
    """The machine's file of that name under /usr/<folder>, or in a multiarch folder below it;
    None when there is none."""
    found = glob.glob(os.path.join("/usr", folder, name)) + glob.glob(
        os.path.join("/usr", folder, "*", name))
    return os.path.realpath(found[0]) if found else None


def cmake(args):
    completed = subprocess.run([CMAKE] + args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               timeout=600)
    return completed.returncode, completed.stdout.decode(errors="replace")


def summaries(log):
    return [line for line in log.splitlines() if line.startswith(SUMMARY)]


def cache_value(build, name):
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.rstrip("\n").split("=", 1)[1]
    return None


@unittest.skipIf(PLATFORM == "windows", "the cross build's libraries come from its own prefix")
@unittest.skipIf(os.environ.get("GLYPHPAK_SANITIZE") == "ON", "the normal build checks this")
@unittest.skipUnless(os.environ.get("GLYPHPAK_HAVE_PNG") in ("ON", "TRUE", "1"),
                     "the machine's libpng stands for the library that appears")
class FeatureAppearsAfterTheConfigure(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="glyphpak-features-")
        self.addCleanup(self._tmp.cleanup)
        self.prefix = os.path.join(self._tmp.name, "prefix")
        self.build = os.path.join(self._tmp.name, "build")
        self.httplib = os.path.join(self._tmp.name, "httplib")
        os.makedirs(self.httplib)
        os.makedirs(os.path.join(self.prefix, "include"))
        os.makedirs(os.path.join(self.prefix, "lib"))
        self.sources = {os.path.join("include", name): system_file("include", name)
                        for name in HEADERS}
        self.sources.update({os.path.join("lib", name): system_file("lib", name)
                             for name in LIBRARIES})
        missing = [name for name, path in self.sources.items() if path is None]
        if missing:
            self.skipTest("the machine's libpng or zlib files are not where Debian puts them: %s"
                          % missing)

    def build_target(self, target):
        return cmake(["--build", self.build, "--target", target, "-j", "4"])

    def test_the_next_build_configures_again_with_the_library_that_appeared(self):
        compiler = ["-DCMAKE_CXX_COMPILER=" + COMPILER] if COMPILER else []
        status, log = cmake(["-S", SOURCE_DIR, "-B", self.build, "-DGLYPHPAK_TESTS=OFF",
                             "-DCMAKE_IGNORE_PREFIX_PATH=/usr;/usr/local;/",
                             "-DCMAKE_PREFIX_PATH=" + self.prefix,
                             "-DGLYPHPAK_HTTPLIB_DIR=" + self.httplib] + compiler)
        self.assertEqual(status, 0, log)
        # FreeType is searched in the same prefixes, and the editor's header in a folder of the
        # test's own: all three are off, each saying what it needs.
        self.assertEqual(summaries(log), [
            SUMMARY + "PNG output off (needs libpng and zlib), import off (needs FreeType and zlib), "
            "edit off (needs cpp-httplib's single header in GLYPHPAK_HTTPLIB_DIR, which "
            "./scripts/test fetches)"], log)
        self.assertEqual(cache_value(self.build, "GLYPHPAK_HAVE_PNG"), "FALSE")

        # Nothing appeared: a build does not configure again.
        status, log = self.build_target("glyphpak_log")
        self.assertEqual(status, 0, log)
        self.assertEqual(summaries(log), [], log)

        for name, source in self.sources.items():
            os.symlink(source, os.path.join(self.prefix, name))
        # An install before the next build stops before it copies anything: it would install
        # the tool without PNG output.
        stage = os.path.join(self._tmp.name, "stage")
        status, log = cmake(["--install", self.build, "--prefix", stage])
        self.assertNotEqual(status, 0, log)
        self.assertIn("glyphpak-tool in %s was configured with PNG output off, and a file its "
                      "library installs has appeared since (%s): build the tree again "
                      "(cmake --build %s), which configures it again, then install it"
                      % (self.build, os.path.join(self.prefix, "include", "png.h"), self.build),
                      " ".join(log.split()))
        self.assertFalse(os.path.exists(stage), log)
        editor = "edit off (needs cpp-httplib's single header in GLYPHPAK_HTTPLIB_DIR, which ./scripts/test fetches)"
        if os.path.exists(EDITOR_HEADER):
            os.symlink(EDITOR_HEADER, os.path.join(self.httplib, "httplib.h"))
            editor = "edit on (cpp-httplib's single header)"
        status, log = self.build_target("glyphpak_render_png")
        self.assertEqual(status, 0, log)
        lines = summaries(log)
        self.assertEqual(len(lines), 1, log)
        self.assertTrue(lines[0].startswith(SUMMARY + "PNG output on (libpng "), lines[0])
        self.assertTrue(lines[0].endswith(", import off (needs FreeType and zlib), " + editor),
                        lines[0])
        self.assertEqual(cache_value(self.build, "GLYPHPAK_HAVE_PNG"), "TRUE")
        # The build configured the tree again, and the install's check with it: the install
        # goes on, to the first program, which this test did not build.
        status, log = cmake(["--install", self.build, "--prefix", stage])
        self.assertNotIn("has appeared since", log)
        self.assertIn("file INSTALL cannot find", log)
        # The writer that uses libpng is the one built now.
        objects = [os.path.basename(path) for path in glob.glob(
            os.path.join(self.build, "glyphpak", "render", "CMakeFiles", "glyphpak_render_png.dir", "*.o"))]
        self.assertEqual(objects, ["png_writer.cpp.o"])


if __name__ == "__main__":
    unittest.main()
